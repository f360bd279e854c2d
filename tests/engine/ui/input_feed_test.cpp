/*
 * Injects window input (mouse, wheel, text and keys) through Input and checks that it arrives in
 * ScreenInput and the widgets as frames run. The fixture resets the input state around each test,
 * because that state is static and would carry over to the next one.
 */
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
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
        // The setting is static as well: the button test leaves it as its last case set it, so it
        // is put back here.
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
        // In the third case no frame runs here, so press and release reach the UI together in the
        // frames after the release.
        if (!c.sameFrame) Frames(1);
        EXPECT_EQ(clicks, 0);
        Input::InjectMouseButton(0, false);
        // The second frame would reveal a click that is sent twice.
        Frames(2);
        EXPECT_EQ(clicks, 1);

        // Off the button nothing fires.
        Input::InjectMouseMove({100, 100});
        Input::InjectMouseButton(0, true);
        Frames(1);
        Input::InjectMouseButton(0, false);
        Frames(1);
        EXPECT_EQ(clicks, 1);
        // The next case puts its button in the same place. This one must go first, also because
        // its listener refers to the counter that ends with this pass of the loop.
        Object::DestroyImmediate(object);
    }
}

TEST_F(InputFeedTest, TypedTextAndWheelReachTheScreenInput) {
    Input::InjectText("h\xC3\xA9");
    Input::InjectMouseMove({10, 20});
    Input::InjectWheel({0, 2});
    // Before the UI events run, the wheel sits on the mouse pointer.
    Vec2 seen;
    // The step runs in the input phase and copies the wheel value while the pointer still holds
    // it. It refers to a local variable, so it is removed right after the frame.
    int step = FrameLoop::AddStep(FramePhase::Input, "probe", [&seen] {
        for (const auto &p : ScreenInput::pointers())
            if (p.id == ScreenInput::kMouse) seen = p.scroll;
    });
    Frames(1);
    FrameLoop::RemoveStep(step);
    EXPECT_EQ(seen.y, 2);
    // No field is being edited, so the text is still waiting to be taken.
    EXPECT_EQ(ScreenInput::TakeText(), "h\xC3\xA9");
}

TEST_F(InputFeedTest, WindowKeysMoveTheCaretOfAFieldBeingEdited) {
    auto object = Child(root, "Field", {200, 40});
    object->AddComponent<Quad>();
    auto field = object->AddComponent<InputField>();
    field->text("bc");
    field->Select();
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(field->caretPosition(), 2) << "editing starts at the end";
    // Down and up get a frame each, so that one call is one complete key press.
    auto press = [](KeyCode key) {
        Input::InjectKey(key, true);
        Frames(1);
        Input::InjectKey(key, false);
        Frames(1);
    };
    auto type = [](const char *text) {
        Input::InjectText(text);
        Frames(1);
    };
    press(KeyCode::Home);
    type("a");
    EXPECT_EQ(field->text(), "abc");
    press(KeyCode::End);
    type("\xE5\xAD\x97");  // one Chinese character
    EXPECT_EQ(field->text(), "abc\xE5\xAD\x97");
    // The last character takes three bytes in UTF-8; counted in bytes the caret would be at 6.
    EXPECT_EQ(field->caretPosition(), 4) << "counted in characters";
    press(KeyCode::LeftArrow);
    press(KeyCode::Backspace);
    // One step left puts the caret between c and the last character, so Backspace removes the c.
    EXPECT_EQ(field->text(), "ab\xE5\xAD\x97");
    press(KeyCode::Home);
    press(KeyCode::Delete);
    EXPECT_EQ(field->text(), "b\xE5\xAD\x97");
    press(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "b\xE5\xAD\x97") << "nothing before the caret";
    field->text("");
    EXPECT_EQ(field->caretPosition(), 0) << "a shorter text from code pulls the caret in";
}

}  // namespace
