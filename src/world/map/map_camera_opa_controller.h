#pragma once
/// Hands a map's scene-colour overlay material to the current camera rig when enabled.

#include <memory>

#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapCameraOpaController : public eng::Behaviour {
public:
    std::shared_ptr<eng::Material> opa;

protected:
    void OnEnable() override;
};
