// The floating move stick under injected touches: it shows under the first contact a
// moment after a slide starts, reports unit directions, fades out at release, and lifts a
// pause 0.1 s after unpausing even when the finger lifts in between; the player's stick
// turns directions into sixteen camera-relative map directions.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "actors/joystick/joystick.h"
#include "actors/joystick/joystick_rotate.h"
#include "actors/joystick/player_joystick.h"
#include "engine/content/template.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_fixture.h"
#include "platform/debug/touch_msg.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace {

/// Hands the frame's touches to the stick as the input manager does: a touch that moves
/// more than 10 pixels sideways or 5 up or down becomes the stick's.
class TouchRelay : public eng::Behaviour {
public:
    eng::Handle<Joystick> stick;
    // First contact of the current touch, kept whole because the stick is started from it and not
    // from the position where the slide was noticed.
    std::optional<TouchMsg> start;
    // Set when the slide passes the threshold and cleared only when the stick accepts the release,
    // so a release it refuses leaves the touch with the stick.
    bool isStickTouch = false;

protected:
    void Update() override {
        for (int i = 0; i < ReadTouchCount(); ++i) {
            std::optional<TouchMsg> msg = ReadTouchMsg(i);
            if (!msg) continue;
            switch (msg->Type) {
                case TouchType::Down:
                    // Before a slide, a newer contact replaces the old one; once the stick owns a
                    // touch, further contacts are ignored and its start point stays put.
                    if (!isStickTouch) start = msg;
                    break;
                case TouchType::Move:
                    if (!start) break;
                    if (!isStickTouch) {
                        // Both limits are strict: exactly 10 sideways or 5 up or down is still a
                        // tap. A move from (200, 300) to (212, 300) passes, since 12 > 10.
                        if (!(std::fabs(msg->Position.x - start->Position.x) > 10 ||
                              std::fabs(msg->Position.y - start->Position.y) > 5))
                            break;
                        isStickTouch = true;
                        // The stick gets the stored contact first and then, just below, the
                        // current message as a drag, so both arrive in the same frame.
                        stick->OnBgTouchDown(*start);
                    }
                    stick->OnBgTouchDrag(*msg);
                    break;
                case TouchType::Up:
                    // The stick is asked only while it owns a touch; a plain tap never reaches it.
                    if (isStickTouch && stick->OnBgTouchUp(*msg)) {
                        isStickTouch = false;
                        // Without a start, later moves are dropped until a new contact comes down.
                        start.reset();
                    }
                    break;
                default:
                    break;
            }
        }
    }
};

/// Remembers what the stick reports, and answers for the input manager's touches.
class Recorder : public JoystickTouchSource {
public:
    std::vector<eng::Vec2> moves;
    int downs = 0, ups = 0, fadeEnds = 0;
    // Finger that the test claims is still down. Left empty, every lookup fails, which is how a
    // lifted finger looks to the stick.
    std::optional<TouchMsg> held;
    // Stays empty until the stick pushes a new start touch back, so its presence proves that the
    // call was made.
    std::optional<TouchMsg> startMsg;
    void Down() { ++downs; }
    void Move(eng::Vec2 d) { moves.push_back(d); }
    void Up() { ++ups; }
    void FadeEnd() { ++fadeEnds; }
    bool GetTouchByFingerId(int fingerId, TouchMsg &msg) override {
        if (!held || held->fingerId != fingerId) return false;
        msg = *held;
        return true;
    }
    void UpdateStartTouchMsg(const TouchMsg &msg) override { startMsg = msg; }
};

