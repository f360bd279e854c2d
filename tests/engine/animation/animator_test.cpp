/*
 * Tests the Animator: how it chooses states, fades between them, keeps time and behaves off
 * screen. The controller's states get their clips from an override controller, and those clips
 * hold Glow.alpha near 10, 20 or 30, so the value alone tells which state is posing and a value in
 * between means a fade. Frames last 0.02 s, and normalizedTime is the state's time divided by its
 * clip's length. A second fixture adds a renderer and a camera for culling, and the last test
 * covers malformed controller files.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_fixtures.h"
#include "engine/core/error.h"
#include "engine/engine_fixture.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/object.h"

namespace {

// A state without a "clip" uses its own name to look one up, while "hit" asks for "hit_clip". The
// first state is the one entered at the start, as no default is named, and "transition" is the
// fade in seconds.
constexpr const char *kController = R"({
  "transition": 0.1,
  "states": [
    {"name": "std", "animId": 1},
    {"name": "hit", "clip": "hit_clip", "animId": 2},
    {"name": "run", "animId": 3}
  ]
})";

/// A clip holding Glow.alpha at value, or rising from value by 1 a second.
std::shared_ptr<eng::AnimationClip> Clip(float value, bool loop, float length, float slope = 0) {
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->loop = loop;
    clip->length(length);
    // Both keys carry the slope as their tangents, so the curve between them is straight. Clip(20,
    // false, 0.2f, 5) runs from 20 to 20 + 5 * 0.2 = 21.
    clip->SetCurve("", "Glow", "alpha",
                   eng::Curve({eng::Keyframe(0, value, slope, slope),
                               eng::Keyframe(length, value + slope * length, slope, slope)}));
    return clip;
}

class AnimatorTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto base = eng::AnimatorController::FromJson(kController, "Character/BaseAnimator/Hero.controller");
        overrides = std::make_shared<eng::AnimatorOverrideController>(base);
        overrides->SetClip("std", Clip(10, true, 1));
        overrides->SetClip("hit_clip", Clip(20, false, 0.2f, 5));
        overrides->SetClip("run", Clip(30, true, 0.5f));
        actor = eng::Object::Create("actor");
        glow = actor->AddComponent<animfixture::Glow>();
        animator = actor->AddComponent<eng::Animator>();
        // Assigning the controller enters the first state and poses it at once, so the clips have
        // to be set before this line. The first test sees alpha at 10 without running a frame.
        animator->runtimeAnimatorController(overrides);
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }

    std::shared_ptr<eng::AnimatorOverrideController> overrides;
    eng::Handle<eng::Object> actor;
    eng::Handle<animfixture::Glow> glow;
    eng::Handle<eng::Animator> animator;
};

TEST_F(AnimatorTest, AnimIdSwitchesStatesAndAnUnknownNumberKeepsTheState) {
    EXPECT_EQ(State(), "std");
    EXPECT_FLOAT_EQ(glow->alpha, 10);
    // Turns off the 0.1 s fade, so one frame is enough to show the full pose of the new state.
    animator->SetBool("NoTransition", true);
    animator->SetInteger("AnimID", 3);
    Frames(1);
    EXPECT_EQ(State(), "run");
    EXPECT_FLOAT_EQ(glow->alpha, 30);
    animator->SetInteger("AnimID", 99);
    Frames(3);
    EXPECT_EQ(State(), "run");
    // The frame that made the switch counts as well: 4 * 0.02 s = 0.08 s of a 0.5 s clip is 0.16.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.16f, 1e-4f);
    // The same number again does not restart the state.
    animator->SetInteger("AnimID", 3);
    Frames(1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, OneShotsHoldTheirLastPoseAndRestartOnReactivation) {
    animator->SetBool("NoTransition", true);
    animator->SetInteger("AnimID", 2);
    Frames(25);  // 0.5 s of a 0.2 s clip
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("hit"));
    EXPECT_FALSE(info.loop);
    // 0.5 s / 0.2 s = 2.5. The time is not clamped at the end, but the pose is, at the clip's last
    // value of 21.
    EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-3f) << "normalised time grows past 1";
    EXPECT_NEAR(glow->alpha, 21, 1e-4f) << "the last pose holds";
    actor->SetActive(false);
    actor->SetActive(true);
    // Activating again keeps the state, not the first one of the controller, but rewinds it, and
    // the pose at time 0 is written without waiting for a frame.
    EXPECT_EQ(State(), "hit");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-5f);
    EXPECT_NEAR(glow->alpha, 20, 1e-4f);
}

TEST_F(AnimatorTest, TransitionsCrossFadeBetweenPoses) {
    animator->SetInteger("AnimID", 3);  // fades over 0.1 s
    Frames(2);
    // The target counts as the current state while the fade is still running.
    EXPECT_EQ(State(), "run");
    EXPECT_GT(glow->alpha, 10.5f);
    EXPECT_LT(glow->alpha, 29.5f);
    // Seven frames are 0.14 s, past the end of the 0.1 s fade.
    Frames(5);
    EXPECT_FLOAT_EQ(glow->alpha, 30);

    // The duration is a fraction of the target clip's length, not seconds. It makes 0.2 s or 10
    // frames here, so after 5 frames alpha is still on its way and after 11 it is exactly 10.
    EXPECT_TRUE(animator->CrossFade("std", 0.2f));  // 0.2 of std's 1 s
    Frames(5);
    EXPECT_GT(glow->alpha, 10.5f);
    Frames(6);
    EXPECT_FLOAT_EQ(glow->alpha, 10);
    EXPECT_FALSE(animator->CrossFade("swim", 0.1f));
    EXPECT_EQ(State(), "std");
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTimeStands) {
    animator->Play("hit");
    eng::Time::timeScale(0);
    Frames(5);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    animator->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
    Frames(5);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    // Time scale is global, so it has to be set back before other tests run.
    eng::Time::timeScale(1);
}

TEST_F(AnimatorTest, OverridesReplaceClipsByNameOverTheBase) {
    auto base = std::dynamic_pointer_cast<eng::AnimatorController>(overrides->runtimeAnimatorController());
    ASSERT_TRUE(base);
    // The base file only names its clips. Until one is put in, a lookup in the base finds nothing,
    // and the clips come from the overrides.
    EXPECT_EQ(base->GetClip("hit_clip"), nullptr);
    base->clips.insert_or_assign("std", Clip(1, true, 1));
    EXPECT_FLOAT_EQ(overrides->GetClip("std")->length(), 1);
    EXPECT_FLOAT_EQ(overrides->GetClip("hit_clip")->length(), 0.2f);
    overrides->SetClip("std", nullptr);
    EXPECT_EQ(overrides->GetClip("std"), base->GetClip("std")) << "a null override restores the base clip";
}

// A state's progress per second is its speed divided by its clip's length. Five frames are 0.1 s
// throughout, so the steps differ only in these two numbers.
TEST_F(AnimatorTest, TheStateSpeedFollowsTheStateAndTheOverridesBase) {
    // The same states, "run" played at twice and at half its clip's speed.
    auto speeds = [](const char *run) {
        return eng::AnimatorController::FromJson(
            std::string(
                R"({"states": [{"name": "std", "animId": 1}, {"name": "run", "animId": 3, "speed": )") +
                run + "}]}",
            "Character/BaseAnimator/Speeds.controller");
    };
    auto time = [&] { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; };
    overrides->runtimeAnimatorController(speeds("2"));
    ASSERT_TRUE(animator->Play("run"));
    Frames(5);  // 0.1 s at twice the speed, of a 0.5 s clip
    EXPECT_NEAR(time(), 0.4f, 1e-4f);
    overrides->runtimeAnimatorController(speeds("0.5"));
    Frames(5);
    // The time reached so far is kept when the base changes: 0.4 + 0.1 s * 0.5 / 0.5 s = 0.5.
    EXPECT_NEAR(time(), 0.5f, 1e-4f) << "another base gives the state its own speed";
    ASSERT_TRUE(animator->Play("std"));
    Frames(5);
    EXPECT_NEAR(time(), 0.1f, 1e-4f) << "the state entered runs at its own speed";
    auto other = std::make_shared<eng::AnimatorOverrideController>(speeds("2"));
    other->SetClip("run", Clip(30, true, 1));
    animator->runtimeAnimatorController(other);
    ASSERT_TRUE(animator->Play("run"));
    Frames(5);
    // Twice the speed on a clip of 1 s: 0.1 * 2 / 1 = 0.2.
    EXPECT_NEAR(time(), 0.2f, 1e-4f) << "another controller's clip and speed";
}

/// A character whose animator raises Glow.alpha by 1 a second, with a quad in front of the
/// render tests' camera.
class AnimatorCullingTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it builds anything.
        if (IsSkipped()) return;
        auto base = eng::AnimatorController::FromJson(kController, "Character/BaseAnimator/Hero.controller");
        auto overrides = std::make_shared<eng::AnimatorOverrideController>(base);
        // With a start of 0 and a slope of 1, alpha equals the state's time in seconds at the last
        // pose written.
        overrides->SetClip("std", Clip(0, true, 100, 1));
        actor = eng::Object::Create("actor");
        glow = actor->AddComponent<animfixture::Glow>();
        animator = actor->AddComponent<eng::Animator>();
        animator->runtimeAnimatorController(overrides);
        // The renderer sits on a child, so visibility has to be gathered from below the animator's
        // own object.
        auto body = eng::Object::Create("body", actor);
        body->AddComponent<eng::MeshRenderer>()->mesh = eng::Mesh::Quad();
    }
    // Multiplies by the clip's length of 100 s to get seconds, which can be compared with alpha
    // directly.
    float Time() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime * 100; }

    eng::Handle<eng::Object> actor;
    eng::Handle<animfixture::Glow> glow;
    eng::Handle<eng::Animator> animator;
};

TEST_F(AnimatorCullingTest, OffScreenTheCullingModeSkipsThePoseOrTheWholeStep) {
    // Every frame draws the camera; a renderer seen in one frame counts in the next.
    animator->cullingMode = eng::AnimatorCullingMode::CullUpdateTransforms;
    actor->transform()->position({5, 0, 0});
    Frames(30);
    EXPECT_NEAR(Time(), 0.6f, 1e-3f) << "time runs on";
    EXPECT_EQ(glow->alpha, 0) << "but out of the picture no pose is written";

    actor->transform()->position({0, 0, 0});
    // Two frames are needed: the first draws the quad back in the picture, and the second animates
    // knowing that it was seen.
    Frames(2);
    EXPECT_NEAR(glow->alpha, Time(), 1e-4f) << "seen, it poses at its time";

    actor->transform()->position({5, 0, 0});
    // In the first of these frames the quad still counts as seen and a last pose is written. The
    // second writes none, so with the 10 below time runs 11 frames, or 0.22 s, beyond alpha.
    Frames(2);
    const float left = glow->alpha;
    Frames(10);
    EXPECT_EQ(glow->alpha, left);
    EXPECT_NEAR(Time(), left + 0.22f, 1e-3f);
    animator->cullingMode = eng::AnimatorCullingMode::CullCompletely;
    const float stood = Time();
    Frames(10);
    EXPECT_EQ(Time(), stood) << "culled completely, its time stands";
    animator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
    Frames(1);
    EXPECT_NEAR(glow->alpha, Time(), 1e-4f);
    // Time goes on from where it stood, one frame further, without making up for the culled
    // frames.
    EXPECT_NEAR(Time(), stood + 0.02f, 1e-4f);
}

TEST(AnimatorControllerFile, MalformedControllersNameTheirFile) {
    // In order: a root that is no object, no states at all, a state without a name, a name used
    // twice, a fractional animId, and a default state that does not exist.
    const char *bad[] = {"[]",
                         R"({"states": []})",
                         R"({"states": [{"animId": 1}]})",
                         R"({"states": [{"name": "a"}, {"name": "a"}]})",
                         R"({"states": [{"name": "a", "animId": 1.5}]})",
                         R"({"states": [{"name": "a"}], "defaultState": "b"})"};
    for (const char *text : bad) {
        try {
            eng::AnimatorController::FromJson(text, "Character/bad.controller");
            ADD_FAILURE() << "accepted " << text;
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find("Character/bad.controller"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
