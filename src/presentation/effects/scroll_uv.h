#pragma once
/// Scrolls the main texture of the mesh renderer on its object at a constant speed, by
/// writing "_MainTex_ST" through the renderer's property block. The offset grows from the
/// start of the run and is not wrapped, so an effect enabled again scrolls on from where
/// the clock stands.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace eng {
class MeshRenderer;
class Shader;
}  // namespace eng

class REFLECTED ScrollUV : public eng::Behaviour {
public:
    float MscrollSpeed_X = 0.1f;  ///< Texture offset per second along u.
    float MscrollSpeed_Y = 0.1f;  ///< Texture offset per second along v.
    /// Real time instead of game time; the effects' unscaled-time switch sets it.
    bool useUnscaleTime = false;
    HIDDEN eng::Vec2 defaultTilling{1, 1};
    HIDDEN eng::Vec2 offset;
    HIDDEN eng::Handle<eng::MeshRenderer> meshRenderer;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    HIDDEN eng::Vec4 texStVector{1, 1, 0, 0};

protected:
    void Start() override;
    void Update() override;
};
