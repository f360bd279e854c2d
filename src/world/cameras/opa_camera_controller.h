#pragma once
/// The scene-colour overlay: a camera on the object "OpaCamera" with one textured quad in
/// front of it, drawing into the same shared texture as the current rig and fading the
/// quad when a skill darkens or brightens the scene.

#include <memory>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

#include "engine/render/material.h"
#include "engine/render/texture.h"

class REFLECTED OpaCameraController : public core::Singleton<OpaCameraController> {
public:
    /// The texture the overlay camera draws into; none for the screen.
    std::shared_ptr<eng::RenderTexture> cameraTexture;

    /// Installs a map's overlay material.
    void SetOpaMaterial(std::shared_ptr<eng::Material> material);
    /// Draws into the camera controller's shared texture.
    void InitCameraTexture();
    /// Draws to no texture.
    void RemoveCameraTexture();
};
