#pragma once
/// Animates an effect's material without a clip: a colour along a gradient, texture
/// coordinates that scroll or move to an offset, and a dissolve threshold, each driven by
/// a curve over the elapsed rate of the pass. Values go through the renderer's property
/// block, so other components writing the same renderer keep theirs.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "presentation/effects/br_effect_anim_behaviour.h"

namespace BREffect {

class REFLECTED BRMaterialAnimation : public BREffectAnimBehaviour {
public:
    eng::Gradient gradientColor;
    HIDDEN eng::Color originalColor;
    HIDDEN std::string colorName;  ///< "" when the material has no colour property.
    eng::Curve aniCurve = eng::Curve::Linear(0, 0, 1, 1);
    bool uvSpeedEnable = false;
    float speedX = 0;
    eng::Curve uvSpeedXAniCurve{{eng::Keyframe(1, 1)}};
    float speedY = 0;
    eng::Curve uvSpeedYAniCurve{{eng::Keyframe(1, 1)}};
    bool uvOffsetEnable = false;
    eng::Vec2 destOffset;
    eng::Curve uvOffsetXAniCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve uvOffsetYAniCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Vec2 tiling{1, 1};
    eng::Vec2 offset;
    HIDDEN eng::Vec4 mainTextureSTVector{1, 1, 0, 0};
    HIDDEN bool isInitMatVector = false;
    bool DissolutionMaterial = false;
    eng::Vec2 dissolutionTiling{1, 1};
    eng::Vec2 dissolutionOffset;
    HIDDEN eng::Vec4 maskTextureSTVector{1, 1, 0, 0};
    float dissolutionThreshold = 0;
    float dissolutionEdgeStrength = 0;
    eng::Curve dissolutionAniCurve = eng::Curve::Linear(0, 0, 1, 1);

    /// The colour properties looked for, in this order.
    static inline const std::vector<std::string> propertyNames{"_TintColor", "_Color"};

    /// The first of propertyNames that the material has; none for no material.
    static std::optional<std::string> GetMaterialColorName(const std::shared_ptr<eng::Material> &material);
    void RefreshMatProperty();
    void UpdateUVSpeed(float deltaTime);
    void UpdateUVOffset(float deltaTime);
    void UpdateDissolution(float deltaTime);

protected:
    void OnAwake() override;
    void OnStart() override { RefreshMatProperty(); }
    void OnUpdate() override;
    void OnValidateFunc() override;
    void InitAnimation() override;
    void UpdateAnimation(float deltaTime) override;

private:
    eng::MaterialPropertyBlock &materialBlock() { return block_; }
    eng::MaterialPropertyBlock block_;
};

}  // namespace BREffect
