/*
 * Pushes a map's camera settings to the zone and battle cameras, each group only when its switch
 * is on.
 */
#include "world/map/map_camera_config.h"

#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"

namespace {
constexpr float kMillimetresPerUnit = 1000;
}

void MapCameraConfig::RefreshCameraConfig() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (!cameras) return;
    eng::Handle<MainCameraController> zone = cameras->zoneCamera;
    eng::Handle<BattleCameraController> battle = cameras->battleCamera;
    // The default focal length of 35 reaches the camera as 0.035.
    if (bokehConfigEnabled && zone)
        zone->SetBokehConfig(bokehAperture, bokehFocalLength / kMillimetresPerUnit);
    if (bgBlurConfigEnabled && battle) {
        battle->SetDefaultMapBgBlur(bgBlurRadius);
        if (Iteration > 0) battle->SetDefaultIteration(Iteration);
        if (RTDownScaling > 0) battle->SetDefaultRtDownScaling(RTDownScaling);
    }
    // Placed after the blur so that the battle camera is configured even without a zone camera.
    if (!zone) return;
    // Resetting in the other case keeps an earlier map's offset from carrying over.
    if (cameraOffsetConfigEnabled)
        zone->SetCameraOffset(cameraPosOffset, cameraRatateOffset);
    else
        zone->ResetDefaultCameraOffset();
}
