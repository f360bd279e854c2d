/*
 * Runs engine frames through the fixture and checks the time values they leave behind. One test
 * advances by a set 0.05 s per frame, the other by moving a manual clock by hand between frames.
 * The counts and totals build up from frame to frame, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/frame_loop.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"
#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;

/// Counts fixed steps and what the delta reads inside them.
class Stepper : public eng::Behaviour {
public:
    int fixed = 0;
    float fixed_delta = 0;

protected:
    void FixedUpdate() override {
        ++fixed;
        // Read inside the step, the delta is the fixed 0.02 s; after the frame it reads 0.05 s
        // again.
        fixed_delta = eng::Time::deltaTime();
    }
};

using FrameTime = EngineTest;

TEST_F(FrameTime, ScaledAndUnscaledClocksWithFixedSteps) {
    auto stepper = eng::Object::Create("s")->AddComponent<Stepper>();
    eng::FrameLoop::fixedFrameDelta(0.05f);
    Frames(1);
    EXPECT_GT(eng::Time::time(), 0);
    EXPECT_EQ(eng::Time::frameCount(), 1);
    Frames(3);  // 0.2 s: ten fixed steps of 0.02 s
    EXPECT_EQ(stepper->fixed, 10);
    EXPECT_FLOAT_EQ(stepper->fixed_delta, 0.02f);
    EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.05f);
    // Scale 0 stops scaled time at 4 × 0.05 = 0.2 s and runs no fixed steps, while unscaled time
    // goes on to 6 × 0.05 = 0.3 s.
    eng::Time::timeScale(0);
    Frames(2);
    EXPECT_EQ(stepper->fixed, 10);
    EXPECT_EQ(eng::Time::deltaTime(), 0);
    EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(eng::Time::time(), 0.2f);
    EXPECT_FLOAT_EQ(eng::Time::unscaledTime(), 0.3f);
    // A negative scale is stored as 0.
    eng::Time::timeScale(-3);
    EXPECT_EQ(eng::Time::timeScale(), 0);
}

TEST_F(FrameTime, MeasuredFromAnInjectedClock) {
    auto clock = std::make_shared<eng::ManualClock>();
    clock->seconds = 100;
    // 2026-12-28 21:30:15.250 at UTC+8.
    clock->wallMilliseconds = 1798464615250;
    clock->utcOffsetSeconds = 8 * 3600;
    eng::InstallClock(clock);
    eng::FrameLoop::fixedFrameDelta(std::nullopt);
    Frames(1);
    EXPECT_GT(eng::Time::deltaTime(), 0);  // the first frame has no earlier one to measure from
    clock->seconds += 0.1;
    Frames(1);
    EXPECT_NEAR(eng::Time::unscaledDeltaTime(), 0.1, 1e-5);
    clock->seconds += 5;  // a stall is capped
    Frames(1);
    EXPECT_FLOAT_EQ(eng::Time::deltaTime(), eng::Time::maximumDeltaTime());
    EXPECT_NEAR(eng::Time::unscaledDeltaTime(), 5, 1e-5);

    // The calendar is read from the wall milliseconds and the offset, so resetting the seconds
    // leaves it alone: 13:30 UTC plus 8 h gives 21:30.
    clock->seconds = 0;
    eng::CalendarTime now = eng::Time::Now();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 28);
    EXPECT_EQ(now.hour, 21);
    EXPECT_EQ(now.minute, 30);
    EXPECT_EQ(now.second, 15);
    EXPECT_EQ(now.millisecond, 250);
    EXPECT_EQ(now.dayOfWeek, 1);  // a Monday
    eng::InstallClock(nullptr);
}

}  // namespace
