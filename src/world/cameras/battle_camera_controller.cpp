/*
 * Places the battle camera each frame from the offsets that BaseCamera stores, so shakes and other
 * changes to those offsets show up without anyone moving the camera directly. The follow component
 * handles ground position, while this code sets height and angles. Shake, speed blur and backdrop
 * blur calls are passed to parts looked up once in InitAwake, and are dropped when the part is
 * missing. Everything here relies on BaseCamera's Awake having run first.
 */
#include "world/cameras/battle_camera_controller.h"

#include <cmath>

#include "actors/actor_shader_manager_base.h"
#include "engine/animation/tween.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"
#include "resources/loader/res_manager.h"
#include "world/camera_anim/shake_camera.h"
#include "world/cameras/camera_blur.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/cameras/post_processing.h"

namespace {

// This path starts at the rig's root; the volume named below is searched for under the main camera
// instead.
constexpr const char *kBackgroundCamera = "Main Camera/Main Camera_BG";
constexpr const char *kBackgroundVolume = "PostProcessing_BG";
constexpr const char *kEntryEffect = "Effect/Eff_Prefab/Eff_Common/Eff_Common_Ruchang_Main Camera";
constexpr float kEntryEffectLife = 2;
constexpr float kSlideTime = 0.1f;
// Ground distances shorter than this count as having no direction.
constexpr float kNoDirection = 1e-5f;

}  // namespace

// Points into the volume's own settings, so writes take effect there directly; callers must handle
// null.
DualKawaseBlurSetting *BattleCameraController::blurSettings() const {
    return bgVolume_ ? &bgVolume_->dualKawaseBlur : nullptr;
}

void BattleCameraController::InitAwake() {
    // The overlay found on "OpaCamera" at wake-up; none is made when the scene has none.
    if (opaCtrl) {
        opaCtrl->UpdateOpaSize();
        opaCtrl->UpdateOpaMaterial();
    }
    shakeCamera = GetComponent<CameraAnim::ShakeCamera>();
    cameraSpeedBlur = GetComponent<CameraSpeedBlur>();
    if (auto bg = transform()->Find(kBackgroundCamera)) mainBgCamera = bg->GetComponent<eng::Camera>();
    if (mainCamera) {
        // Applied at once so that the angles are right before the first Update.
        mainCamera->transform()->localEulerAngles(cameraRatateOffset);
        if (auto volume = mainCamera->transform()->Find(kBackgroundVolume))
            bgVolume_ = volume->GetComponent<PostProcessVolume>();
    }
}

void BattleCameraController::Init(eng::Handle<eng::Transform> target) {
    FollowTarget(target);
    // One flag shared through the class, so binding a target on this rig changes it for all users
    // of that flag.
    ActorShaderManagerBase::isUpdateRenderForward = false;
}

void BattleCameraController::SetActiveCameras(bool active) {
    object()->SetActive(active);
    if (mainCamera) mainCamera->enabled(active);
    // The overlay is found by name in the scene and need not sit under this rig, so switching the
    // rig's object may not reach it.
    if (opaCtrl) opaCtrl->SetActive(active);
}

void BattleCameraController::SetCameraTexture(std::shared_ptr<eng::RenderTexture> texture) {
    // Passed by copy, not moved, because the backdrop camera needs the same texture on the next
    // line.
    if (mainCamera) mainCamera->targetTexture(texture);
    if (mainBgCamera) mainBgCamera->targetTexture(texture);
}

void BattleCameraController::RemoveCameraTexture() {
    if (mainCamera) mainCamera->targetTexture(nullptr);
    if (mainBgCamera) mainBgCamera->targetTexture(nullptr);
}

void BattleCameraController::Slide(float x) {
    eng::Vec3 position = transform()->position();
    // A slide still running is stopped first, or two tweens would pull the rig to different
    // places. Closing the panel when the rig has reached 0.4 on its way to 1 slides it from 0.4
    // back to 0.
    eng::Tweens::KillTarget(transform());
    eng::Tweens::Move(transform(), {x, position.y, position.z}, kSlideTime)
        ->SetEase(eng::Ease::OutQuart)
        ->SetUpdate(true);
}

void BattleCameraController::OnOpenActorInfo(bool isPlayer) { Slide(isPlayer ? 1.0f : -1.0f); }