// Wires the whole path: injected touches go through TouchRelay into the stick, whose events and
// touch lookups end in the Recorder. The input mode and the installed touch source are global, so
// TearDown undoes both.
class JoystickTest : public uitest::UITest {
protected:
    eng::Handle<Joystick> stick;
    eng::Handle<eng::Object> base;
    eng::Handle<eng::Object> knob;
    // The listeners hold only the raw pointer; this share keeps the recorder alive through
    // TearDown, after the touch source has been uninstalled.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        UITest::SetUp();
        eng::Input::isMobile(true);
        eng::Input::ResetInputAxes();
        auto holder = Child(root, "Joystick", {800, 600});
        auto area = Child(holder, "TouchBg", {800, 600});
        area->AddComponent<uitest::Quad>();
        // The resting place differs from where the slide puts the base, (-200, 0), so the tests
        // can tell moving under the finger from returning home.
        base = Child(holder, "JoystickBg", {300, 300}, {-250, -150});
        base->AddComponent<eng::UIImage>();
        knob = Child(base, "Control", {100, 100});
        knob->AddComponent<eng::UIImage>();
        stick = holder->AddComponent<Joystick>();
        stick->touchBg = area;
        stick->joystickBg = base;
        stick->control = knob;
        // The frame counts in the tests rely on the relay running after the stick in a frame, so a
        // relayed move shows in the knob one frame later.
        auto relay = holder->AddComponent<TouchRelay>();
        relay->stick = stick;
        stick->OnTouchDown.AddListener(eng::Callback<void()>::Method(recorder.get(), &Recorder::Down));
        stick->OnTouchMove.AddListener(
            eng::Callback<void(eng::Vec2)>::Method(recorder.get(), &Recorder::Move));
        stick->OnTouchUp.AddListener(eng::Callback<void()>::Method(recorder.get(), &Recorder::Up));
        stick->OnFadeOutEnd.AddListener(eng::Callback<void()>::Method(recorder.get(), &Recorder::FadeEnd));
        JoystickTouchSource::Install(recorder);
        // Runs one frame only after the references and listeners are set, so the stick starts with
        // them in place.
        Frames(1);
    }
    void TearDown() override {
        JoystickTouchSource::Install(nullptr);
        eng::Input::ResetInputAxes();
        eng::Input::isMobile(false);
        UITest::TearDown();
    }
    static void Touch(int finger, eng::TouchPhase phase, eng::Vec2 at) {
        eng::Input::InjectTouch(finger, phase, at);
    }
    // SetUp adds no CanvasGroup to the base itself; this expects one to exist by the time the
    // first frame has run.
    float Alpha() const { return base->GetComponent<eng::CanvasGroup>()->alpha(); }
    eng::Vec3 KnobLocal() const { return knob->transform()->localPosition(); }
    /// Puts finger 0 down at (200, 300) and slides it 12 pixels sideways.
    void Slide() {
        Touch(0, eng::TouchPhase::Began, {200, 300});
        // Contact and move get a frame each, so the relay has stored the start before it measures
        // the distance.
        Frames(1);
        Touch(0, eng::TouchPhase::Moved, {212, 300});
        Frames(1);
    }
};

TEST_F(JoystickTest, ShowsUnderTheFirstContactAMomentAfterASlide) {
    EXPECT_EQ(Alpha(), 0) << "hidden at creation";
    EXPECT_FALSE(stick->touchBg->GetComponent<uitest::Quad>()->raycastTarget)
        << "the area catches no UI events";
    Slide();
    EXPECT_FALSE(stick->isOnArea);
    Frames(3);
    EXPECT_FALSE(stick->isOnArea) << "not before 0.1 s";
    Frames(2);
    EXPECT_TRUE(stick->isOnArea);
    EXPECT_EQ(recorder->downs, 1);
    // Centred on the first contact, not on where the finger is now.
    const eng::Vec2 at = base->GetComponent<eng::RectTransform>()->anchoredPosition();
    // Canvas positions count from the centre of the 800 by 600 area, so the contact at (200, 300)
    // becomes (-200, 0).
    EXPECT_NEAR(at.x, 200 - 400, 0.01f);
    EXPECT_NEAR(at.y, 300 - 300, 0.01f);
    Frames(12);
    EXPECT_FLOAT_EQ(Alpha(), 1) << "faded in within 0.2 s";
    ASSERT_FALSE(recorder->moves.empty());
    // The finger rests 12 pixels right of the contact, and (12, 0) scaled to unit length is (1,
    // 0).
    EXPECT_NEAR(recorder->moves.back().x, 1, 1e-5f);
    EXPECT_NEAR(recorder->moves.back().y, 0, 1e-5f);
    EXPECT_TRUE(stick->IsUsingJoystick());

    // Far out the knob stops at the radius; the direction stays a unit vector.
    // The relay hands a move over after the stick's step: one frame more.
    Touch(0, eng::TouchPhase::Moved, {200 + 240, 300 + 180});
    Frames(2);
    // The finger is (240, 180) from the centre, 300 long. Cut to a radius of 200 that gives (160,
    // 120), and the direction is (0.8, 0.6).
    EXPECT_NEAR(KnobLocal().x, 160, 0.01f);
    EXPECT_NEAR(KnobLocal().y, 120, 0.01f);
    EXPECT_NEAR(recorder->moves.back().x, 0.8f, 1e-5f);
    EXPECT_NEAR(recorder->moves.back().y, 0.6f, 1e-5f);

    // At the centre nothing moves.
    Touch(0, eng::TouchPhase::Moved, {200.005f, 300});
    // Lets the relay deliver the new position before counting; during this frame the stick may
    // still report the old direction.
    Frames(1);
    const std::size_t count = recorder->moves.size();
    Frames(2);
    EXPECT_EQ(recorder->moves.size(), count);

    // Another finger's release is not the stick's.
    TouchMsg other;
    other.fingerId = 3;
    EXPECT_FALSE(stick->OnBgTouchUp(other));
    EXPECT_TRUE(stick->isOnArea);

    Touch(0, eng::TouchPhase::Ended, {200, 300});
    // One frame is enough for the release to be reported and the knob centred, while the base
    // still needs the following frames to fade out.
    Frames(1);
    EXPECT_EQ(recorder->ups, 1);
    EXPECT_FALSE(stick->isOnArea);
    EXPECT_EQ(KnobLocal(), eng::Vec3(0, 0, 0));
    Frames(12);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(recorder->fadeEnds, 1);
    const eng::Vec2 home = base->GetComponent<eng::RectTransform>()->anchoredPosition();
    EXPECT_NEAR(home.x, -250, 0.01f) << "the base returns to its place";
    EXPECT_NEAR(home.y, -150, 0.01f);
}

