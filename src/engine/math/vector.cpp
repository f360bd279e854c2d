/*
 * Implements the lengths, angles, interpolation and projections that the header leaves out of
 * line. Short vectors are treated as having no direction: normalising one gives zero and its angle
 * to anything is 0, which avoids dividing by almost nothing. Angles are in degrees, except for the
 * turn limit of Vec3::RotateTowards, which is in radians and is converted for Quat::AngleAxis.
 */
#include "engine/math/vector.h"

#include <algorithm>
#include <cmath>

#include "engine/math/functions.h"
#include "engine/math/quat.h"

namespace eng {
namespace {
constexpr float kNormalizeMin = 1e-5f;
}

float Vec2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vec2 Vec2::normalized() const {
    float m = magnitude();
    return m > kNormalizeMin ? *this / m : Vec2();
}

float Vec2::Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }

Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 delta = target - current;
    float dist = delta.magnitude();
    // Returning target itself ends the motion exactly on it. The zero test matters for a negative
    // maxDelta, which moves away from the target and would otherwise divide by a zero distance.
    if (dist <= maxDelta || dist == 0) return target;
    return current + delta / dist * maxDelta;
}

float Vec2::Angle(Vec2 from, Vec2 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0;
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp.
    return std::acos(Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float Vec2::SignedAngle(Vec2 from, Vec2 to) {
    float sign = from.x * to.y - from.y * to.x >= 0 ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
}

float Vec3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vec3 Vec3::normalized() const {
    float m = magnitude();
    return m > kNormalizeMin ? *this / m : Vec3();
}

float Vec3::Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 delta = target - current;
    float dist = delta.magnitude();
    if (dist <= maxDistanceDelta || dist == 0) return target;
    return current + delta / dist * maxDistanceDelta;
}

Vec3 Vec3::RotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float from_len = current.magnitude();
    float to_len = target.magnitude();
    float new_len = eng::MoveTowards(from_len, to_len, maxMagnitudeDelta);
    // Without a direction at one end there is nothing to turn, so the vector moves in a straight
    // line, limited by maxMagnitudeDelta alone.
    if (from_len < kNormalizeMin || to_len < kNormalizeMin)
        return MoveTowards(current, target, maxMagnitudeDelta);
    Vec3 from_dir = current / from_len;
    Vec3 to_dir = target / to_len;
    float angle = std::acos(Clamp(Dot(from_dir, to_dir), -1.0f, 1.0f));
    if (angle <= maxRadiansDelta) return to_dir * new_len;
    Vec3 axis = Cross(from_dir, to_dir);
    // Opposite directions: any perpendicular axis will do.
    if (axis.sqrMagnitude() < 1e-12f)
        axis = std::fabs(from_dir.y) < 0.99f ? Cross(from_dir, up()) : Cross(from_dir, right());
    Quat turn = Quat::AngleAxis(maxRadiansDelta * kRad2Deg, axis.normalized());
    return (turn * from_dir) * new_len;
}

Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3 &velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 original_target = target;
    // Limits the distance worked on to maxSpeed * smoothTime and then shifts target to match; the
    // true target stays in original_target for the overshoot test.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    // Never overshoot the target.
    if (Dot(original_target - current, output - original_target) > 0) {
        output = original_target;
        velocity = deltaTime > 0 ? (output - original_target) / deltaTime : Vec3();
    }
    return output;
}

float Vec3::Angle(Vec3 from, Vec3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0;
    return std::acos(Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float angle = Angle(from, to);
    // The axis decides the sign alone, not the size; a cross product at right angles to it counts
    // as positive.
    return Dot(axis, Cross(from, to)) < 0 ? -angle : angle;
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
    float sqr = onNormal.sqrMagnitude();
    // A normal that is almost zero projects to zero, so ProjectOnPlane then returns v unchanged.
    if (sqr < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
Vec3 Vec3::Reflect(Vec3 direction, Vec3 normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}
Vec3 Vec3::Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Vec3::Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    float sqr = v.sqrMagnitude();
    // Comparing squares spares the root for short vectors, and a zero vector returns here before
    // the division.
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

Vec4 Vec4::Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace eng
