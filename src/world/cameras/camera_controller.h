#pragma once
/// The owner of the zone and battle camera rigs: it decides which rig is current (none,
/// zone or battle), keeps the one render texture the current rig draws into, and shows
/// that texture on a raw image of the UI under the panels. The controller, both rigs and
/// the image are placed together in the start-up scene.
/// Built from: camera base and camera controller.

#include <memory>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

#include "engine/render/texture.h"
#include "engine/ui/image.h"
class BaseCamera;
class BattleCameraController;
class MainCameraController;

class REFLECTED CameraController : public core::Singleton<CameraController> {
public:
    HIDDEN eng::Handle<BaseCamera> curCamera;
    eng::Handle<MainCameraController> zoneCamera;
    eng::Handle<BattleCameraController> battleCamera;
    eng::Handle<eng::RawImage> cameraRawImage;
    /// The graphics device's name, the row key of `LowCompatibilityDevices`; read from the
    /// device setting "graphics.deviceName" when the controller wakes.
    HIDDEN static inline std::string graphicsDeviceName;

    PROPERTY eng::Handle<BaseCamera> CurCamera() const { return curCamera; }
    PROPERTY eng::Handle<MainCameraController> ZoneCamera() const { return zoneCamera; }
    PROPERTY eng::Handle<BattleCameraController> BattleCamera() const { return battleCamera; }
    PROPERTY std::shared_ptr<eng::RenderTexture> CameraTexture() const { return cameraTexture_; }

    /// The current rig, the zone rig and the current rig's main camera of the one
    /// controller; none without it.
    HIDDEN static eng::Handle<BaseCamera> Current();
    HIDDEN static eng::Handle<MainCameraController> Zone();
    HIDDEN static eng::Handle<eng::Camera> CurrentMainCamera();

    void InitAwake() override;
    /// Both rigs off, no current rig, the raw image hidden.
    void NoCameraMode();
    /// The zone rig becomes current and draws into the shared texture.
    void UsePVECamera();
    /// The battle rig becomes current and draws into the shared texture.
    void UsePVPCamera();
    void IsShowCameraRawImage(bool show);
    void CullingMaskHidenEffect(bool hide);
    /// MSAA on both rigs, unless the graphics device is listed without it.
    void UseCameraMSAA(bool enable);
    void UseCameraHDR(bool enable) { (void)enable; }
    void UseMapBgBlur(bool enable) { (void)enable; }
    void UsePostProcessLayer(bool enable) { (void)enable; }
    /// Hands the shared texture to the current rig again.
    void RefreshCurCameraTexture();
    /// The boolean column of the graphics device's `LowCompatibilityDevices` row; true for
    /// a device without a row.
    HIDDEN static bool DeviceAllows(const std::string &column);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// "SCENE_CAMERA_RESOLUTION_REFRESH": a new texture at the map texture size.
    void OnResolutionRefresh(const eng::Value &);
    void RebuildCameraTexture();
    /// Makes one rig current and switches the other off.
    void UseRig(eng::Handle<BaseCamera> current, eng::Handle<BaseCamera> other);
    void DestroyCameraTexture();

    std::shared_ptr<eng::RenderTexture> cameraTexture_;
};
