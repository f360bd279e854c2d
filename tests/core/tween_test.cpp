/*
 * Drives TransformTween frame by frame and checks positions, delays, key sequences and completion
 * callbacks. The fixture fixes the frame time at 0.25 seconds, so each expected value follows from
 * counting frames. The last test covers the angle and vector text helpers, which need no scene.
 */
#include <gtest/gtest.h>

#include "core/tween/transform_tween.h"
#include "engine/app/frame_loop.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {

using namespace CustomTween;

class Tween : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FrameLoop::fixedFrameDelta(0.25f);
        mover = eng::Object::Create("Mover");
        tween = mover->AddComponent<TransformTween>();
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
    }
    float X() { return mover->transform()->position().x; }
    eng::Handle<eng::Object> mover;
    eng::Handle<TransformTween> tween;
};

TEST_F(Tween, TheEndingFrameReachesTheTarget) {
    int done = 0;
    tween->curTweenDone = [&] { ++done; };
    tween->Begin(0, 1, eng::Vec3(10, 0, 0), eng::Vec3(0, 0, 0), EasingTypes::Linear);
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        eng::FrameLoop::RunFrame();
        seen.push_back(X());
    }
    // The first frame shows the start position, so a one-second tween needs five frames: 0, 0.25,
    // 0.5, 0.75 and 1 second. The sixth frame shows that the mover stays at 10 and that the
    // callback does not fire again.
    EXPECT_EQ(seen, (std::vector<float>{0, 2.5f, 5, 7.5f, 10, 10}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween->curTweenData->enabled);
}

TEST_F(Tween, ZeroDurationJumpsAtOnceAndDelayWaits) {
    tween->Begin(0, 0, eng::Vec3(4, 0, 0), eng::Vec3(0, 0, 0), EasingTypes::QuadIn);
    eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(X(), 4);
    // The delay of 0.5 seconds takes two frames. The three frames after it cover progress 0, 0.5
    // and 1, moving from the 4 reached before to 8.
    tween->Begin(0.5f, 0.5f, eng::Vec3(8, 0, 0), eng::Vec3(0, 90, 0), EasingTypes::Linear);
    eng::FrameLoop::RunFrame();
    eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(X(), 4) << "still in the delay";
    for (int i = 0; i < 3; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_NEAR(mover->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(Tween, SequenceRunsEachKeyThenCallsBackOnce) {
    std::vector<TransformTweenData> keys(2);
    // If the delay of 5 seconds counted, the mover would not have left 0 after the three frames
    // run below.
    keys[0].SetData(5, 0.5f, eng::Vec3(2, 0, 0), eng::Vec3(0, 0, 0), EasingTypes::Linear);
    keys[1].SetData(0, 0.5f, eng::Vec3(2, 6, 0), eng::Vec3(0, 0, 0), EasingTypes::Linear);
    int done = 0;
    tween->BeginAll(keys, [&] { ++done; });
    for (int i = 0; i < 3; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(X(), 2) << "a key's own delay is not used";
    // The first key has ended here, but the callback belongs to the whole sequence and waits for
    // the second.
    EXPECT_EQ(done, 0);
    for (int i = 0; i < 4; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(mover->transform()->position().y, 6);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween->curKeyFrameList);
    // Starting an empty sequence does not call back at once, so code waiting for the callback must
    // not pass an empty list.
    tween->BeginAll({}, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST(TweenData, AnglesAndVectorText) {
    // Angles above 180 come back as their negative equal, 270 - 360 = -90, so a turn takes the
    // short way.
    EXPECT_FLOAT_EQ(TransformTweenData::GetAngle(270), -90);
    EXPECT_FLOAT_EQ(TransformTweenData::GetAngle(360), 0);
    EXPECT_FLOAT_EQ(TransformTweenData::GetAngle(-90), -90);
    eng::Vec3 v = BaseTween::VectParse("(1.5, 2, -3)");
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.z, -3);
    // Exactly three numbers are expected; the brackets are optional, as the next check fails on x
    // and not on their absence.
    EXPECT_THROW(BaseTween::VectParse("(1, 2)"), eng::Error);
    EXPECT_THROW(BaseTween::VectParse("1,x,3"), eng::Error);
}

}  // namespace
