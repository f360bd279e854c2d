/*
 * Each frame Update turns a pinch or the wheel into a zoom request, and LateUpdate then places the
 * camera by its target and advances the zoom. The presets go through StartTransition, which only
 * records the start, the end and the duration; the easing itself happens in LateUpdate, so a zoom
 * stands still while isCameraFollow is false or a clip plays. StartFBXAnim and StopFBXAnim work as
 * a pair around a clip and share the saved local pose of the camera. InitAwake looks up the
 * components that the post-processing and clip methods switch, and those methods skip an empty
 * handle.
 */
#include "world/cameras/main_camera_controller.h"

#include "actors/actor_shader_manager_base.h"
#include "actors/player.h"
#include "core/settings/constants.h"
#include "core/tween/easing.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen_effects.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "resources/loader/res_manager.h"
#include "ui/ports.h"
#include "world/camera_anim/shake_camera.h"
#include "world/cameras/camera_anim_fbx_ctrl.h"
#include "world/cameras/camera_blur.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/cameras/post_processing.h"

namespace {

constexpr const char *kClipFolder = "Camera/CameraAnimFBX/Zone/";
constexpr const char *kMainVolume = "PostProcessing_Volumn";
constexpr const char *kWarningVolume = "PostProcessing_Volumn_Warning";
constexpr const char *kBlurVolume = "PostProcessing_ZoneCamera_Blur_Profile";
constexpr float kNearFov = 23;
constexpr float kBackFov = 30;
constexpr float kSpaceFov = 60;
constexpr float kPresetTime = 0.2f;
constexpr float kGestureTime = 0.5f;
constexpr float kSpaceNearClip = 0.01f;
constexpr float kUsualNearClip = 1.3f;
/// Squared-distance ratios of a pinch beyond which it zooms.
constexpr float kPinchOut = 1.05f;
constexpr float kPinchIn = 0.95f;
const eng::Vec3 kTitlesAway{9999, 9999, 9999};

// The position is local to each node's parent. Either node may be missing, and without an
// installed titles port nothing moves.
void MoveTitleNodes(eng::Vec3 position) {
    auto &titles = UIPorts::Installed().titles;
    if (!titles) return;
    for (eng::Handle<eng::Transform> node : {titles->ActorTitleNode(), titles->PlayerTitleNode()})
        if (node) node->localPosition(position);
}

}  // namespace

void MainCameraController::InitAwake() {
    // The overlay found on "OpaCamera" at wake-up; none is made when the scene has none.
    if (opaCtrl) {
        opaCtrl->UpdateOpaSize();
        opaCtrl->UpdateOpaMaterial();
    }
    if (mainCamera) {
        clipPlayer = mainCamera->GetComponent<eng::Animation>();
        animator = mainCamera->GetComponent<eng::Animator>();
        postProcessLayer = mainCamera->GetComponent<PostProcessLayer>();
        // A missing child gives an empty handle, which the SetPostProcess methods skip, so a rig
        // may carry just some of the volumes.
        auto volumeOf = [this](const char *child) {
            auto found = mainCamera->transform()->Find(child);
            return found ? found->GetComponent<PostProcessVolume>() : eng::Handle<PostProcessVolume>();
        };
        postProcessVolume = volumeOf(kMainVolume);
        postProcessVolumeWarning = volumeOf(kWarningVolume);
        postProcessVolumeBlur = volumeOf(kBlurVolume);
    }
    // The warning volume needs its own call, because SetPostProcessEnabled leaves it alone. The
    // blur volume keeps its own flag here, but it has no effect while the layer is off.
    if (postProcessVolumeWarning) postProcessVolumeWarning->enabled(false);
    SetPostProcessEnabled(false);
}

void MainCameraController::Init(eng::Handle<eng::Transform> target) {
    FollowTarget(target);
    ActorShaderManagerBase::isUpdateRenderForward = true;
    SetPostProcessEnabled(false);
}

void MainCameraController::SetActiveCameras(bool active) {
    object()->SetActive(active);
    if (mainCamera) mainCamera->enabled(active);
    if (opaCtrl) opaCtrl->SetActive(active);
    // StartEnterBattleSpeedBlur relies on the handle looked up here and does nothing while it is
    // empty.
    shakeCamera = GetComponent<CameraAnim::ShakeCamera>();
    cameraSpeedBlur = GetComponent<CameraSpeedBlur>();
}

