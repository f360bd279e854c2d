#pragma once
/// Rotations as unit quaternions. Angles are in degrees. Euler angles apply z, then x,
/// then y (roll, pitch, yaw), and read back in [0, 360). A yaw of a turns +z towards
/// (sin a, 0, cos a).

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace eng {

struct REFLECTED Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// The rotation whose +z faces forward and whose +y is as close to up as it can be.
    /// A zero forward gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float Angle(Quat a, Quat b);
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat Lerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);
    static Quat Normalize(Quat q);

    /// Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const { return Normalize(*this); }

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    /// Equal when they describe the same rotation up to float noise.
    bool operator==(Quat o) const;
};

}  // namespace eng
