/*
 * Runs timed camera shakes that fade as their time runs out. Starting a record captures the
 * camera's offsets and field of view. Each update then works out a displacement and sends it
 * either straight to the camera or into a camera animation. ShakeCamera holds one record at a
 * time, steps it every frame and drops it once it has ended. InitCameraAnim must come before
 * CameraShake, which reads the camera that it stores.
 */
#include "world/camera_anim/shake_camera.h"

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/math/random.h"
#include "engine/time/time.h"
#include "world/camera_anim/camera_animation_data.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"

namespace CameraAnim {
namespace {

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

eng::Handle<BattleCameraController> BattleRig() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    return cameras ? cameras->BattleCamera() : eng::Handle<BattleCameraController>();
}

}  // namespace

void ShakeBaseData::Play() {}
void ShakeBaseData::Stop() {
    if (auto rig = BattleRig()) rig->StopShakeCamera();
}

// The camera is looked up once and kept for the whole shake, so a later change of current camera
// does not redirect a running one.
void ShakeBaseData::InitCameraAnim(CameraAnimationData *anim) {
    animData = anim;
    eng::Handle<CameraController> cameras = CameraController::Inst();
    baseCamera = cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>();
}

void ShakeBaseData::CameraShake(bool origin) {
    isOriginShake = origin;
    remindTime = duration;
    isInShake = true;
    // Without a camera the countdown still runs and ends; nothing is captured or displaced.
    if (!baseCamera) return;
    originalPos = baseCamera->cameraPosOffset;
    originalAngles = baseCamera->cameraRatateOffset;
    originalFOV = baseCamera->GetMainCameraFOV();
}

void ShakeBaseData::ShakeUpdate(float deltaTime) {
    if (!isInShake) return;
    // The test comes before the subtraction, so the end is noticed one update after time runs out.
    // With 0.01 left and a 0.03 step, remindTime becomes -0.02 and the shake completes on the next
    // call.
    if (remindTime < 0) {
        remindTime = 0;
        // The rest of the method still runs after completion, with k at 0. That last pass brings
        // the field of view back to originalFOV for animation shakes too, which ShakeCompleted
        // does not restore.
        ShakeCompleted();
    } else {
        remindTime -= deltaTime;
    }
    // A shake of no length is over: nothing is displaced.
    float share = duration > 0 ? remindTime / duration : 0;
    // With duration 2 and 1 left, share is 0.5 and k is 0.25. Squaring also keeps k positive on
    // the update where remindTime dips below zero.
    float k = share * share;
    float fovFactor = 0;
    Displace(k, fovFactor);
    if (!baseCamera) return;
    if (isOriginShake) {
        // Built from the captured values and not from the current offsets, so displacements do not
        // pile up from frame to frame.
        baseCamera->SetCameraOffset(originalPos + shakePos, originalAngles + shakeAngle);
    } else if (animData) {
        animData->AddCurCameraPosOffset(shakePos.x, shakePos.y, shakePos.z);
        animData->AddCurCameraRotateOffset(shakeAngle.x, shakeAngle.y, shakeAngle.z);
    }
    baseCamera->SetMainCameraFOV(originalFOV + maxOffsetFOV * fovFactor);
}

// The isInShake test makes a repeated call harmless to the camera: the captured values are written
// back once per start.
void ShakeBaseData::ShakeCompleted() {
    if (!isInShake) return;
    isInShake = false;
    if (!isOriginShake || !baseCamera) return;
    baseCamera->SetMainCameraFOV(originalFOV);
    baseCamera->SetCameraOffset(originalPos, originalAngles);
}

// The copy has its own countdown and captured values, so the authored record is not changed by the
// preview.
void FixedShakeData::Play() {
    if (auto rig = BattleRig()) rig->StartShakeCamera(std::make_shared<FixedShakeData>(*this));
}

void RandomShakeData::Play() {
    if (auto rig = BattleRig()) rig->StartShakeCamera(std::make_shared<RandomShakeData>(*this));
}

void FixedShakeData::Displace(float k, float &fovFactor) {
    shakePos = maxPosOffset * k;
    shakeAngle = maxAngleOffset * k;
    fovFactor = k;
}