void BattleCameraController::OnCloseActorInfo() { Slide(0); }

void BattleCameraController::StartShakeCamera(std::shared_ptr<CameraAnim::ShakeBaseData> shakeData) {
    if (shakeCamera) shakeCamera->CameraShake(std::move(shakeData));
}

void BattleCameraController::StopShakeCamera() {
    // Takes the same path as the stop event; the handler ignores its parameter, so an empty value
    // is enough.
    if (shakeCamera) shakeCamera->OnCameraShakeStop(eng::Value());
}

void BattleCameraController::SetDefaultMapBgBlur(float radius) {
    if (DualKawaseBlurSetting *blur = blurSettings()) {
        blur->blurRadius = radius;
        // Stored only when the volume took the radius, so the remembered default is one that was
        // really applied.
        defaultMapBgBlur_ = radius;
    }
}

void BattleCameraController::SetDefaultIteration(int iteration) {
    if (DualKawaseBlurSetting *blur = blurSettings()) blur->iteration = iteration;
}

void BattleCameraController::SetDefaultRtDownScaling(float scaling) {
    if (DualKawaseBlurSetting *blur = blurSettings()) blur->rtDownScaling = scaling;
}

// Leaves defaultMapBgBlur_ alone, so the default survives temporary changes.
void BattleCameraController::SetMapBgBlur(float radius) {
    if (DualKawaseBlurSetting *blur = blurSettings()) blur->blurRadius = radius;
}

float BattleCameraController::GetMapBgBlur() const {
    DualKawaseBlurSetting *blur = blurSettings();
    // A result of 0 can mean either no blur or no volume.
    return blur ? blur->blurRadius : 0;
}

void BattleCameraController::StartEnterBattleSpeedBlur() {
    // Without the speed blur component the entry effect is skipped as well.
    if (!cameraSpeedBlur) return;
    cameraSpeedBlur->StartEnterBattle();
    if (!mainCamera) return;
    if (eng::Handle<eng::Object> effect = OBJ::CreateObject(kEntryEffect, mainCamera->transform(), true))
        eng::Object::Destroy(effect, kEntryEffectLife);
}

void BattleCameraController::StopSpeedBlur() {
    if (cameraSpeedBlur) cameraSpeedBlur->StopSpeedBlur();
}

void BattleCameraController::SetCameraCullingMask(bool select, int layer) {
    if (mainCamera) mainCamera->cullingMask = MaskWithLayer(mainCamera->cullingMask, layer, select);
}

// Height is ignored. From the origin, a target at x 1, z 1 gives 45 degrees and one at x -1, z 0
// gives -90; the factor turns radians into degrees.
float BattleCameraController::CalcAngle(eng::Vec3 from, eng::Vec3 to) {
    float x = to.x - from.x, z = to.z - from.z;
    if (std::sqrt(x * x + z * z) < kNoDirection) return 0;
    // atan2 of the sideways part over the forward part: 0 straight ahead, positive to +x.
    return std::atan2(x, z) * 57.29578f;
}

void BattleCameraController::Update() {
    if (!mainCamera) return;
    if (mTargetTransform && camera2D)
        if (eng::CameraTarget *entry = camera2D->GetCameraTarget(mTargetTransform))
            entry->TargetOffset = eng::Vec2(cameraPosOffset.x, cameraPosOffset.z);
    auto camera = mainCamera->transform();
    // Read back so that x and z stay where the follow component put them.
    eng::Vec3 position = camera->position();
    // The battle height is absolute, not relative to the target.
    camera->position({position.x, cameraPosOffset.y, position.z});
    camera->localEulerAngles(cameraRatateOffset);
    // Comes last so that the reference camera copies this frame's height and angles.
    UpdateMainUICameraRef();
}

void BattleCameraController::PlaceNow() {
    // The order matters: Update puts the current offset into the target's entry, which centring
    // then uses. Centring can move the camera, so the reference camera is copied a second time.
    Update();
    if (camera2D) camera2D->CenterOnTargets();
    UpdateMainUICameraRef();
}

void BattleCameraController::LateUpdate() {
    // Repeats the material refresh from InitAwake every frame; the overlay's size is not refreshed
    // here.
    if (opaCtrl) opaCtrl->UpdateOpaMaterial();
}
