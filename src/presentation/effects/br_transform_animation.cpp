/*
 * Turns one elapsed rate per update into a local pose. UpdateAnimation takes the rate from
 * CalcElapsedRate and passes it to the enabled channels; each computes its axes from the stored
 * origin, not from the last frame's result, so errors do not add up. Position and rotation add a
 * delta, while scale multiplies by a factor. The origin fields must hold the rest pose before the
 * first update, since OnDisable writes them back too.
 */
#include "presentation/effects/br_transform_animation.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/effects/br_base_config.h"

namespace BREffect {

namespace {

// Each axis is one bit, so a mask of 10 (2 + 8) selects X and Z and leaves Y out.
bool Has(int flags, BRTransformAnimation::TransformAnimAxis axis) { return (flags & int(axis)) != 0; }

/// o + ((o + d) - o) x clamp(curve(rate), 0, 1), for a curve that content did not leave empty.
bool Step(const eng::Curve &curve, float rate, float origin, float delta, float &out) {
    // On false, out is untouched, so whatever the caller loaded into it beforehand stays as the
    // axis value.
    if (curve.keys.empty()) return false;
    // With origin 2, delta 4 and a curve value of 0.25 this gives 3. The clamp cuts overshoot: a
    // curve value of 1.2 still ends at 6.
    out = origin + ((origin + delta) - origin) * std::clamp(curve.Evaluate(rate), 0.0f, 1.0f);
    return true;
}

bool ScaleStep(const eng::Curve &curve, float rate, float origin, float factor, float &out) {
    if (curve.keys.empty()) return false;
    // Here the target is a multiple of the origin: origin 2, factor 3 and a curve value of 0.5
    // give 4. A factor of 1 changes nothing, and an origin of 0 stays 0.
    out = origin + (origin * factor - origin) * std::clamp(curve.Evaluate(rate), 0.0f, 1.0f);
    return true;
}

using Axis = BRTransformAnimation::TransformAnimAxis;

}  // namespace

void BRTransformAnimation::UpdateOriginTransform() {
    originLocalPos = transform()->localPosition();
    originLocalAngle = transform()->localEulerAngles();
    originLocalScale = transform()->localScale();
}

void BRTransformAnimation::OnInitBRConfig() {
    auto config = GetComponent<BRBaseConfig>();
    // Without a config component the timing fields keep the values they already have.
    if (!config) return;
    delayTime = config->delayTime;
    duration = config->duration;
    loop = config->loop;
    render = config->render;
    sortingOrder = config->sortingOrder;
}

void BRTransformAnimation::UpdateAnimation(float deltaTime) {
    (void)deltaTime;
    float rate = CalcElapsedRate();
    if (positionAnimEnable) UpdatePosition(rate);
    if (rotationAnimEnable) UpdateRotation(rate);
    if (scaleAnimEnable) UpdateScale(rate);
}

void BRTransformAnimation::UpdatePosition(float rate) {
    // Starting from the current position lets axes outside the mask, or with an empty curve, keep
    // what was last written to them.
    eng::Vec3 p = transform()->localPosition();
    if (Has(positionAxis, Axis::X)) Step(positionXAnimCurve, rate, originLocalPos.x, relativeLocalPos.x, p.x);
    if (Has(positionAxis, Axis::Y)) Step(positionYAnimCurve, rate, originLocalPos.y, relativeLocalPos.y, p.y);
    if (Has(positionAxis, Axis::Z)) Step(positionZAnimCurve, rate, originLocalPos.z, relativeLocalPos.z, p.z);
    transform()->localPosition(p);
}

void BRTransformAnimation::UpdateRotation(float rate) {
    // Axes not animated take their origin angle, not their current one.
    eng::Vec3 a = originLocalAngle;
    if (Has(rotationAxis, Axis::X))
        Step(rotationXAnimCurve, rate, originLocalAngle.x, relativeLocalAngle.x, a.x);
    if (Has(rotationAxis, Axis::Y))
        Step(rotationYAnimCurve, rate, originLocalAngle.y, relativeLocalAngle.y, a.y);
    if (Has(rotationAxis, Axis::Z))
        Step(rotationZAnimCurve, rate, originLocalAngle.z, relativeLocalAngle.z, a.z);
    transform()->localEulerAngles(a);
}

void BRTransformAnimation::UpdateScale(float rate) {
    if (separateAxis) {
        UpdateScaleSeparateAxis(rate);
        return;
    }
    // All three axes share this curve. The check must come before s is filled, because ScaleStep
    // would leave s unset and the write below would lose the object's scale.
    if (scaleAnimCurve.keys.empty()) return;
    eng::Vec3 s;
    ScaleStep(scaleAnimCurve, rate, originLocalScale.x, relativeScale, s.x);
    ScaleStep(scaleAnimCurve, rate, originLocalScale.y, relativeScale, s.y);
    ScaleStep(scaleAnimCurve, rate, originLocalScale.z, relativeScale, s.z);
    transform()->localScale(s);
}

void BRTransformAnimation::UpdateScaleSeparateAxis(float rate) {
    // Unselected axes keep their current scale here, unlike rotation, which falls back to the
    // origin.
    eng::Vec3 s = transform()->localScale();
    if (Has(scaleAxis, Axis::X))
        ScaleStep(scaleXAnimCurve, rate, originLocalScale.x, relativeLocalScale.x, s.x);
    if (Has(scaleAxis, Axis::Y))
        ScaleStep(scaleYAnimCurve, rate, originLocalScale.y, relativeLocalScale.y, s.y);
    if (Has(scaleAxis, Axis::Z))
        ScaleStep(scaleZAnimCurve, rate, originLocalScale.z, relativeLocalScale.z, s.z);
    transform()->localScale(s);
}

void BRTransformAnimation::OnDisable() {
    // All three parts are restored whichever channels are enabled, so even an effect that only
    // scales needs a valid origin position and angle.
    transform()->localPosition(originLocalPos);
    transform()->localEulerAngles(originLocalAngle);
    transform()->localScale(originLocalScale);
}

}  // namespace BREffect