// Draws seven new factors on each update: three for position, three for angles, one for the field
// of view. Each lies between -1 and 1, so k times the maximum bounds the jolt in both directions.
void RandomShakeData::Displace(float k, float &fovFactor) {
    float r[7];
    for (float &value : r) value = eng::Random::Range(-1.0f, 1.0f);
    shakePos = {maxPosOffset.x * k * r[0], maxPosOffset.y * k * r[1], maxPosOffset.z * k * r[2]};
    shakeAngle = {maxAngleOffset.x * k * r[3], maxAngleOffset.y * k * r[4], maxAngleOffset.z * k * r[5]};
    fovFactor = k * r[6];
}

void ShakeCamera::CameraShake(std::shared_ptr<ShakeBaseData> shakeData) {
    // A running shake is replaced without completing it.
    curShakeData = std::move(shakeData);
    // A null record therefore just clears the current shake.
    if (!curShakeData) return;
    curShakeData->InitCameraAnim(nullptr);
    curShakeData->CameraShake(true);
}

void ShakeCamera::ShakeCompleted() {
    if (!curShakeData) return;
    // Taken out of the field before it completes, so a nested or second call finds no current
    // shake.
    auto shake = std::move(curShakeData);
    curShakeData = nullptr;
    shake->ShakeCompleted();
}

void ShakeCamera::OnCameraShakeStop(const eng::Value &) { ShakeCompleted(); }

void ShakeCamera::Update() {
    if (!curShakeData) return;
    curShakeData->ShakeUpdate(eng::Time::deltaTime());
    // Tested again because the field may have been emptied while ShakeUpdate ran.
    if (curShakeData && curShakeData->IsEnd()) curShakeData = nullptr;
}

// Removal passes callbacks rebuilt from the same object and methods as the added ones, so both
// branches must use the same pair.
void ShakeCamera::Listen(bool on) {
    auto shake = eng::Callback<void(const eng::Value &)>::Method(this, &ShakeCamera::OnCameraShakeEvent);
    auto stop = eng::Callback<void(const eng::Value &)>::Method(this, &ShakeCamera::OnCameraShakeStop);
    if (on) {
        EventManager::AddListener(EventConst::CAMERA_SHAKE, shake);
        EventManager::AddListener(EventConst::CAMERA_SHAKE_STOP, stop);
    } else {
        EventManager::RemoveListener(EventConst::CAMERA_SHAKE, shake);
        EventManager::RemoveListener(EventConst::CAMERA_SHAKE_STOP, stop);
    }
}

void ShakeCamera::OnEnable() { Listen(true); }
void ShakeCamera::OnDisable() { Listen(false); }
void ShakeCamera::OnDestroy() { Listen(false); }

void ShakeCopyTool::CopyShakeConfig(const ShakeConfig &config) { copyShakeConfig = config; }

// Both records are rebuilt from their authored fields, so countdowns, captured values and camera
// links in the buffer do not reach the entry.
void ShakeCopyTool::PasteShakeConfig(ShakeConfig &config) {
    config.triggerTime = copyShakeConfig.triggerTime;
    config.shakeType = copyShakeConfig.shakeType;
    config.fixedShakeData = SetFixedShakeData(&copyShakeConfig.fixedShakeData);
    config.randomShakeData = SetRandomShakeData(&copyShakeConfig.randomShakeData);
}

namespace {
template <class T>
T CopyShake(const ShakeBaseData *source) {
    T shake;
    // A null source gives a default record of the requested type.
    if (!source) return shake;
    shake.duration = source->duration;
    shake.shakeType = source->shakeType;
    shake.maxPosOffset = source->maxPosOffset;
    shake.maxAngleOffset = source->maxAngleOffset;
    shake.maxOffsetFOV = source->maxOffsetFOV;
    return shake;
}
}  // namespace

FixedShakeData ShakeCopyTool::SetFixedShakeData(const ShakeBaseData *source) {
    return CopyShake<FixedShakeData>(source);
}
RandomShakeData ShakeCopyTool::SetRandomShakeData(const ShakeBaseData *source) {
    return CopyShake<RandomShakeData>(source);
}

}  // namespace CameraAnim