// The layer is shared with SetPostProcessBlurEnabled, so the later of the two calls decides
// whether it runs. Passing false here also silences a blur or warning volume that is still
// enabled.
void MainCameraController::SetPostProcessEnabled(bool enabled) {
    if (postProcessLayer) postProcessLayer->enabled(enabled);
    if (postProcessVolume) postProcessVolume->enabled(enabled);
}

// The layer is left as it is, so the warning volume shows only if the layer is already on.
void MainCameraController::SetPostProcessWarningEnabled(bool enabled) {
    if (postProcessVolumeWarning) postProcessVolumeWarning->enabled(enabled);
}

void MainCameraController::SetPostProcessBlurEnabled(bool enabled) {
    if (postProcessLayer) postProcessLayer->enabled(enabled);
    if (postProcessVolumeBlur) postProcessVolumeBlur->enabled(enabled);
}

void MainCameraController::SetBokehConfig(float aperture, float focalLength) {
    if (!bokehComponent) return;
    bokehComponent->aperture = aperture;
    bokehComponent->focalLength = focalLength;
}

void MainCameraController::SetCameraCullingMask(bool select, int layer) {
    if (mainCamera) mainCamera->cullingMask = MaskWithLayer(mainCamera->cullingMask, layer, select);
}

void MainCameraController::SetCameraCullingMask(bool show) {
    SetCameraCullingMask(show, CameraLayer::PLAYER_ACTOR());
}

// Starting from the present field of view keeps the picture from jumping when a zoom is replaced
// halfway: at 26.5 on the way from 30 to 23, a change back to 30 starts at 26.5 and takes its full
// time. transitionStartTime holds elapsed seconds, not a point in time, hence the reset to 0.
void MainCameraController::StartTransition(float time, float fov) {
    transitionTime = time;
    srcFov = GetMainCameraFOV();
    isMainCameraLerp = true;
    destFov = fov;
    transitionStartTime = 0;
}

// The test is against the target, not the present field of view. Pinches and wheel steps can
// arrive on many frames in a row, and without it each would restart the easing from its slow
// beginning.
void MainCameraController::SetCommonNearCamera(float time) {
    if (destFov != kNearFov) StartTransition(time, kNearFov);
}

void MainCameraController::SetCommonBackCamera(float time) {
    if (destFov != kBackFov) StartTransition(time, kBackFov);
}

// Needs SetTaskDialogBackCamera as its counterpart: SetCommonBackCamera would zoom out but leave
// the characters hidden and the titles away.
void MainCameraController::SetTaskDialogNearCamera(float time) {
    StartTransition(time, kNearFov);
    SetCameraCullingMask(false, CameraLayer::ACTOR_LAYER());
    SetCameraCullingMask(false, CameraLayer::ACTOR_EFFECT_LAYER());
    MoveTitleNodes(kTitlesAway);
}

void MainCameraController::SetTaskDialogBackCamera(float time) {
    StartTransition(time, kBackFov);
    SetCameraCullingMask(true, CameraLayer::ACTOR_LAYER());
    SetCameraCullingMask(true, CameraLayer::ACTOR_EFFECT_LAYER());
    // No earlier position is remembered; the nodes return to the origin of their parents.
    MoveTitleNodes(eng::Vec3());
}

void MainCameraController::SetChangeJobNearCamera() { StartTransition(kPresetTime, kNearFov); }

void MainCameraController::SetChangeJobBackCamera() { StartTransition(kPresetTime, kBackFov); }

void MainCameraController::SetSpaceExplorationCamera() {
    // The near plane changes at once, while the field of view still takes 0.2 s to open.
    if (mainCamera) mainCamera->nearClipPlane = kSpaceNearClip;
    StartTransition(kPresetTime, kSpaceFov);
}

void MainCameraController::ResetSpaceExplorationCamera() {
    if (!mainCamera) return;
    mainCamera->nearClipPlane = kUsualNearClip;
    mainCamera->fieldOfView = kBackFov;
}

void MainCameraController::SetCamreaFollow(bool follow) {
    isCameraFollow = follow;
    if (camera2D) camera2D->enabled(follow);
}

// Without an event system no touch counts as being over the UI, so gestures go through.
bool MainCameraController::IsTouchHoverUGUI(int fingerId) const {
    eng::Handle<eng::EventSystem> events = eng::EventSystem::current();
    return events && events->IsPointerOverGameObject(fingerId);
}

