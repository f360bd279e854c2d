/*
 * Builds rotations from angles, axes and directions, interpolates between them and applies them to
 * vectors. The operations expect unit quaternions, and builders and blends normalize where
 * rounding or mixing could change the length. A quaternion and its negative are the same rotation,
 * so comparing and blending allow for either sign. Angles are in degrees at the interface and
 * radians inside.
 */
#include "engine/math/quat.h"

#include <cmath>

#include "engine/math/functions.h"

namespace eng {

Quat Quat::Euler(float x, float y, float z) {
    // Rotation about z first, then x, then y: q = qy * qx * qz.
    float hx = x * kDeg2Rad * 0.5f, hy = y * kDeg2Rad * 0.5f, hz = z * kDeg2Rad * 0.5f;
    Quat qx(std::sin(hx), 0, 0, std::cos(hx));
    Quat qy(0, std::sin(hy), 0, std::cos(hy));
    Quat qz(0, 0, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A zero axis gives no direction to turn about, so the result is no rotation.
    if (n.sqrMagnitude() == 0) return identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {

// Converts an orthonormal basis to a quaternion. Each branch solves first for a component that is
// large enough to divide by, with s equal to four times that component. For the identity, the
// trace is 3, s is 4 and w is 1; a half turn about x has trace -1 and takes the second branch,
// where x is 1.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
    // Columns of the rotation matrix are right, up and forward.
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quat::Normalize(q);
}

}  // namespace

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    // A zero up vector also ends in the parallel case below, as its cross product is zero.
    Vec3 r = Vec3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up is parallel to forward: turn from +z the shortest way.
        return FromToRotation(Vec3::forward(), f);
    }
    r = r.normalized();
    // Up is rebuilt at right angles to forward and right, so the argument only has to show the
    // rough direction.
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vec3::Dot(a, b);
    // For opposite vectors both the cross product and 1 + d vanish, so the general formula has no
    // axis. Any axis perpendicular to a serves for the half turn; x is tried first, and y when a
    // lies along x.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // Adding 1 to the cosine halves the angle once normalized: at 90 degrees the cross product has
    // length 1 and w is 1, giving 0.7071, the cosine of 45 degrees.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

// The absolute value picks the shorter of the two equivalent turns, and the cap keeps rounding
// from pushing acos out of its domain. Angles below roughly 0.16 degrees read as 0.
float Quat::Angle(Quat a, Quat b) {
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Quat::Normalize(Quat q) {
    float m = std::sqrt(Dot(q, q));
    // Too short to divide by, so it becomes the identity.
    if (m < 1e-12f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // Flipping b's sign keeps its rotation but makes the blend take the short way round.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal rotations have a sine close to 0, which the weights below divide by; a straight
    // blend is accurate enough there.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

// Turns the fraction of the angle that the limit allows: 90 degrees apart with a limit of 30 gives
// t = 1/3. The zero check avoids dividing by it.
Quat Quat::RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    return Slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

// Inverts Euler by reading the angles from elements of the rotation matrix, where m12 is minus the
// sine of the x angle.
Vec3 Quat::eulerAngles() const {
    Quat q = Normalize(*this);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float ex, ey, ez;
    if (std::fabs(m12) < 0.999999f) {
        ex = std::asin(-m12);
        ey = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: the roll folds into the yaw.
        ex = m12 < 0 ? kPi / 2 : -kPi / 2;
        // Here y and z turn about the same axis, so only their combination can be recovered:
        // Euler(90, 30, 10) reads back as about (90, 20, 0).
        ey = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    auto wrap = [](float radians) {
        float degrees = Repeat(radians * kRad2Deg, 360.0f);
        // Repeat may round up to 360 itself, which is folded to 0 so that results stay below 360.
        return degrees >= 360.0f ? 0.0f : degrees;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// The product a * b applies b first and then a.
Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v + 2w(q x v) + 2 q x (q x v)
    Vec3 q(x, y, z);
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
}

// True for q and -q alike, with the same threshold below which Angle reports 0.
bool Quat::operator==(Quat o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }

}  // namespace eng
