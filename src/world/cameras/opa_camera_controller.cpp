#include "world/cameras/opa_camera_controller.h"

#include "engine/core/error.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "world/cameras/camera_controller.h"

void OpaCameraController::SetOpaMaterial(std::shared_ptr<eng::Material>) {
    eng::NotBuilt("OpaCameraController::SetOpaMaterial");
}

void OpaCameraController::InitCameraTexture() {
    eng::Handle<CameraController> controller = CameraController::Inst();
    cameraTexture = controller ? controller->CameraTexture() : nullptr;
    if (auto camera = GetComponent<eng::Camera>()) camera->targetTexture(cameraTexture);
}

void OpaCameraController::RemoveCameraTexture() {
    cameraTexture = nullptr;
    if (auto camera = GetComponent<eng::Camera>()) camera->targetTexture(nullptr);
}
