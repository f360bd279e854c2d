/*
 * Play places the projectile at fromPos, stamps the start time and takes the first step at once;
 * Update then takes one step per call for the stored flight type. Each step derives the position
 * from the elapsed time, not from the last position, so fromPos, startTime and duration must not
 * change during a flight. A straight flight uses duration as it was set, while StartArc works it
 * out from distance and speed. An arc ends by disabling the component and giving the object back;
 * a straight flight only raises isMoveEnd.
 */
#include "world/effects/bullet_tween.h"

#include <algorithm>
#include <cmath>

#include "actors/timeline/base_effect.h"
#include "core/pools/game_object_pool.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/effects/br_effect_anim_behaviour.h"

namespace {
constexpr float kRadToDeg = 57.29578f;

float Now() { return BREffect::BREffectAnimBehaviour::GetEngineTime(); }
}  // namespace

void BulletTween::Play(BulletType type) {
    if (!to) return;
    isMoveEnd = false;
    // A finished arc has disabled the component, so a replay must enable it before Update can run
    // again.
    enabled(true);
    bulletType = type;
    transform()->position(fromPos);
    toPos = to->position();
    transform()->LookAt(eng::Vec3(toPos.x, toPos.y, fromPos.z));
    startTime = Now();
    if (type == BulletType::PARABOLA) {
        // Measures the distance from the current position, so it has to come after the move to
        // fromPos and before the first step, which needs the duration.
        StartArc();
        PlayParabola();
    } else if (type == BulletType::STRAIGHT) {
        PlayStraight();
    }
    isMoveEnd = false;
}

void BulletTween::StartArc() {
    if (!to) return;
    // A speed of 0 would fly for ever: such an arc ends on its first step instead.
    duration = speed_ > 0 ? eng::Vec3::Distance(transform()->position(), to->position()) / speed_ : 0;
    verticalSpeed = speed_;
    // verticalSpeed was just set to speed_, so the quotient is 1 and the angle is 45 degrees at
    // any speed.
    angle = speed_ != 0 ? std::atan(verticalSpeed / speed_) * kRadToDeg : 45;
    eng::Vec3 euler = transform()->eulerAngles();
    transform()->eulerAngles({-angle, euler.y, euler.z});
    moveDirection = to->position() - transform()->position();
}

void BulletTween::Update() {
    if (isMoveEnd) {
        if (!(transform()->localPosition() == eng::Vec3())) transform()->localPosition({});
        return;
    }
    if (bulletType == BulletType::PARABOLA)
        PlayParabola();
    else if (bulletType == BulletType::STRAIGHT)
        PlayStraight();
}

void BulletTween::PlayStraight() {
    if (!target || !to) return;
    // target is only watched for movement; the flight heads for `to`, whose position is read again
    // when target has moved.
    if (!(target->position() == targetPos)) {
        targetPos = target->position();
        toPos = to->position();
    }
    float elapsed = Now() - startTime;
    if (elapsed >= duration) isMoveEnd = true;
    eng::Vec3 self = transform()->position();
    transform()->LookAt(eng::Vec3(targetPos.x, self.y, targetPos.z));
    float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1;
    transform()->position(fromPos + (toPos - fromPos) * t);
}

void BulletTween::PlayParabola() {
    if (!target) return;
    float elapsed = Now() - startTime;
    float t = duration > 0 ? elapsed / duration : 1;
    if (!(target->position() == targetPos)) targetPos = target->position();
    if (elapsed >= duration) {
        isMoveEnd = true;
        enabled(false);
        // The owning effect hands its object back to the pool at once; a projectile that
        // no effect owns goes back through the pooled object it sits in.
        if (baseEffect)
            baseEffect->DestroyEffect();
        else if (auto pooled =
                     object()->GetComponentInParent<Common::GameObjectPool::RecycleObjectComponent>(true))
            pooled->Recycle();
    }
    // toPos is not read again during an arc, so the projectile lands where `to` stood at Play.
    tempPos = fromPos + (toPos - fromPos) * std::clamp(t, 0.0f, 1.0f);
    tempAngle = transform()->eulerAngles();
    // The curve alone sets the height: with MaxY 0.3, a curve value of 2 lifts the projectile 0.6
    // above fromPos.y.
    tempPos.y = fromPos.y + MaxY * animationCurve.Evaluate(t);
    transform()->position(tempPos);

    const auto &keys = animationCurve.keys;
    if (keys.size() >= 5) {
        float k0 = keys[0].time, k2 = keys[2].time, k4 = keys[4].time, kL = keys.back().time;
        // Two keys at the same time give a zero denominator; the phase then counts as complete.
        auto ratio = [](float num, float den) { return den != 0 ? std::clamp(num / den, 0.0f, 1.0f) : 1.0f; };
        // With angle 45 and keys 0 and 2 at times 0 and 0.5, t = 0.25 gives (45 + 5) * 0.5 - 45 =
        // -20 degrees.
        if (t <= k2)
            tempAngle.x = (angle + kPitchMid) * ratio(t, k2 - k0) - angle;
        else if (t < k4)
            tempAngle.x = kPitchMid + (kPitchPeak - kPitchMid) * ratio(t - k2, k4 - k2);
        else
            tempAngle.x = kPitchMid + (angle - kPitchMid) * ratio(t - k4, kL - k4);
    } else {
        // A shorter curve has no phases: the nose turns evenly from up to down.
        tempAngle.x = -angle + 2 * angle * std::clamp(t, 0.0f, 1.0f);
    }
    transform()->eulerAngles(tempAngle);
}
