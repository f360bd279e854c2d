/*
 * Copies the main camera's position to the fog in each Update through the handle that
 * ResetMainCamera binds; while that handle is empty the fog stays where it is.
 */
#include "world/effects/bg_fog_effect.h"

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

void BgFogEffect::ResetMainCamera() {
    auto controller = CameraController::Inst();
    auto current = controller ? controller->CurCamera() : eng::Handle<BaseCamera>();
    mainCamera = current ? current->mainCamera : eng::Handle<eng::Camera>();
}

void BgFogEffect::Update() {
    if (mainCamera) transform()->position(mainCamera->transform()->position());
}
