#pragma once
/// The widgets' test screen: the UI fixture's overlay canvas and event system, a hidden
/// window of 320 x 240 whose frames can be read back, a camera clearing it to black, and
/// the fonts the sample ships. Drawing tests skip where no GL context can be had.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/ui/ui_fixture.h"
#include "support/test_env.h"
#include "support/test_window.h"
#include "ui/ports.h"

namespace widgettest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class WidgetTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        eng::UIScreen::size({float(kWidth), float(kHeight)});
        canvas->UpdateRootRect();
        UIPorts::Install({});
    }
    void TearDown() override {
        eng::Graphics::keepLastFrame(false);
        UIPorts::Install({});
        UITest::TearDown();
    }

    /// Opens the window (once a process) and a clearing camera; false without GL.
    bool OpenScreen() {
        if (!support::OpenTestWindow(kWidth, kHeight, "widgets")) return false;
        eng::UIScreen::size({float(kWidth), float(kHeight)});
        support::ClearingCamera();
        eng::Graphics::keepLastFrame(true);
        return true;
    }
    /// Draws a frame and keeps its picture under the name (UI_PICTURES names a folder to
    /// look at them in).
    static const eng::Image &Shot(const std::string &name) {
        Frames(1);
        const eng::Image &shot = eng::Graphics::lastFrame();
        shot.SavePng(support::PicturePath(name + ".png"));
        return shot;
    }
    static std::shared_ptr<eng::Font> LatinFont() {
        static auto font = eng::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return font;
    }
    static std::shared_ptr<eng::Font> ChineseFont() {
        static auto font = eng::Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        return font;
    }
    /// Screen pixels, origin lower-left, of a point of the canvas centred on the screen.
    static eng::Vec2 Screen(eng::Vec2 fromCentre) {
        return {float(kWidth) / 2 + fromCentre.x, float(kHeight) / 2 + fromCentre.y};
    }
};

}  // namespace widgettest
