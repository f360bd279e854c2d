#pragma once
/// A screen of 800 x 600 with an overlay canvas, its raycaster and an event system, and
/// helpers that make rectangles and feed screen input a frame at a time.

#include "engine/engine_fixture.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_input.h"
#include "engine/ui/ui_camera.h"

namespace uitest {

/// A plain quad graphic.
class Quad : public eng::Graphic {};

class UITest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::ScreenInput::Reset();
        eng::UIScreen::size({800, 600});
        root = eng::Object::Create("Canvas");
        canvas = root->AddComponent<eng::Canvas>();
        root->AddComponent<eng::GraphicRaycaster>();
        auto es = eng::Object::Create("EventSystem");
        events = es->AddComponent<eng::EventSystem>();
    }
    void TearDown() override {
        eng::ScreenInput::Reset();
        EngineTest::TearDown();
    }

    /// A child rectangle of the given size centred at (x, y) from the parent's centre.
    static eng::Handle<eng::Object> Child(eng::Handle<eng::Object> parent, const char *name, eng::Vec2 size,
                                          eng::Vec2 at = {}) {
        auto object = eng::Object::Create(name, parent);
        auto &rt = *object->AddComponent<eng::RectTransform>();
        rt.sizeDelta(size);
        rt.anchoredPosition(at);
        return object;
    }
    static eng::Handle<uitest::Quad> QuadAt(eng::Handle<eng::Object> parent, const char *name, eng::Vec2 size,
                                            eng::Vec2 at = {}) {
        return Child(parent, name, size, at)->AddComponent<Quad>();
    }

    static void Tap(eng::Vec2 at, int finger = 0) {
        eng::ScreenInput::Press(finger, at);
        Frames(1);
        eng::ScreenInput::Release(finger);
        Frames(1);
    }
    /// Press, move in steps to the end, release; one frame a step.
    static void Drag(eng::Vec2 from, eng::Vec2 to, int steps = 5, int finger = 0) {
        eng::ScreenInput::Press(finger, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            eng::ScreenInput::Move(finger, from + (to - from) * (float(i) / float(steps)));
            Frames(1);
        }
        eng::ScreenInput::Release(finger);
        Frames(1);
    }

    eng::Handle<eng::Object> root;
    eng::Handle<eng::Canvas> canvas;
    eng::Handle<eng::EventSystem> events;
};

}  // namespace uitest
