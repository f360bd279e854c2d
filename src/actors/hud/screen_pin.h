#pragma once
/// Turns a world point seen by a scene camera into a local point of the UI root container,
/// for the head-up widgets that follow characters and the floating numbers.

#include "engine/core/handle.h"
#include "engine/math/vector.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

namespace hud {

/// The current camera's UI reference camera; none without a current camera.
eng::Handle<eng::Camera> ProjectingCamera();
/// The UI root's camera; none before the UI root exists.
eng::Handle<eng::Camera> UICamera();
/// The point of the root container under world as cam sees it; false without the UI root.
bool WorldToRootLocal(const eng::Handle<eng::Camera> &cam, eng::Vec3 world, eng::Vec2 &local);

/// The projection cache of a following widget: camera pose, field of view and world point.
struct ProjectionCache {
    eng::Vec3 viewCameraPos;
    eng::Vec3 viewCameraRotation;
    float viewCameraFieldOfView = 0;
    eng::Vec3 lastWorldPosition;

    /// True when neither the camera nor the point moved since the last Store; rotation
    /// only counts when withRotation.
    bool Unchanged(const eng::Handle<eng::Camera> &cam, eng::Vec3 worldPosition, bool withRotation) const;
    void Store(const eng::Handle<eng::Camera> &cam, eng::Vec3 worldPosition);
};

/// The screen step of a floating number: nothing while its world point is unset, a camera
/// is missing or neither the camera nor the point moved. Otherwise `projected` takes the
/// point moved by `worldOffset` and is turned into a point of the root container; `placed`
/// takes that point moved by `screenOffset`, and the widget stands there.
void PinFloatingNumber(const eng::Handle<eng::Transform> &widget, ProjectionCache &projection,
                       eng::Vec3 worldPosition, eng::Vec3 worldOffset, eng::Vec2 screenOffset,
                       eng::Vec3 &projected, eng::Vec2 &placed);

/// Squared distance below which two vectors count as equal.
constexpr float kSameVector = 9.9999994e-11f;

}  // namespace hud