void MainCameraController::SetGestureInputEnabled(bool enabled) { gestureScaleEnable = enabled; }

// While the 2D follow is enabled the shift is added to its OverallOffset; otherwise it goes into
// the camera's local x and y, with z untouched. The other offset methods choose by the same test,
// so a value set in one mode is not carried over when the follow is switched.
void MainCameraController::SetCameraRelativeOffsetAddtive(float dx, float dy) {
    if (camera2D && camera2D->enabled()) {
        camera2D->OverallOffset = camera2D->OverallOffset + eng::Vec2(dx, dy);
    } else if (mainCamera) {
        auto t = mainCamera->transform();
        t->localPosition(t->localPosition() + eng::Vec3(dx, dy, 0));
    }
}

void MainCameraController::SetCameraRelativeOffset(float x, float y) {
    if (camera2D && camera2D->enabled()) {
        camera2D->OverallOffset = eng::Vec2(x, y);
    } else if (mainCamera) {
        auto t = mainCamera->transform();
        t->localPosition({x, y, t->localPosition().z});
    }
}

// With the follow disabled there is no stored offset to clear, so the camera is centred on the
// targets instead.
void MainCameraController::ResetCameraRelativeOffset() {
    if (!camera2D) return;
    if (camera2D->enabled())
        camera2D->OverallOffset = eng::Vec2();
    else
        camera2D->CenterOnTargets();
}

eng::Vec2 MainCameraController::GetCameraRelativeOffset() const {
    if (camera2D && camera2D->enabled()) return camera2D->OverallOffset;
    if (!mainCamera) return {};
    eng::Vec3 local = mainCamera->transform()->localPosition();
    return {local.x, local.y};
}

void MainCameraController::PlayCameraFBXAnim(const std::string &name, eng::Callback<void()> onStart,
                                             eng::Callback<void()> onEnd) {
    eng::Handle<eng::Object> created = OBJ::CreateObject(kClipFolder + name, transform(), true);
    // When the template or its controller is missing, neither callback is called, so a caller must
    // not count on onEnd.
    if (!created) return;
    auto ctrl = created->GetComponent<CameraAnimFBXCtrl>();
    if (!ctrl) return;
    // Only a callback that is set gets wrapped. Wrapping an empty one would give a std::function
    // that tests as set and then calls nothing valid.
    std::function<void()> start, end;
    if (onStart) start = [onStart] { onStart(); };
    if (onEnd) end = [onEnd] { onEnd(); };
    ctrl->Play(std::move(start), std::move(end));
}

void MainCameraController::StartFBXAnim() {
    // A second start during a clip would save the zeroed local pose as the original, and
    // StopFBXAnim could no longer restore the camera.
    if (isPlayingFBXAnim || !mainCamera) return;
    isPlayingFBXAnim = true;
    if (camera2D) camera2D->enabled(false);
    if (clipPlayer) clipPlayer->enabled(true);
    if (animator) animator->enabled(true);
    auto camera = mainCamera->transform();
    fbxAnimOriginPos = camera->localPosition();
    fbxAnimOriginRotation = camera->localRotation();
    // The world pose is read before the rig moves, since a camera under the rig is carried along.
    // The rig then takes this pose and the camera's local pose becomes zero, so the picture stays
    // still: with the rig at the origin and the camera at local (3, 10, -8), the rig ends at (3,
    // 10, -8) and the camera at local zero.
    eng::Vec3 position = camera->position();
    eng::Quat rotation = camera->rotation();
    transform()->position(position);
    transform()->rotation(rotation);
    camera->localPosition({});
    camera->localRotation(eng::Quat());
}

void MainCameraController::StopFBXAnim() {
    // Without a matching start the saved pose is stale or still at its defaults, so nothing may be
    // written back.
    if (!isPlayingFBXAnim) return;
    isPlayingFBXAnim = false;
    // Restores the wish held in isCameraFollow instead of always enabling, so a rig whose follow
    // was switched off stays that way after a clip.
    if (camera2D) camera2D->enabled(isCameraFollow);
    if (clipPlayer) clipPlayer->enabled(false);
    if (animator) animator->enabled(false);
    // The rig goes to the world origin, not to a remembered pose. The saved local pose gives the
    // old view only if the rig rested there before the clip.
    transform()->position({});
    transform()->rotation(eng::Quat());
    if (mainCamera) {
        mainCamera->transform()->localPosition(fbxAnimOriginPos);
        mainCamera->transform()->localRotation(fbxAnimOriginRotation);
    }
}