TEST_F(JoystickTest, APauseLiftsEvenWhenTheFingerLiftsRightAfterUnpausing) {
    Slide();
    Frames(6);
    ASSERT_TRUE(stick->isOnArea);
    stick->PauseJoyStick(true);
    EXPECT_TRUE(stick->isPauseTouchMove);
    EXPECT_FALSE(stick->IsUsingJoystick());
    stick->PauseJoyStick(false);
    Frames(1);
    // The recorder holds no touch here, so looking up finger 0 fails during the wait. The pause
    // has to end without a finger to go back to.
    Touch(0, eng::TouchPhase::Ended, {212, 300});
    Frames(1);
    Frames(5);
    EXPECT_FALSE(stick->isPauseTouchMove) << "the stick is not left paused for good";

    // With the finger still down, the lift arms the stick under it again.
    Slide();
    Frames(6);
    TouchMsg held;
    held.fingerId = 0;
    // Differs from the slide's last point (212, 300), so a match below shows that the position
    // came from the touch source and not from the old drag.
    held.Position = {300, 320, 0};
    recorder->held = held;
    stick->PauseJoyStick(true);
    stick->PauseJoyStick(false);
    Frames(6);
    EXPECT_FALSE(stick->isPauseTouchMove);
    ASSERT_TRUE(recorder->startMsg);
    EXPECT_EQ(recorder->startMsg->Position, held.Position);
    EXPECT_EQ(stick->touchPosition, eng::Vec2(300, 320));
    // The stick waits out its show delay again after the pause lifts, hence the extra frames.
    Frames(5);
    EXPECT_TRUE(stick->isOnArea) << "shown again under the finger";
}

TEST_F(JoystickTest, TheStickDrawsUnderTheFingerWithItsKnobOut) {
    if (!support::OpenTestWindow(800, 600)) GTEST_SKIP() << "no GLES context";
    support::ClearingCamera();
    eng::Graphics::keepLastFrame(true);
    // The touch area draws nothing, as the template's invisible hit area does.
    stick->touchBg->GetComponent<uitest::Quad>()->color({0, 0, 0, 0});
    // The base is strong in blue and weak in red, the knob the reverse, so one channel per pixel
    // tells them apart.
    base->GetComponent<eng::UIImage>()->color({0.2f, 0.4f, 1, 1});
    knob->GetComponent<eng::UIImage>()->color({1, 0.8f, 0.2f, 1});
    Frames(1);
    const eng::Image &hidden = eng::Graphics::lastFrame();
    EXPECT_LT(hidden.GetPixel(200, 300).b, 0.1f) << "nothing drawn before the slide";

    Slide();
    // Covers both the show delay and the fade-in, so the colours are read at full opacity.
    Frames(16);
    Touch(0, eng::TouchPhase::Moved, {200 + 120, 300});
    Frames(3);
    const eng::Image &shot = eng::Graphics::lastFrame();
    shot.SavePng(support::PicturePath("joystick_shown.png"));
    // The base is centred on the first contact; the knob sits 120 units to its right.
    const eng::Color basePixel = shot.GetPixel(200 - 100, 300);
    EXPECT_GT(basePixel.b, 0.8f) << "the stick's base at the first contact";
    const eng::Color knobPixel = shot.GetPixel(200 + 120, 300);
    EXPECT_GT(knobPixel.r, 0.8f) << "the knob under the finger";
    EXPECT_LT(shot.GetPixel(700, 100).b, 0.1f);
    eng::Graphics::keepLastFrame(false);
}

