/*
 * Keeps the offsets that place a camera and passes requests on to the rig's parts: camera, follow
 * component, animation player, effects and overlay. The setters here only store offsets; a rig has
 * to apply them, as the battle rig does in its Update. Awake finds the parts, saves the starting
 * offsets as defaults and then calls the rig's own InitAwake. A missing part turns a request into
 * no action or a neutral result, so callers get no sign that it was dropped.
 */
#include "world/cameras/base_camera.h"

#include "core/settings/constants.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/render/camera.h"
#include "engine/render/screen_effects.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"
#include "world/camera_anim/camera_animation_ctrl.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/opa_camera_controller.h"

namespace {

/// The names the rig looks for at wake-up.
constexpr const char *kOverlayObject = "OpaCamera";
constexpr const char *kReferenceChild = "MainUICameraRef";
constexpr const char *kBloomType = "FastMobileBloom";

}  // namespace

void BaseCamera::Awake() {
    if (auto overlay = eng::Object::Find(kOverlayObject))
        opaCtrl = overlay->GetComponent<OpaCameraController>();
    if (mainCamera) {
        bokehComponent = mainCamera->GetComponent<eng::DepthOfFieldEffect>();
        eng::Handle<eng::Component> found = mainCamera->object()->GetComponent(kBloomType);
        // The component is fetched by type name, so the cast checks that it really is a Behaviour.
        // If it is absent or of another kind, bloom ends up empty and SetBloomIsEnabled does
        // nothing.
        bloom = eng::Handle<eng::Behaviour>(dynamic_cast<eng::Behaviour *>(found.Get()));
    }
    if (auto child = transform()->Find(kReferenceChild)) mainUICameraRef = child->GetComponent<eng::Camera>();
    cameraAnimCtrl = GetComponent<CameraAnim::CameraAnimationCtrl>();
    if (cameraAnimCtrl) cameraAnimCtrl->cameraCtrl = eng::Handle<BaseCamera>(this);
    // This only switches the effect off; on an allowed device its enabled state stays as it was
    // set up.
    if (bokehComponent && !CameraController::DeviceAllows("IsUseBokeh")) bokehComponent->enabled(false);
    // Saved before InitAwake, so offsets that a rig changes there do not become the defaults.
    InitDefaultCameraOffset();
    InitAwake();
}

// Does not touch the follow component; a rig that follows a target calls FollowTarget from its
// override.
void BaseCamera::Init(eng::Handle<eng::Transform> target) {
    UpdateCameraCullDist();
    if (bokehComponent) bokehComponent->focusTarget = target;
}

void BaseCamera::FollowTarget(eng::Handle<eng::Transform> target) {
    // The qualified call avoids virtual dispatch. The battle rig's Init calls FollowTarget, so a
    // plain Init here would recurse without end.
    BaseCamera::Init(target);
    // The old target must leave before the field is overwritten, since the field is the only
    // record of it here. Following the same target again removes and re-adds it, and a null target
    // just ends the following.
    if (camera2D && mTargetTransform) camera2D->RemoveCameraTarget(mTargetTransform, 0);
    mTargetTransform = target;
    if (camera2D && target)
        camera2D->AddCameraTarget(target, 1, 1, 0, eng::Vec2(cameraPosOffset.x, cameraPosOffset.z));
}

// Calling this again later makes the offsets of that moment the new defaults.
void BaseCamera::InitDefaultCameraOffset() {
    cameraOriginPosOffset = cameraPosOffset;
    cameraOriginRatateOffset = cameraRatateOffset;
}

void BaseCamera::ResetDefaultCameraOffset() {
    cameraPosOffset = cameraOriginPosOffset;
    cameraRatateOffset = cameraOriginRatateOffset;
}

void BaseCamera::ResetCameraState() {
    // Stopped first, so that the animation's next step cannot overwrite the defaults.
    StopCameraAnim();
    ResetDefaultCameraOffset();
}

