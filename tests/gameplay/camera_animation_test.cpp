/*
 * Plays camera animations, blur changes, slow motion and shakes on the battle rig and checks the
 * offsets, blur radius and time scale they leave there. Time moves in two ways: some tests hand
 * chosen deltas straight to ProcessCameraAnim, so values can be worked out exactly, while others
 * run whole frames of the game loop, which the time scale and the shakes depend on. The time scale
 * is global, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/io/files.h"
#include "engine/time/time.h"
#include "support/test_env.h"
#include "world/camera_anim/camera_animation_ctrl.h"
#include "world/camera_anim/camera_animation_data.h"
#include "world/camera_anim/shake_camera.h"
#include "world/cameras/post_processing.h"

namespace {

using namespace cameratest;
using CameraAnim::CameraAnimationBaseConfig;
using CameraAnim::CameraAnimationData;
using CameraAnim::CameraAnimationType;
using CameraAnim::SkillCameraAnimationData;

/// The battle rig current with its animation player and shake player; the sample's
/// camera animations in the package.
class CameraAnimations : public Cameras {
protected:
    eng::Handle<CameraAnim::CameraAnimationCtrl> player;

    // The base setup comes first, because the rig used here belongs to it. The animation player is
    // attached to the rig and then initialised with it before anything is played.
    void SetUp() override {
        Cameras::SetUp();
        player = battle->object()->AddComponent<CameraAnim::CameraAnimationCtrl>();
        battle->cameraAnimCtrl = player;
        player->Init(battle);
        battle->shakeCamera = battle->object()->AddComponent<CameraAnim::ShakeCamera>();
        controller->UsePVPCamera();
        CFG::assetBundleMode = false;
        for (const char *name : {"BattleEnterCameraAnim", "BattleDefaultCameraAnim"})
            Install(name, "Camera/CameraAnim/Battle/");
        Install("Hero_Slash_Camera", "Camera/CameraAnim/Skill/Hero/");
    }
    void TearDown() override {
        // A test may end or fail in the middle of a slow motion; without this its reduced scale
        // would carry over into the next test.
        eng::Time::timeScale(1);
        Cameras::TearDown();
    }
    // Copies one sample asset into the package's resources under the given folder. A failed read
    // leaves only this helper, but the fatal failure still keeps the test body from running.
    void Install(const std::string &name, const std::string &folder) {
        auto text =
            eng::ReadTextFile(support::SourceDir() / "sample/content/data/camera" / (name + ".asset"));
        ASSERT_TRUE(text) << name;
        eng::WriteFileAtomically(package / "resources" / (folder + name + ".asset"), *text);
    }
    /// One segment from (0, 0, 0) to (2, 0, 0) and a rotation to y = 30 in one second.
    static std::shared_ptr<CameraAnimationData> Slide() {
        // A new object on each call, so one playback can't leave state in the next.
        auto anim = std::make_shared<CameraAnimationData>();
        anim->set_name("Slide");
        anim->time = 1;
        CameraAnimationBaseConfig segment;
        segment.time = 1;
        segment.cameraEndPosOffset = {2, 0, 0};
        segment.cameraEndRatateOffset = {0, 30, 0};
        anim->cameraAnims.push_back(segment);
        return anim;
    }
    /// Frames of the game loop, each followed by the framework's animation step.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Read after the frame has run, so the animation advances by that frame's own delta.
            battle->ProcessCameraAnim(eng::Time::deltaTime());
        }
    }
};

TEST_F(CameraAnimations, ASegmentHasItsOffsetsInMidCourseAndMirrorsForTheSecondTeam) {
    const struct {
        bool turn;
        float x, rotationY;
    } cases[] = {{false, 1, 15}, {true, -1, 345}};
    // Two steps of 0.25 s are half of the one-second segment: x = 1 and y = 15. Turned, x changes
    // sign and the angle becomes 360 - 15 = 345.
    for (auto [turn, x, rotationY] : cases) {
        auto anim = Slide();
        battle->PlayCameraAnim(anim, turn, nullptr);
        battle->ProcessCameraAnim(0.25f);
        battle->ProcessCameraAnim(0.25f);
        EXPECT_NEAR(battle->cameraPosOffset.x, x, 1e-4) << turn;
        EXPECT_NEAR(battle->cameraRatateOffset.y, rotationY, 1e-3) << turn;
        battle->ProcessCameraAnim(0.5f);
        EXPECT_NEAR(battle->cameraPosOffset.x, 2 * x, 1e-4) << "at the end of the segment";
        battle->StopCameraAnim();
    }
}

TEST_F(CameraAnimations, EndCallbacksRunOnceAndMayPlayTheNextAnimation) {
    std::vector<std::string> ended;
    battle->PlayCameraAnim(Slide(), false, [&] {
        ended.push_back("slide");
        battle->PlayCameraAnim("BattleDefaultCameraAnim", false, [&] { ended.push_back("default"); });
    });
    // The time of these two calls must not count toward the animation the callback starts: 0.25 s
    // into its 0.5 s segment gives half of 8.8, where an extra 0.1 s would give 6.16.
    battle->ProcessCameraAnim(1.0f);
    battle->ProcessCameraAnim(0.1f);
    EXPECT_EQ(ended, std::vector<std::string>{"slide"});
    EXPECT_TRUE(battle->IsCurAnim("BattleDefaultCameraAnim")) << "the callback played the next one";
    battle->ProcessCameraAnim(0.25f);
    // From the offsets the slide left (y 0) half way to y 8.8.
    EXPECT_NEAR(battle->cameraPosOffset.y, 4.4f, 1e-3);
    battle->ProcessCameraAnim(0.2f);
    // 0.25 + 0.2 = 0.45 s of 0.5 s, so 0.9 * 8.8 = 7.92.
    EXPECT_NEAR(battle->cameraPosOffset.y, 7.92f, 1e-3);
    // The segment's end ends the animation; that frame keeps the offsets it had.
    battle->ProcessCameraAnim(0.1f);
    EXPECT_NEAR(battle->cameraPosOffset.y, 7.92f, 1e-3);
    EXPECT_EQ(ended, (std::vector<std::string>{"slide", "default"}));
    EXPECT_TRUE(battle->IsCurAnim("BattleDefaultCameraAnim")) << "kept as current after its end";

    // Replaced while running: the old one's callback runs first; stopped: none runs.
    battle->PlayCameraAnim("BattleEnterCameraAnim", false, [&] { ended.push_back("enter"); });
    // The replaced animation's callback runs inside this call, before any further time is
    // processed.
    battle->PlayCameraAnim(Slide(), false, [&] { ended.push_back("never"); });
    EXPECT_EQ(ended.back(), "enter");
    battle->StopCameraAnim();
    // Longer than the whole slide, so its callback would have run by now had the stop not dropped
    // it.
    battle->ProcessCameraAnim(2.0f);
    EXPECT_EQ(ended.back(), "enter");
    EXPECT_FALSE(battle->IsCurAnim("Slide"));

    // A name that loads nothing leaves the current animation alone.
    battle->PlayCameraAnim(Slide(), false, nullptr);
    battle->PlayCameraAnim("NoSuchAnim", false, {});
    EXPECT_TRUE(battle->IsCurAnim("Slide"));
}

TEST_F(CameraAnimations, BlurChangesRampFromTheirTriggerAndASizeOfZeroMeansTheMapsDefault) {
    eng::Object::Create("PostProcessing_BG", battle->mainCamera->object())->AddComponent<PostProcessVolume>();
    battle->InitAwake();
    battle->SetDefaultMapBgBlur(3);
    battle->SetMapBgBlur(1);
    auto anim = std::make_shared<CameraAnimationData>();
    anim->set_name("Blurs");
    anim->time = 1.5f;
    // Each entry is a trigger time, a ramp length and a size: from 0.25 s the blur goes to 2 over
    // 0.5 s, and at 1 s it goes without a ramp to size 0, which stands for the default of 3.
    anim->cameraBlurList = {{0.25f, 0.5f, 2}, {1, 0, 0}};
    battle->PlayCameraAnim(anim, false, nullptr);
    std::vector<float> radii;
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.125 s are exact in binary, so the radii can be compared for equality. The
        // second step reaches 0.25 s and already gives 1 + 0.125 / 0.5 = 1.25; the eighth reaches
        // 1 s and gives 3.
        battle->ProcessCameraAnim(0.125f);
        radii.push_back(battle->GetMapBgBlur());
    }
    // Nothing before 0.25 s; the first change's frame already counts toward its 0.5 s
    // ramp; at 1 s the map's default at once.
    EXPECT_EQ(radii, (std::vector<float>{1, 1.25f, 1.5f, 1.75f, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(battle->DefaultMapBgBlur(), 3);
}

TEST_F(CameraAnimations, ASkillAnimationShakesAndItsSlowMotionDipsAndReturns) {
    auto skill = battle->GetSkillAnim("Camera/CameraAnim/Skill/Hero/Hero_Slash_Camera");
    ASSERT_TRUE(skill);
    battle->SkillCameraAnimationData(skill, false, nullptr);
    std::vector<float> scales;
    float peak = 0;
    for (int i = 0; i < 80; ++i) {
        Step(1);
        scales.push_back(eng::Time::timeScale());
        // The shake rides on the segment: offset above the segment's own course.
        if (skill->curShakeData) {
            // The segment alone takes y from 12 to 8.2 in one second, for example 10.1 at 0.5 s,
            // and stays there. Taking that away leaves the shake's own lift.
            float course = 12 + (8.2f - 12) * std::min(1.0f, skill->configStartTime / 1.0f);
            peak = std::max(peak, battle->cameraPosOffset.y - course);
        }
    }
    EXPECT_EQ(scales.front(), 1);
    // Sampled after every frame, so the lowest value shows the dip wherever it falls in the run.
    EXPECT_EQ(*std::min_element(scales.begin(), scales.end()), 0.5f) << "the slow motion dips";
    EXPECT_EQ(scales.back(), 1) << "and returns to the battle speed";
    EXPECT_GT(peak, 0.2f) << "the shake lifts the camera";
    EXPECT_LE(peak, 0.4f + 1e-4);
}

TEST_F(CameraAnimations, StoppingDuringASlowMotionRestoresTheTimeScale) {
    auto skill = battle->GetSkillAnim("Camera/CameraAnim/Skill/Hero/Hero_Slash_Camera");
    ASSERT_TRUE(skill);
    int ends = 0;
    battle->SkillCameraAnimationData(skill, false, [&] { ++ends; });
    while (eng::Time::timeScale() == 1 && eng::Time::frameCount() < 200) Step(1);
    // Tells a slow motion that began from a loop that ran into its frame limit. It also requires
    // the very first changed frame to be at 0.5 already, with no ramp down.
    ASSERT_EQ(eng::Time::timeScale(), 0.5f);
    battle->StopCameraAnim();
    // No frame runs in between, so the stop itself must restore the scale.
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(ends, 0) << "still without a callback";
}

TEST_F(CameraAnimations, AWholeCameraShakeFallsOffAndAStopPutsTheCameraBack) {
    // Gives the shake a resting pose that isn't zero, so the stop must return to y = 10 and not
    // merely clear the offset.
    battle->SetCameraOffset(0, 10, -8, 35, 0, 0);
    battle->SetMainCameraFOV(30);
    auto shake = std::make_shared<CameraAnim::FixedShakeData>();
    shake->duration = 1;
    shake->maxPosOffset = {0, 0.4f, 0};
    battle->StartShakeCamera(shake);
    // One starting frame and 25 frames of 0.02 s.
    Frames(26);  // 0.5 s of shaking after the starting frame
    float t = 0.5f;
    // The lift falls off with the square of the time left: at half of the duration 0.4 * 0.25 =
    // 0.1, so y is about 10.1.
    EXPECT_NEAR(battle->cameraPosOffset.y, 10 + 0.4f * (1 - t) * (1 - t), 0.02f);
    // The checks follow with no frame between, so the event's handler must put the camera back
    // during the dispatch.
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::CAMERA_SHAKE_STOP);
    EXPECT_FLOAT_EQ(battle->cameraPosOffset.y, 10);
    EXPECT_FLOAT_EQ(battle->GetMainCameraFOV(), 30);
    EXPECT_FALSE(battle->shakeCamera->curShakeData);
}

}  // namespace
