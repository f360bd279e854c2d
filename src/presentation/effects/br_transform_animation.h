#pragma once
/// Animates an effect object's local position, rotation and scale relative to an authored
/// origin, each axis by its own curve over the elapsed rate of the pass. On disable the
/// object goes back to the origin, so a pooled effect always starts from there.

#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "presentation/effects/br_effect_anim_behaviour.h"

namespace BREffect {

class REFLECTED BRTransformAnimation : public BREffectAnimBehaviour {
public:
    /// Axis flags; several may be set together.
    enum class REFLECTED TransformAnimAxis { X = 2, Y = 4, Z = 8 };

    bool OriginEnable = false;  ///< Authoring only.
    eng::Vec3 originLocalPos;
    eng::Vec3 originLocalAngle;  ///< Degrees.
    eng::Vec3 originLocalScale{1, 1, 1};
    bool positionAnimEnable = false;
    int positionAxis = 0;  ///< TransformAnimAxis flags.
    eng::Vec3 relativeLocalPos;
    eng::Curve positionXAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve positionYAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve positionZAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    bool rotationAnimEnable = false;
    int rotationAxis = 0;          ///< TransformAnimAxis flags.
    eng::Vec3 relativeLocalAngle;  ///< Degrees.
    eng::Curve rotationXAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve rotationYAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve rotationZAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    bool scaleAnimEnable = false;
    float relativeScale = 1;
    eng::Curve scaleAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    bool separateAxis = false;
    int scaleAxis = 0;  ///< TransformAnimAxis flags.
    eng::Vec3 relativeLocalScale;
    eng::Curve scaleXAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve scaleYAnimCurve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve scaleZAnimCurve = eng::Curve::Linear(0, 0, 1, 1);

    /// The origin becomes the current local pose (used while authoring).
    void UpdateOriginTransform();
    /// Copies the timing settings of the BRBaseConfig on the same object.
    void OnInitBRConfig();
    void UpdatePosition(float elapsedRate);
    void UpdateRotation(float elapsedRate);
    void UpdateScale(float elapsedRate);
    void UpdateScaleSeparateAxis(float elapsedRate);
    /// An angle above 180 comes back 360 lower; any other comes back unchanged.
    static float CheckAngle(float value) { return value > 180 ? value - 360 : value; }

protected:
    void UpdateAnimation(float deltaTime) override;
    void OnDisable() override;
};

}  // namespace BREffect
