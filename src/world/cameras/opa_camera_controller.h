#pragma once
/// The scene-colour overlay: a camera on the object "OpaCamera" with one textured quad
/// (its child "opa") in front of it, drawing into the same shared texture as the current
/// rig and fading the quad when a skill darkens or brightens the scene.

#include <memory>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

class REFLECTED OpaCameraController : public core::Singleton<OpaCameraController> {
public:
    eng::Handle<eng::Camera> opaCamera;
    eng::Handle<eng::Transform> opaEffect;
    eng::Vec3 originScale;
    float scaleOffset = 1.4f;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    float startOpecity = 0;
    float endOpecity = 0;
    float changeTime = 0;
    float startTime = 0;
    bool isInLerp = false;
    eng::Color opaColor;
    float curOpaOpecity = 0;
    /// The texture the overlay camera draws into; none for the screen.
    std::shared_ptr<eng::RenderTexture> cameraTexture;
    float opaCameraSize = 2.88f;

    /// Installs a map's overlay material; none keeps the previous overlay.
    void SetOpaMaterial(std::shared_ptr<eng::Material> material);
    /// Fades from the brightness of the map's scene colour to that of the colour in 0.6 of
    /// the time (at least 0.01 s).
    void SetOpaMaterialColor(float time, eng::Color color);
    /// Advances the fade by one frame.
    void UpdateOpaMaterial();
    /// Fits the quad to the screen's shape.
    void UpdateOpaSize();
    void UpdateOpa();
    void SetActive(bool active);
    /// Draws into the camera controller's shared texture.
    void InitCameraTexture();
    /// Draws to no texture.
    void RemoveCameraTexture();
    /// A brightness at or below 0.2 counts as none.
    static float Brightness(eng::Color color);

protected:
    void InitAwake() override;

private:
    void ApplyOpacity(float opacity);
};
