/*
 * Checks how injected events turn into the input state that game code reads. Inject calls only
 * queue; the next frame applies what it can, and the getters then answer for that frame. Changes
 * to different fingers or buttons may share a frame, but a press and release of the same one are
 * spread over two, so no click is lost. Input is static and outlives a case, so each case starts
 * by resetting it.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/input/input.h"

namespace {

using eng::Input;
using eng::KeyCode;
using eng::TouchPhase;

class InputTest : public enginetest::EngineTest {
protected:
    // The base fixture does not reset input, so it is done here. Mouse simulation is turned off
    // because a mouse button would otherwise add a touch and upset the touch counts.
    void SetUp() override {
        EngineTest::SetUp();
        Input::ResetInputAxes();
        Input::simulateMouseWithTouches(false);
    }
    static void Frame() { eng::FrameLoop::RunFrame(); }
};

TEST_F(InputTest, TouchWalksItsPhasesOverFrames) {
    Input::InjectTouch(3, TouchPhase::Began, {10, 20});
    EXPECT_EQ(Input::touchCount(), 0) << "injected input waits for the next frame";
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::InjectTouch(3, TouchPhase::Moved, {15, 18});
    Input::InjectTouch(3, TouchPhase::Moved, {16, 30});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Both moves fall into one frame and add up: from (10, 20) to (16, 30) is (6, 10), measured
    // from the last frame's position and not from the first move.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, eng::Vec2(6, 10));
    EXPECT_EQ(Input::GetTouch(0).position, eng::Vec2(16, 30));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, eng::Vec2(0, 0));

    Input::InjectTouch(3, TouchPhase::Ended, {16, 30});
    Frame();
    // An ended touch is still listed for one frame so that its end can be read, and is gone in the
    // next. Asking for an index past the count then throws.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), eng::Error);
}

TEST_F(InputTest, ATapWithinOneFrameIsStillSeenAsBegun) {
    Input::InjectTouch(0, TouchPhase::Began, {5, 5});
    Input::InjectTouch(1, TouchPhase::Began, {50, 5});
    Input::InjectTouch(0, TouchPhase::Moved, {6, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The move arrived in the same frame as the begin and must not hide it, or code that waits for
    // Began would miss the finger.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

TEST_F(InputTest, KeysAndButtonsAreDownForOneFrame) {
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectMouseMove({40, 30});
    Input::InjectMouseButton(0, true);
    Input::InjectWheel({0, 2});
    Input::InjectText("好a");
    Frame();
    EXPECT_TRUE(Input::backPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), eng::Vec3(40, 30, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), eng::Vec2(0, 2));
    // The wheel axis gives the vertical part of the scroll, here 2 of (0, 2).
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "an axis the engine does not know";
    EXPECT_EQ(Input::inputString(), "好a");
    EXPECT_TRUE(Input::anyKeyDown());

    Frame();
    EXPECT_FALSE(Input::backPressed());
    // The key is still held, so GetKey stays true, while backPressed reports only the frame of the
    // press. Scroll and text likewise last a single frame.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseScrollDelta(), eng::Vec2(0, 0));
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_EQ(Input::inputString(), "");

    Input::InjectKey(KeyCode::Escape, false);
    Input::InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // A button that was never pressed reads as up and does not throw.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, ClicksAndTapsQuickerThanAFrameArePressedInOneFrameAndReleasedInTheNext) {
    // Two clicks at two points and a tap, all within one frame's events: each change waits
    // for its own frame, in order, and a release is read where it happened.
    Input::InjectMouseMove({10, 10});
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    Input::InjectMouseMove({20, 20});
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    Input::InjectTouch(4, TouchPhase::Began, {1, 2});
    Input::InjectTouch(4, TouchPhase::Ended, {1, 2});
    // One row per frame: press at x 10, release still at 10 because the move to 20 waits behind
    // it, press at 20, release at 20, touch begun, touch ended, nothing. The last row shows that
    // the queue has run dry.
    const struct {
        bool down, held, up;
        float x;
        int touches;
    } frames[] = {{true, true, false, 10, 0},  {false, false, true, 10, 0},  {true, true, false, 20, 0},
                  {false, false, true, 20, 0}, {false, false, false, 20, 1}, {false, false, false, 20, 1},
                  {false, false, false, 20, 0}};
    std::vector<TouchPhase> tap;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        Frame();
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[i].down) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButton(0), frames[i].held) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[i].up) << "frame " << i;
        EXPECT_EQ(Input::mousePosition().x, frames[i].x) << "frame " << i;
        ASSERT_EQ(Input::touchCount(), frames[i].touches) << "frame " << i;
        // The phase is read only when a touch exists, as GetTouch(0) throws on an empty list.
        if (frames[i].touches) tap.push_back(Input::GetTouch(0).phase);
    }
    EXPECT_EQ(tap, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));

    // Fingers that change once each still change together, and a held button's release and
    // the next press come in two frames.
    Input::InjectTouch(0, TouchPhase::Began, {1, 1});
    Input::InjectTouch(1, TouchPhase::Began, {5, 5});
    Input::InjectMouseButton(1, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    Input::InjectTouch(0, TouchPhase::Ended, {1, 1});
    Input::InjectTouch(1, TouchPhase::Ended, {5, 5});
    // Two changes of one button: this frame takes the release together with both touch ends, and
    // the press stays queued for the next.
    Input::InjectMouseButton(1, false);
    Input::InjectMouseButton(1, true);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseActsAsFingerZeroWhenSimulatingTouches) {
    Input::simulateMouseWithTouches(true);
    // With an argument isMobile sets the flag, without one it reads it.
    Input::isMobile(true);
    EXPECT_TRUE(Input::isMobile());
    Input::InjectMouseMove({1, 1});
    Input::InjectMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Input::InjectMouseMove({4, 5});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (1, 1) to (4, 5) is (3, 4): the simulated finger reports its movement as a real one
    // does.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, eng::Vec2(3, 4));
    Input::InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Put back by hand, as neither SetUp nor TearDown touches this flag and later cases in the
    // same process would see it.
    Input::isMobile(false);
}

}  // namespace
