#pragma once
/// The widgets' test screen at 400 x 400 with fingers injected as the window gives them
/// (through eng::Input, which feeds both the touch queries and the UI's event system),
/// scroll views to drag, and, where a test asks, a hidden window of that size whose drawn
/// frames are kept for reading pixels.

#include <string>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raster.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_fixture.h"
#include "support/test_window.h"
#include "ui/widget_fixture.h"

namespace touchtest {

class TouchTest : public widgettest::WidgetTest {
protected:
    static constexpr int kScreen = 400;

    void SetUp() override {
        WidgetTest::SetUp();
        eng::Input::ResetInputAxes();
        eng::UIScreen::size({float(kScreen), float(kScreen)});
        canvas->UpdateRootRect();
    }
    void TearDown() override {
        eng::Input::ResetInputAxes();
        WidgetTest::TearDown();
    }

    static void Touch(int finger, eng::TouchPhase phase, eng::Vec2 at) {
        eng::Input::InjectTouch(finger, phase, at);
    }
    /// Puts a finger down, moves it to the end in steps, lifts it; one frame a step.
    static void Swipe(eng::Vec2 from, eng::Vec2 to, int steps = 8, int finger = 0) {
        Touch(finger, eng::TouchPhase::Began, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Touch(finger, eng::TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
            Frames(1);
        }
        Touch(finger, eng::TouchPhase::Ended, to);
        Frames(1);
    }
    static void TapAt(eng::Vec2 at, int finger = 0) {
        Touch(finger, eng::TouchPhase::Began, at);
        Frames(1);
        Touch(finger, eng::TouchPhase::Ended, at);
        Frames(1);
    }

    /// A hidden window of the test screen's size behind a camera that clears to black;
    /// false when this machine has no GLES context.
    bool StartDrawing() {
        if (!support::OpenTestWindow(kScreen, kScreen)) return false;
        support::ClearingCamera();
        eng::Graphics::keepLastFrame(true);
        return true;
    }
    /// The last drawn frame, also saved as a picture to look at.
    static const eng::Image &LastFrame(const std::string &name) {
        const eng::Image &shot = eng::Graphics::lastFrame();
        shot.SavePng(uitest::PicturePath(name));
        return shot;
    }

    /// A plain coloured image rectangle.
    static eng::Handle<eng::UIImage> Box(eng::Handle<eng::Object> parent, const char *name, eng::Vec2 size,
                                         eng::Vec2 at, eng::Color color) {
        auto image = Child(parent, name, size, at)->AddComponent<eng::UIImage>();
        image->color(color);
        return image;
    }

    /// A vertical scroll view at the screen's centre that clips its content; the content
    /// is as wide as the view, anchored to its top-left corner.
    struct ScrollView {
        eng::Handle<eng::Object> view;
        eng::Handle<eng::ScrollRect> scroll;
        eng::Handle<eng::RectTransform> content;
    };
    template <class S = eng::ScrollRect>
    ScrollView MakeScrollView(eng::Vec2 size, float contentHeight) {
        ScrollView out;
        out.view = Child(root, "List", size);
        out.view->AddComponent<eng::UIImage>()->color({0.2f, 0.2f, 0.2f, 1});
        out.view->AddComponent<eng::Mask>();
        auto content = Child(out.view, "Content", {size.x, contentHeight});
        out.content = content->GetComponent<eng::RectTransform>();
        out.content->anchorMin({0, 1});
        out.content->anchorMax({0, 1});
        out.content->pivot({0, 1});
        out.content->anchoredPosition({0, 0});
        auto scroll = out.view->AddComponent<S>();
        scroll->content = out.content;
        scroll->horizontal = false;
        out.scroll = scroll;
        return out;
    }
};

}  // namespace touchtest
