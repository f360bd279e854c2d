/*
 * Drives the zone camera rig frame by frame and reads back where the camera stands and how wide it
 * sees. Each test starts from a rig that follows a target at (4, 2, 6) with a field of view of 30,
 * then changes the target, injects input or calls a preset, runs frames and compares. The frames
 * between a change and its check matter, because following, easing and clip playback advance with
 * them; checks made without a frame in between pin down what happens at once. The clip tests add
 * an animation player to the same rig and check who holds the camera before, during and after a
 * clip.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "actors/actor_shader_manager_base.h"
#include "actors/joystick/joystick.h"
#include "actors/player.h"
#include "camera_fixture.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"
#include "world/cameras/camera_anim_fbx_ctrl.h"
#include "world/cameras/main_camera_controller.h"

namespace {

using namespace cameratest;

/// The zone rig current and following a target standing on a hill.
class ZoneCamera : public Cameras {
protected:
    eng::Handle<eng::Transform> target;

    // The last frame lets the rig take its place over the target, so tests can read the camera's
    // position straight away.
    void SetUp() override {
        Cameras::SetUp();
        controller->UsePVECamera();
        target = eng::Object::Create("Player")->transform();
        target->position({4, 2, 6});
        zone->SetMainCameraFOV(30);
        zone->Init(target);
        Frames(1);
    }
    void TearDown() override {
        // The mobile switch is static and would outlive the pinch test, so it is put back after
        // each test, even one that stopped early.
        eng::Input::isMobile(false);
        Cameras::TearDown();
    }
    eng::Vec3 CameraPosition() const { return zone->mainCamera->transform()->position(); }
    float Fov() const { return zone->GetMainCameraFOV(); }
    /// Runs frames until the eased change has ended (0.5 s of wheel or pinch zoom).
    void Settle() { Frames(40); }
};

TEST_F(ZoneCamera, FollowsItsTargetAtTheOffsetHeightAndKeepsToItsBounds) {
    // Offsets (0, 12, -8): x and z follow the target, y is the target's height plus 12.
    EXPECT_NEAR(CameraPosition().x, 4, 1e-4);
    EXPECT_NEAR(CameraPosition().y, 14, 1e-4);
    EXPECT_NEAR(CameraPosition().z, -2, 1e-4);
    EXPECT_NEAR(zone->mainCamera->transform()->localEulerAngles().x, 45, 1e-3);
    EXPECT_TRUE(ActorShaderManagerBase::isUpdateRenderForward) << "zone characters refresh their matrices";

    target->position({10, 5, 1});
    // The target at (10, 5, 1) gives 10 + 0, 5 + 12 and 1 - 8, so the camera belongs at (10, 17,
    // -7).
    Frames(2);
    EXPECT_NEAR(CameraPosition().x, 10, 1e-4);
    EXPECT_NEAR(CameraPosition().y, 17, 1e-4);
    EXPECT_NEAR(CameraPosition().z, -7, 1e-4);
    EXPECT_NEAR(zone->mainUICameraRef->transform()->position().y, 17, 1e-4) << "the UI reference follows";

    // The backdrop scenes' boundaries stop it; the key of the lower side is "bottm".
    zone->IsEnabledNumericBoundaries(true);
    // Only sides marked true limit the camera. Following alone would put it at x 10 and z -7; the
    // right side cuts x to 6 and the lower side raises z to -3, while the zeros of top and left
    // have no effect.
    zone->SetNumericBoundaries(
        {{"top", {false, 0}}, {"bottm", {true, -3}}, {"left", {false, 0}}, {"right", {true, 6}}});
    Frames(2);
    EXPECT_NEAR(CameraPosition().x, 6, 1e-4);
    EXPECT_NEAR(CameraPosition().z, -3, 1e-4);

    // Frozen, the camera stays where it is.
    zone->SetCamreaFollow(false);
    // A camera still following would drop to y 12 here, so the 17 checked below proves the freeze.
    target->position({0, 0, 0});
    Frames(2);
    EXPECT_NEAR(CameraPosition().y, 17, 1e-4);
}

TEST_F(ZoneCamera, TheWheelZoomsInAndOutWithAnEasedChange) {
    // One notch takes the field of view from 30 toward 23, so 26.5 is the halfway value that the
    // partial check below compares with.
    eng::Input::InjectWheel({0, 1});
    Frames(1);
    EXPECT_TRUE(zone->isMainCameraLerp);
    EXPECT_EQ(zone->destFov, 23);
    Frames(12);  // 0.26 s of 0.5: past the middle of the ease, not at its end
    EXPECT_LT(Fov(), 26.5f);
    EXPECT_GT(Fov(), 23.0f);
    Settle();
    EXPECT_FLOAT_EQ(Fov(), 23);
    EXPECT_FALSE(zone->isMainCameraLerp);

    eng::Input::InjectWheel({0, -1});
    Settle();
    EXPECT_FLOAT_EQ(Fov(), 30);

    zone->SetGestureInputEnabled(false);
    eng::Input::InjectWheel({0, 1});
    Settle();
    EXPECT_FLOAT_EQ(Fov(), 30) << "zoom switched off";
}

TEST_F(ZoneCamera, APinchZoomsOnlyBeyondItsSquaredDistanceRatiosAndLetsGoOfTheMoveStick) {
    eng::Input::isMobile(true);
    // The local player's move stick, held by a third finger.
    PLAYER::SetJoystick(eng::Object::Create("Joystick")->AddComponent<Joystick>());
    // Two fingers 100 px apart move to the given distance; the ratio is of squared distances.
    const struct {
        float to;
        float fov;
        bool released;
    } cases[] = {
        {120, 23, true},   // 1.44: near
        {102, 30, false},  // 1.0404: inside the dead band, nothing
        {80, 30, true},    // 0.64: back (already back), and the stick still lets go
    };
    for (auto [to, fov, released] : cases) {
        // Brings the field of view back to 30 first; otherwise the 23 left by the 120 px case
        // would carry over into the 102 px case, which expects no change.
        zone->SetCommonBackCamera(0);
        Settle();
        PLAYER::PlayersJoystick()->isOnArea = true;
        // Finger 7 is neither of the pinching fingers 0 and 1, so the stick is let go because of
        // the pinch and not because its own finger moved or lifted.
        PLAYER::PlayersJoystick()->curFingerId = 7;
        eng::Input::InjectTouch(0, eng::TouchPhase::Began, {100, 100});
        eng::Input::InjectTouch(1, eng::TouchPhase::Began, {200, 100});
        Frames(1);
        eng::Input::InjectTouch(0, eng::TouchPhase::Moved, {100, 100});
        // Finger 0 stays put and both share one y, so the new distance is exactly `to`: 120
        // against 100 gives 14400 / 10000 = 1.44.
        eng::Input::InjectTouch(1, eng::TouchPhase::Moved, {100 + to, 100});
        Settle();
        EXPECT_FLOAT_EQ(Fov(), fov) << to;
        EXPECT_EQ(!PLAYER::PlayersJoystick()->isOnArea, released) << to;
        // Both fingers are lifted and a frame is run so that the next case begins a new pinch from
        // 100 px.
        eng::Input::InjectTouch(0, eng::TouchPhase::Ended, {100, 100});
        eng::Input::InjectTouch(1, eng::TouchPhase::Ended, {100 + to, 100});
        Frames(1);
    }
}

TEST_F(ZoneCamera, PresetsRestartOrNotAndSpaceExplorationResetIsOverwrittenByTheRunningChange) {
    zone->SetCommonNearCamera(1);
    Frames(10);
    // Taken in the middle of the change: the restarted dialog preset must ease on from this value,
    // not from 30, or the picture would jump.
    float reached = Fov();
    zone->SetCommonNearCamera(1);
    EXPECT_GT(zone->transitionStartTime, 0) << "already heading near: not restarted";
    zone->SetTaskDialogNearCamera(1);
    EXPECT_EQ(zone->transitionStartTime, 0) << "the dialog preset always restarts";
    EXPECT_FLOAT_EQ(zone->srcFov, reached);
    EXPECT_EQ(zone->mainCamera->cullingMask & (1 << kCharacterEffectLayer), 0);

    zone->SetSpaceExplorationCamera();
    EXPECT_FLOAT_EQ(zone->mainCamera->nearClipPlane, 0.01f);
    Frames(2);
    // The reset writes 30 at once but does not stop the change toward 60, so the next frame writes
    // over it. Code that needs the reset to last must not call it while a change runs.
    zone->ResetSpaceExplorationCamera();
    EXPECT_FLOAT_EQ(Fov(), 30);
    Frames(1);
    EXPECT_GT(Fov(), 30) << "the change toward 60 goes on";
    Frames(20);
    EXPECT_FLOAT_EQ(Fov(), 60);
}

TEST_F(ZoneCamera, RelativeOffsetMovesTheFollowOrTheCamera) {
    zone->SetCameraRelativeOffset(1, 2);
    // The additive call adds to the offset already set: (1, 2) plus (0.5, 0.5) gives (1.5, 2.5),
    // seen both through the getter and in the follow component.
    zone->SetCameraRelativeOffsetAddtive(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(zone->GetCameraRelativeOffset().x, 1.5f);
    EXPECT_FLOAT_EQ(zone->camera2D->OverallOffset.y, 2.5f);
    zone->ResetCameraRelativeOffset();
    EXPECT_FLOAT_EQ(zone->camera2D->OverallOffset.x, 0);

    zone->SetCamreaFollow(false);
    // With following off the offset goes to the camera's local position instead, and the getter
    // still reports it.
    zone->SetCameraRelativeOffset(3, 4);
    EXPECT_FLOAT_EQ(zone->mainCamera->transform()->localPosition().x, 3);
    EXPECT_FLOAT_EQ(zone->GetCameraRelativeOffset().y, 4);
    // Not following, a reset puts the rig over its targets at once.
    zone->transform()->position({50, 0, 50});
    // No frame runs before the check, so the return from x 50 to the target's x 4 is the work of
    // the reset itself.
    zone->ResetCameraRelativeOffset();
    EXPECT_NEAR(zone->transform()->position().x, 4, 1e-4);
}

/// A clip object under the rig, as the clip templates carry it.
class CameraClips : public ZoneCamera {
protected:
    eng::Handle<eng::Animation> player;
    // Counted over all clips a test plays, so a count of one also shows that a second clip's
    // callback did not run.
    int starts = 0, ends = 0;

    void SetUp() override {
        ZoneCamera::SetUp();
        eng::DeferHooks defer;
        player = zone->mainCamera->object()->AddComponent<eng::Animation>();
        // Starts disabled so that finding it enabled later shows that the clip switched it on.
        player->enabled(false);
        zone->clipPlayer = player;
    }
    // A length of 0 leaves the controller without a clip, which is how the missing clip case is
    // made.
    eng::Handle<CameraAnimFBXCtrl> ClipObject(float length) {
        auto object = eng::Object::Create("Clip", zone->object());
        auto ctrl = object->AddComponent<CameraAnimFBXCtrl>();
        if (length > 0) {
            ctrl->clip = std::make_shared<eng::AnimationClip>();
            ctrl->clip->set_name("Zone_Intro");
            ctrl->clip->length(length);
        }
        return ctrl;
    }
    void Play(eng::Handle<CameraAnimFBXCtrl> ctrl) {
        ctrl->Play([this] { ++starts; }, [this] { ++ends; });
    }
};

TEST_F(CameraClips, AClipTakesTheCameraAndHandsItBackInItsOldPose) {
    eng::Vec3 before = zone->mainCamera->transform()->position();
    // The local pose is what must come back: the rig itself is moved to the camera's place during
    // the clip, so both world and local values are compared.
    eng::Vec3 local = zone->mainCamera->transform()->localPosition();
    auto clip = ClipObject(0.5f);
    Play(clip);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(zone->isPlayingFBXAnim);
    EXPECT_FALSE(zone->camera2D->enabled());
    EXPECT_TRUE(player->enabled());
    EXPECT_NEAR(zone->transform()->position().y, before.y, 1e-4) << "the rig stands where the camera was";

    // A second clip while one plays does not save the pose again.
    Play(ClipObject(2));
    // At 0.02 s a frame the 0.5 s clip ends after about 25 frames, while the 2 s clip is far from
    // its end. The one end counted is therefore the first clip's, and it frees the camera although
    // the second was started later.
    Frames(30);  // 0.6 s: the first clip's end hands the camera back
    EXPECT_FALSE(zone->isPlayingFBXAnim);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(zone->camera2D->enabled());
    EXPECT_NEAR(zone->transform()->position().x, 4, 1e-4) << "following again";
    EXPECT_NEAR(zone->mainCamera->transform()->localPosition().y, local.y, 1e-4);
    Frames(6);
    EXPECT_FALSE(clip) << "the clip object goes 0.1 s after its end";
}

TEST_F(CameraClips, WithoutClipOrPlayerTheCameraIsNotTakenAndTheObjectGoes) {
    auto noClip = ClipObject(0);
    Play(noClip);
    EXPECT_FALSE(zone->isPlayingFBXAnim);
    EXPECT_EQ(starts, 0);
    Frames(1);
    EXPECT_FALSE(noClip);

    zone->clipPlayer = {};
    // This object has a valid clip of 1 s, so the missing player alone is what keeps the camera
    // from being taken.
    auto noPlayer = ClipObject(1);
    Play(noPlayer);
    EXPECT_FALSE(zone->isPlayingFBXAnim);
    EXPECT_TRUE(zone->camera2D->enabled());
    Frames(1);
    EXPECT_FALSE(noPlayer);
    EXPECT_EQ(ends, 0);
}

}  // namespace
