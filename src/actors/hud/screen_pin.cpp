/*
 * Projects world points into the UI root container and moves floating numbers there.
 * PinFloatingNumber picks the camera, asks the ProjectionCache whether a new projection is needed,
 * projects through WorldToRootLocal and stores the pose it used. The cache compares values with
 * kSameVector as its tolerance, so the tests work on squared distances.
 */
#include "actors/hud/screen_pin.h"

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "ui/ugui_root.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

namespace hud {

eng::Handle<eng::Camera> ProjectingCamera() {
    auto controller = CameraController::Inst();
    if (!controller || !controller->curCamera) return {};
    return controller->curCamera->mainUICameraRef;
}

eng::Handle<eng::Camera> UICamera() {
    auto root = eng::Object::FindComponent<UGUIRoot>();
    return root ? root->UICamera : eng::Handle<eng::Camera>();
}

bool WorldToRootLocal(const eng::Handle<eng::Camera> &cam, eng::Vec3 world, eng::Vec2 &local) {
    auto root = eng::Object::FindComponent<UGUIRoot>();
    if (!cam || !root || !root->UICamera || !root->RootContainer) return false;
    // Through the viewport: the scene camera may draw into a texture of its own size.
    eng::Vec3 viewport = cam->WorldToViewportPoint(world);
    // The viewport fraction is scaled by the UI camera's pixel size: a viewport of (0.5, 0.25) on
    // 1920 by 1080 pixels becomes the screen point (960, 270).
    eng::SceneUICamera ui(root->UICamera);
    eng::Vec2 size = ui.pixelSize();
    eng::Vec2 screen{viewport.x * size.x, viewport.y * size.y};
    return eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*root->RootContainer, screen, &ui,
                                                                         local);
}

void PinFloatingNumber(const eng::Handle<eng::Transform> &widget, ProjectionCache &projection,
                       eng::Vec3 worldPosition, eng::Vec3 worldOffset, eng::Vec2 screenOffset,
                       eng::Vec3 &projected, eng::Vec2 &placed) {
    auto cam = ProjectingCamera();
    if (!cam || !UICamera()) return;
    // A point closer than about 0.00001 to the world origin counts as unset.
    if (worldPosition.sqrMagnitude() < kSameVector) return;
    // Only the camera's position, its field of view and the raw world point are compared here; the
    // two offsets are not part of the key.
    if (projection.Unchanged(cam, worldPosition, false)) return;
    projected = worldPosition + worldOffset;
    eng::Vec2 local;
    if (!WorldToRootLocal(cam, projected, local)) return;
    placed = {local.x + screenOffset.x, local.y + screenOffset.y};
    widget->localPosition({placed.x, placed.y, 0});
    // Stored only after a successful placement, so a failed projection is tried again on the next
    // call. The point goes in without worldOffset because Unchanged is given it that way.
    projection.Store(cam, worldPosition);
}

// The camera is dereferenced at once, so callers check the handle first.
bool ProjectionCache::Unchanged(const eng::Handle<eng::Camera> &cam, eng::Vec3 worldPosition,
                                bool withRotation) const {
    auto t = cam->transform();
    if (eng::Vec3::SqrDistance(t->position(), viewCameraPos) >= kSameVector) return false;
    if (cam->fieldOfView != viewCameraFieldOfView) return false;
    if (eng::Vec3::SqrDistance(worldPosition, lastWorldPosition) >= kSameVector) return false;
    if (withRotation && eng::Vec3::SqrDistance(t->localEulerAngles(), viewCameraRotation) >= kSameVector)
        return false;
    return true;
}

void ProjectionCache::Store(const eng::Handle<eng::Camera> &cam, eng::Vec3 worldPosition) {
    auto t = cam->transform();
    viewCameraPos = t->position();
    viewCameraRotation = t->localEulerAngles();
    viewCameraFieldOfView = cam->fieldOfView;
    lastWorldPosition = worldPosition;
}

}  // namespace hud