TEST_F(JoystickTest, TheSampleTemplateMakesAWorkingStick) {
    auto tree = eng::ObjectTree::Load(support::SourceDir() / "sample/content/ui/Joystick.prefab");
    ASSERT_TRUE(tree);
    eng::Handle<eng::Object> made = eng::Instantiate(*tree, root);
    auto sample = made->GetComponent<Joystick>();
    ASSERT_TRUE(sample && made->GetComponent<PlayerJoystick>());
    Frames(1);
    EXPECT_TRUE(sample->isStarted);
    EXPECT_EQ(sample->joystickBg->GetComponent<eng::CanvasGroup>()->alpha(), 0);
    TouchMsg down;
    down.fingerId = 4;
    down.Position = {300, 200, 0};
    // No relay here: the stick is called directly, and a contact alone shows it, because the slide
    // threshold belongs to the caller.
    sample->OnBgTouchDown(down);
    Frames(6);
    EXPECT_TRUE(sample->isOnArea);
    EXPECT_TRUE(sample->OnBgTouchUp(down));
}

TEST(PlayerJoystickDirections, SnapToSixteenCameraRelativeDirections) {
    // Scales (1, 0.5), whose length is the root of 1.25, to a unit vector. The input (0.866, 0.5)
    // snaps to that direction, not to an exact multiple of 22.5 degrees.
    const float s = 1 / std::sqrt(1.25f);
    const struct {
        eng::Vec2 stick;
        float yaw;
        eng::Vec3 expected;
    } cases[] = {
        {{0, 1}, 0, {0, 0, -1}},      {{0.866f, 0.5f}, 0, {-1 * s, 0, -0.5f * s}},
        {{0.1f, 0.2f}, 0, {0, 0, 0}}, {{-1, 0}, 0, {1, 0, 0}},
        {{0, 1}, 90, {-1, 0, 0}},
    };
    // At yaw 0 both axes come out negated: stick up gives -z and stick left gives +x. At yaw 90
    // stick up gives -x. The short input (0.1, 0.2) gives no movement.
    for (const auto &c : cases) {
        const eng::Vec3 u = PlayerJoystick::MoveDirection(c.stick, c.yaw);
        EXPECT_NEAR(u.x, c.expected.x, 1e-4f) << c.stick.x << "," << c.stick.y << " yaw " << c.yaw;
        EXPECT_NEAR(u.z, c.expected.z, 1e-4f) << c.stick.x << "," << c.stick.y << " yaw " << c.yaw;
    }
    auto dead = eng::Object::Create("Stick")->AddComponent<PlayerJoystick>();
    dead->lastOffset = {0.5f, 0.5f};
    // Each axis is compared by itself: 0.04 on both is no change, though together they are about
    // 0.057 long, while 0.05 on one axis counts.
    EXPECT_FALSE(dead->CheckChanged(0.54f, 0.46f));
    EXPECT_TRUE(dead->CheckChanged(0.55f, 0.5f));
    // This test has no fixture to clean up the object, so it is destroyed by hand.
    eng::Object::Destroy(dead->object());
}

using JoystickRotateTest = uitest::UITest;

TEST_F(JoystickRotateTest, ADragTurnsIntoPerFrameAxisDeltasWithinTheirLimits) {
    auto pad = Child(root, "Rotate", {400, 400});
    auto rotate = pad->AddComponent<JoystickRotate>();
    int downs = 0, ups = 0;
    rotate->OnTouchDown.AddListener(eng::Callback<void()>([&downs] { ++downs; }));
    rotate->OnTouchUp.AddListener(eng::Callback<void()>([&ups] { ++ups; }));
    Frames(1);
    eng::PointerEventData data;
    data.pointerId = 3;
    data.position = {100, 100};
    rotate->TouchDown(pad, data);
    Frames(3);
    EXPECT_EQ(downs, 0) << "the pad waits 0.1 s after the first contact";
    Frames(4);
    ASSERT_EQ(downs, 1);

    data.position = {120, 95};
    // Moves (20, -5) from the contact, which a tenth turns into (2, -0.5).
    rotate->Drag(pad, data);
    Frames(1);
    EXPECT_TRUE(rotate->IsUsingJoystick());
    EXPECT_FLOAT_EQ(rotate->GetAxisXDelta(), 2) << "20 pixels over a tenth";
    EXPECT_FLOAT_EQ(rotate->GetAxisYDelta(), -0.5f);
    Frames(1);
    EXPECT_EQ(rotate->GetAxisXDelta(), 0) << "each delta covers one frame";

    // Measured from the previous drag point (120, 95), not the first contact: 80 / 10 = 8 is cut
    // to 3, and 0.3 / 10 = 0.03 drops to zero.
    data.position = {200, 95.3f};
    rotate->Drag(pad, data);
    Frames(1);
    EXPECT_FLOAT_EQ(rotate->GetAxisXDelta(), 3) << "clamped";
    EXPECT_EQ(rotate->GetAxisYDelta(), 0) << "under the dead zone";

    eng::PointerEventData other = data;
    other.pointerId = 4;
    rotate->TouchUpWithData(pad, other);
    EXPECT_EQ(ups, 0) << "another pointer's release";
    rotate->TouchUpWithData(pad, data);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(rotate->IsUsingJoystick());
}

}  // namespace
