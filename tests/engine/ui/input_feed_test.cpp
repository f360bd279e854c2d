#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

class InputFeedTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Input::ResetInputAxes();
    }
    void TearDown() override {
        Input::simulateMouseWithTouches(false);
        Input::ResetInputAxes();
        UITest::TearDown();
    }
};

TEST_F(InputFeedTest, InjectedWindowMouseClicksAButtonOnce) {
    struct Case {
        const char *name;
        bool asTouch;
        bool sameFrame;
    };
    for (Case c : {Case{"mouse", false, false}, Case{"mouse as finger 0", true, false},
                   Case{"press and release in one frame", false, true}}) {
        SCOPED_TRACE(c.name);
        Input::simulateMouseWithTouches(c.asTouch);
        auto object = Child(root, "Button", {100, 40}, {0, 100});
        auto button = object->AddComponent<Button>();
        button->targetGraphic = object->AddComponent<Quad>();
        int clicks = 0;
        button->onClick.AddListener([&clicks] { ++clicks; });

        Input::InjectMouseMove({400, 400});
        Input::InjectMouseButton(0, true);
        if (!c.sameFrame) Frames(1);
        EXPECT_EQ(clicks, 0);
        Input::InjectMouseButton(0, false);
        Frames(2);
        EXPECT_EQ(clicks, 1);

        // Off the button nothing fires.
        Input::InjectMouseMove({100, 100});
        Input::InjectMouseButton(0, true);
        Frames(1);
        Input::InjectMouseButton(0, false);
        Frames(1);
        EXPECT_EQ(clicks, 1);
        Object::DestroyImmediate(object);
    }
}

TEST_F(InputFeedTest, TypedTextAndWheelReachTheScreenInput) {
    Input::InjectText("h\xC3\xA9");
    Input::InjectMouseMove({10, 20});
    Input::InjectWheel({0, 2});
    // Before the UI events run, the wheel sits on the mouse pointer.
    Vec2 seen;
    int step = FrameLoop::AddStep(FramePhase::Input, "probe", [&seen] {
        for (const auto &p : ScreenInput::pointers())
            if (p.id == ScreenInput::kMouse) seen = p.scroll;
    });
    Frames(1);
    FrameLoop::RemoveStep(step);
    EXPECT_EQ(seen.y, 2);
    EXPECT_EQ(ScreenInput::TakeText(), "h\xC3\xA9");
}

}  // namespace