void MainCameraController::StartEnterBattleSpeedBlur() {
    if (!cameraSpeedBlur) return;
    SetPostProcessBlurEnabled(true);
    cameraSpeedBlur->StartEnterBattle();
}

void MainCameraController::StopSpeedBlur() {
    if (cameraSpeedBlur) cameraSpeedBlur->StopSpeedBlur();
}

void MainCameraController::Update() {
    if (gestureScaleEnable) GestureZoom();
}

void MainCameraController::GestureZoom() {
    if (eng::Input::isMobile()) {
        if (eng::Input::touchCount() != 2) return;
        eng::Touch a = eng::Input::GetTouch(0), b = eng::Input::GetTouch(1);
        if (IsTouchHoverUGUI(a.fingerId) || IsTouchHoverUGUI(b.fingerId)) return;
        if (a.phase != eng::TouchPhase::Moved && b.phase != eng::TouchPhase::Moved) return;
        eng::Vec2 now = a.position - b.position;
        // Subtracting each finger's last movement rebuilds the previous distance, so no state is
        // kept between frames.
        eng::Vec2 before = (a.position - a.deltaPosition) - (b.position - b.deltaPosition);
        float was = eng::Vec2::Dot(before, before);
        // Two fingers that were on the same point would cause a division by zero below.
        if (was <= 0) return;
        // Both lengths are squared, which saves the roots: growing from 200 to 206 pixels gives
        // 1.0609 and zooms, while 204 gives 1.0404 and does nothing. A pinch must therefore change
        // by about 2.5% within one frame.
        float ratio = eng::Vec2::Dot(now, now) / was;
        // A pinch is no walk: the finger that held the move stick lets go of it.
        if (ratio > kPinchOut) {
            PLAYER::DisableJoystick();
            SetCommonNearCamera(kGestureTime);
        } else if (ratio < kPinchIn) {
            PLAYER::DisableJoystick();
            SetCommonBackCamera(kGestureTime);
        }
        return;
    }
    float wheel = eng::Input::GetAxis("Mouse ScrollWheel");
    if (wheel > 0)
        SetCommonNearCamera(kGestureTime);
    else if (wheel < 0)
        SetCommonBackCamera(kGestureTime);
}

void MainCameraController::LateUpdate() {
    if (!isCameraFollow) return;
    if (isPlayingFBXAnim) {
        UpdateMainUICameraRef();
        return;
    }
    if (mainCamera && mTargetTransform) {
        auto camera = mainCamera->transform();
        eng::Vec3 target = mTargetTransform->position();
        eng::Vec3 position = camera->position();
        // Only the height is set here; x and z are left to the 2D follow. A target at height 2
        // with an offset of 10 puts the camera at 12.
        camera->position({position.x, target.y + cameraPosOffset.y, position.z});
        // If the follow knows the target, it gets the ground-plane offset, x and z packed into a
        // Vec2. Without an entry the camera is placed rigidly at the full offset.
        eng::CameraTarget *entry = camera2D ? camera2D->GetCameraTarget(mTargetTransform) : nullptr;
        if (entry)
            entry->TargetOffset = eng::Vec2(cameraPosOffset.x, cameraPosOffset.z);
        else
            camera->position(target + cameraPosOffset);
        camera->localEulerAngles(cameraRatateOffset);
        UpdateMainUICameraRef();
    }
    // Runs even without a target, so a zoom does not depend on someone being followed.
    if (isMainCameraLerp) {
        transitionStartTime += eng::Time::deltaTime();
        // A duration of zero or less gives 2, which is clamped to 1 below: the field of view jumps
        // to destFov and the zoom ends in the same frame.
        float ratio = transitionTime > 0 ? transitionStartTime / transitionTime : 2.0f;
        SetMainCameraFOV(
            SimpleEasing::EasingFunctions::QuadInOut(srcFov, destFov, std::clamp(ratio, 0.0f, 1.0f), false));
        // The unclamped ratio is tested after the write, so the last value written is the end of
        // the curve. With 0.5 s and frames of 0.2 s the ratios are 0.4, 0.8 and 1.2; the third is
        // drawn as 1 and then stops the zoom.
        if (ratio > 1) isMainCameraLerp = false;
    }
}
