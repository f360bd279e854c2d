/*
 * Switches between the zone rig, the battle rig and no rig, and manages the render texture that
 * links the current rig to the UI's raw image. Choosing a rig turns the other one off and hands
 * over the texture if one exists. A resolution event replaces the texture: the old one is detached
 * from its users and released, then a new one is made and passed to the image, the current rig and
 * the overlay. Device table rows can veto a graphics feature.
 */
#include "world/cameras/camera_controller.h"

#include <fmt/format.h>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/device/device.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "ui/ugui_root.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/main_camera_controller.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/world_ports.h"

namespace {

constexpr const char *kDeviceTable = "LowCompatibilityDevices";
constexpr const char *kDeviceNameSetting = "graphics.deviceName";

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

void ShowRawImage(bool show) {
    if (eng::Handle<UGUIRoot> root = UGUIRoot::Inst()) root->SetCameraRawImageActive(show);
}

}  // namespace

// A missing row counts as permission, so the table needs to list only devices that lack something.
bool CameraController::DeviceAllows(const std::string &column) {
    auto row = DataProperty::DataListManager::Inst().GetData(kDeviceTable, graphicsDeviceName);
    return !row || row->GetBoolean(column);
}

eng::Handle<BaseCamera> CameraController::Current() {
    eng::Handle<CameraController> cameras = Inst();
    return cameras ? cameras->curCamera : eng::Handle<BaseCamera>();
}

eng::Handle<MainCameraController> CameraController::Zone() {
    eng::Handle<CameraController> cameras = Inst();
    return cameras ? cameras->zoneCamera : eng::Handle<MainCameraController>();
}

eng::Handle<eng::Camera> CameraController::CurrentMainCamera() {
    eng::Handle<BaseCamera> current = Current();
    return current ? current->mainCamera : eng::Handle<eng::Camera>();
}

void CameraController::InitAwake() {
    // DeviceAllows uses this name as its row key, so its answers depend on the name being read
    // first. Without the setting the name keeps its earlier value.
    if (auto name = eng::GetDevice().Setting(kDeviceNameSetting)) graphicsDeviceName = *name;
    // The screen never sleeps; the engine has no sleep timer, so nothing is to be told.
    for (eng::Handle<eng::Object> rig : {zoneCamera ? zoneCamera->object() : eng::Handle<eng::Object>(),
                                         battleCamera ? battleCamera->object() : eng::Handle<eng::Object>()})
        if (rig) eng::Object::KeepAcrossLoads(rig->transform()->root()->object());
}

// The game starts with both rigs off until one is chosen.
void CameraController::Start() { NoCameraMode(); }

void CameraController::OnEnable() {
    EventManager::AddListener(
        EventConst::SCENE_CAMERA_RESOLUTION_REFRESH,
        eng::Callback<void(const eng::Value &)>::Method(this, &CameraController::OnResolutionRefresh));
}

void CameraController::OnDisable() {
    EventManager::RemoveListener(
        EventConst::SCENE_CAMERA_RESOLUTION_REFRESH,
        eng::Callback<void(const eng::Value &)>::Method(this, &CameraController::OnResolutionRefresh));
}

void CameraController::OnDestroy() { DestroyCameraTexture(); }

void CameraController::OnResolutionRefresh(const eng::Value &) { RebuildCameraTexture(); }

// Users let go of the texture before it is released, so none is left drawing into or showing a
// released target. Both rigs are told, not just the current one, because a rig that was switched
// off may still hold it. Without a texture there is nothing to detach.
void CameraController::DestroyCameraTexture() {
    if (!cameraTexture_) return;
    if (eng::Handle<OpaCameraController> overlay = OpaCameraController::Inst())
        overlay->RemoveCameraTexture();
    if (battleCamera) battleCamera->RemoveCameraTexture();
    if (zoneCamera) zoneCamera->RemoveCameraTexture();
    if (cameraRawImage) cameraRawImage->texture(nullptr, eng::Vec2());
    cameraTexture_->Release();
    cameraTexture_.reset();
}

void CameraController::RebuildCameraTexture() {
    DestroyCameraTexture();
    // The size is read again on each rebuild, since the event's value is ignored.
    int width = WorldPorts::Shell().MapTextureWidth();
    int height = WorldPorts::Shell().MapTextureHeight();
    cameraTexture_ = std::make_shared<eng::RenderTexture>(width, height, 1);
    cameraTexture_->set_name(fmt::format("{} {}", width, height));
    if (cameraRawImage) cameraRawImage->texture(cameraTexture_, eng::Vec2(float(width), float(height)));
    // Only the current rig gets the new texture; the other receives it from UseRig when it is
    // chosen.
    if (curCamera) curCamera->SetCameraTexture(cameraTexture_);
    // Comes last, when cameraTexture_ already holds the new texture.
    if (eng::Handle<OpaCameraController> overlay = OpaCameraController::Inst()) overlay->InitCameraTexture();
}

void CameraController::RefreshCurCameraTexture() {
    // Passes on a null texture if none has been built yet, unlike UseRig, which skips the call.
    if (curCamera) curCamera->SetCameraTexture(cameraTexture_);
}

void CameraController::NoCameraMode() {
    if (battleCamera) battleCamera->SetActiveCameras(false);
    if (zoneCamera) zoneCamera->SetActiveCameras(false);
    // Cleared so that a later rebuild hands its texture to no rig. The texture itself is kept for
    // the next rig chosen.
    curCamera = {};
    ShowRawImage(false);
}

void CameraController::UsePVECamera() { UseRig(zoneCamera, battleCamera); }

void CameraController::UsePVPCamera() { UseRig(battleCamera, zoneCamera); }

// The old rig goes off before the new one comes on, so the two are not active together. A null
// current rig is accepted: it leaves no rig current but still shows the raw image.
void CameraController::UseRig(eng::Handle<BaseCamera> current, eng::Handle<BaseCamera> other) {
    curCamera = current;
    if (other) other->SetActiveCameras(false);
    if (current) current->SetActiveCameras(true);
    // Until the first resolution refresh there is no texture and the rig draws to the screen.
    if (current && cameraTexture_) current->SetCameraTexture(cameraTexture_);
    ShowRawImage(true);
}

void CameraController::IsShowCameraRawImage(bool show) {
    // Toggles the image component directly, whereas choosing a rig or none goes through the UI
    // root.
    if (cameraRawImage) cameraRawImage->enabled(show);
}

void CameraController::CullingMaskHidenEffect(bool hide) {
    if (zoneCamera) zoneCamera->CullingMaskHidenEffect(hide);
    if (battleCamera) battleCamera->CullingMaskHidenEffect(hide);
}

void CameraController::UseCameraMSAA(bool enable) {
    // The table can only turn the request off; a device that allows MSAA still gets none when the
    // caller passes false.
    if (!DeviceAllows("IsUseMSAA")) enable = false;
    if (zoneCamera) zoneCamera->SetCameraMSAA(enable);
    if (battleCamera) battleCamera->SetCameraMSAA(enable);
}
