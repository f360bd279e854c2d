/*
 * Passes the material on at each enabling, and does nothing if the material, controller or camera
 * is missing.
 */
#include "world/map/map_camera_opa_controller.h"

#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

void MapCameraOpaController::OnEnable() {
    if (!opa) return;
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (eng::Handle<BaseCamera> camera = cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>())
        camera->SetCameraOpa(opa);
}
