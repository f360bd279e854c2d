#pragma once
/// What the UI needs of a camera: its view-projection and its target's pixel size. The
/// drawing layer's cameras stand behind it; tests make their own.

#include "engine/core/handle.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"

namespace eng {

struct UIRay {
    Vec3 origin;
    Vec3 direction;
};

class Camera;

class UICamera {
public:
    virtual ~UICamera() = default;
    /// World to clip space.
    virtual Mat4 viewProjection() const = 0;
    /// Width and height of the target in pixels.
    virtual Vec2 pixelSize() const = 0;
    /// Cameras with a higher depth draw later, so their canvases lie on top.
    virtual float depth() const { return 0; }
    /// The scene camera behind it, whose pass draws the canvases; none for a camera made
    /// of fixed matrices, whose canvases draw into the window after every camera.
    virtual const Camera *sceneCamera() const { return nullptr; }

    UIRay ScreenPointToRay(Vec2 screen) const;
    /// Where a perspective camera's rays meet; false for an orthographic camera.
    bool Eye(Vec3 &eye) const;
    /// x, y in pixels; z is the clip w (distance for a perspective camera).
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

/// A camera from fixed matrices.
class FixedUICamera final : public UICamera {
public:
    Mat4 view_projection;
    Vec2 pixels{1280, 720};
    float order = 0;
    Mat4 viewProjection() const override { return view_projection; }
    Vec2 pixelSize() const override { return pixels; }
    float depth() const override { return order; }
    /// Looks down +z from position; fovY in degrees.
    static Mat4 Perspective(Vec3 position, float fovY, Vec2 pixels, float nearZ, float farZ);
};

/// A scene camera seen by the UI; an absent camera gives identity matrices and no size.
class SceneUICamera final : public UICamera {
public:
    explicit SceneUICamera(Handle<Camera> camera) : camera_(camera) {}
    Mat4 viewProjection() const override;
    Vec2 pixelSize() const override;
    float depth() const override;
    const Camera *sceneCamera() const override;

private:
    Handle<Camera> camera_;
};

/// The screen size that overlay canvases and the scaler fill. The window layer sets it.
class UIScreen {
public:
    static Vec2 size();
    static void size(Vec2 pixels);
};

}  // namespace eng