void BaseCamera::SetCameraOffset(float posX, float posY, float posZ, float rotX, float rotY, float rotZ) {
    cameraPosOffset = {posX, posY, posZ};
    cameraRatateOffset = {rotX, rotY, rotZ};
}

// Leaves the rotation offset as it is.
void BaseCamera::SetCameraOffset(float posX, float posY, float posZ) { cameraPosOffset = {posX, posY, posZ}; }

void BaseCamera::SetCameraOffset(eng::Vec3 posOffset, eng::Vec3 rotateOffset) {
    cameraPosOffset = posOffset;
    cameraRatateOffset = rotateOffset;
}

void BaseCamera::SetCameraRotateOffset(float rotX, float rotY, float rotZ) {
    cameraRatateOffset = {rotX, rotY, rotZ};
}

void BaseCamera::UpdateCameraCullDist() {
    if (mainCamera) mainCamera->layerCullDistances(mainCamera->layerCullDistances());
}

void BaseCamera::PlayCameraAnim(const std::string &animName, bool isTurn, eng::Callback<void()> endCallback) {
    // With no player the end callback is not called either, so a caller must not depend on it to
    // continue. The other overloads behave the same way.
    if (!cameraAnimCtrl) return;
    std::function<void()> end;
    // An empty callback is passed on as an empty function; wrapping it would make it look set to
    // the player.
    if (endCallback) end = [endCallback] { endCallback(); };
    cameraAnimCtrl->Play(animName, isTurn, std::move(end));
}

void BaseCamera::PlayCameraAnim(std::shared_ptr<CameraAnim::CameraAnimationData> anim, bool isTurn,
                                std::function<void()> endCallback) {
    if (cameraAnimCtrl) cameraAnimCtrl->Play(std::move(anim), isTurn, std::move(endCallback));
}

std::shared_ptr<CameraAnim::SkillCameraAnimationData> BaseCamera::GetSkillAnim(const std::string &path) {
    return cameraAnimCtrl ? cameraAnimCtrl->GetSkillAnim(path) : nullptr;
}

// The method shares its name with a type, so inside this class the type has to be written with its
// CameraAnim qualifier.
void BaseCamera::SkillCameraAnimationData(std::shared_ptr<CameraAnim::SkillCameraAnimationData> anim,
                                          bool isTurn, std::function<void()> endCallback) {
    if (cameraAnimCtrl) cameraAnimCtrl->Play(std::move(anim), isTurn, std::move(endCallback));
}

void BaseCamera::StopCameraAnim() {
    if (cameraAnimCtrl) cameraAnimCtrl->StopAnim();
}

bool BaseCamera::IsCurAnim(const std::string &name) {
    return cameraAnimCtrl && cameraAnimCtrl->IsCurAnim(name);
}

void BaseCamera::ProcessCameraAnim(float deltaTime) {
    if (cameraAnimCtrl) cameraAnimCtrl->Process(deltaTime);
}

void BaseCamera::SetMainCameraFOV(float fov) {
    if (mainCamera) mainCamera->fieldOfView = fov;
}

// Zero stands for a missing main camera; a shake started then captures 0 as its original field of
// view.
float BaseCamera::GetMainCameraFOV() const { return mainCamera ? mainCamera->fieldOfView : 0; }

eng::Quat BaseCamera::GetMainCameraRefRotation() const {
    return mainUICameraRef ? mainUICameraRef->transform()->localRotation() : eng::Quat();
}

void BaseCamera::SetActiveCameras(bool active) { object()->SetActive(active); }

void BaseCamera::SetCameraOpa(std::shared_ptr<eng::Material> material) {
    if (opaCtrl) opaCtrl->SetOpaMaterial(std::move(material));
}

void BaseCamera::CullingMaskHidenEffect(bool hide) {
    if (!mainCamera) return;
    int mask = mainCamera->cullingMask;
    // The flag is inverted because MaskWithLayer takes true to mean that the layer is drawn.
    mask = MaskWithLayer(mask, CameraLayer::ACTOR_EFFECT_LAYER(), !hide);
    mask = MaskWithLayer(mask, CameraLayer::SCENE_EFFECT_LAYER(), !hide);
    mainCamera->cullingMask = mask;
}

void BaseCamera::SetCameraMSAA(bool enable) {
    if (mainCamera) mainCamera->allowMSAA = enable;
}

void BaseCamera::IsEnabledNumericBoundaries(bool enabled) {
    if (!numericBoundariesCamera) {
        // The component is created on the first enable only. Disabling before that has nothing to
        // switch off, and later calls toggle the same component.
        if (!enabled || !camera2D) return;
        numericBoundariesCamera = camera2D->object()->AddComponent<eng::CameraNumericBoundaries>();
    }
    numericBoundariesCamera->enabled(enabled);
}

void BaseCamera::SetNumericBoundaries(const std::map<std::string, NumericBoundariesCameraData> &map) {
    // Values passed before the component exists are not remembered, so enable the boundaries
    // first.
    if (!numericBoundariesCamera) return;
    auto &bounds = *numericBoundariesCamera;
    // The references point into the component, so writing through a row changes the boundary
    // itself.
    struct Side {
        const char *key;
        bool &use;
        float &value;
    };
    // "bottm" is the key the backdrop scenes pass.
    const Side sides[] = {{"top", bounds.UseTopBoundary, bounds.TopBoundary},
                          {"bottm", bounds.UseBottomBoundary, bounds.BottomBoundary},
                          {"left", bounds.UseLeftBoundary, bounds.LeftBoundary},
                          {"right", bounds.UseRightBoundary, bounds.RightBoundary}};
    for (const Side &side : sides) {
        auto found = map.find(side.key);
        // A side whose key is absent keeps its settings. A map holding only "left" with true and
        // -5 sets the left boundary to -5 and leaves the other three alone.
        if (found == map.end()) continue;
        side.use = found->second.isUse;
        side.value = found->second.value;
    }
}

void BaseCamera::UpdateMainUICameraRef() {
    if (!mainUICameraRef || !mainCamera) return;
    mainUICameraRef->transform()->position(mainCamera->transform()->position());
    // Position is copied in world space but angles in local space, so the two cameras face the
    // same way only if their parents are rotated alike.
    mainUICameraRef->transform()->localEulerAngles(mainCamera->transform()->localEulerAngles());
    mainUICameraRef->fieldOfView = mainCamera->fieldOfView;
}

void BaseCamera::SetCameraTexture(std::shared_ptr<eng::RenderTexture> texture) {
    if (mainCamera) mainCamera->targetTexture(std::move(texture));
}

void BaseCamera::RemoveCameraTexture() {
    if (mainCamera) mainCamera->targetTexture(nullptr);
}

// Because mTargetTransform stays set, a lookup by it can find no entry afterwards; the battle
// rig's Update checks for that.
void BaseCamera::RemoveCameraTargetTransform() {
    if (camera2D && mTargetTransform) camera2D->RemoveCameraTarget(mTargetTransform, 0);
}

void BaseCamera::SetBloomIsEnabled(bool enabled) {
    if (bloom) bloom->enabled(enabled);
}

// Device support is not checked again here, so true turns the effect on even after Awake has
// switched it off.
void BaseCamera::SetBokehIsEnabled(bool enabled) {
    if (bokehComponent) bokehComponent->enabled(enabled);
}

int BaseCamera::MaskWithLayer(int mask, int layer, bool on) {
    // Shifting a 32-bit int by a negative amount or by 32 and more is undefined, hence the range
    // check.
    if (layer < 0 || layer > 31) return mask;
    int bit = 1 << layer;
    // With mask 5 (binary 101), switching layer 1 on gives 7 and switching layer 2 off gives 1.
    // Repeating either call changes nothing more.
    return on ? (mask | bit) : (mask & ~bit);
}
