#pragma once
/// Small float vectors of the engine's 3D space: y is up and +z forward. Vectors are
/// values; two compare equal when their squared distance is below 1e-10.

#include "engine/core/reflect_marks.h"

namespace eng {

struct REFLECTED Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y; }
    /// The vector scaled to length 1, or zero when it is too short to scale.
    Vec2 normalized() const;

    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b);
    static Vec2 Lerp(Vec2 a, Vec2 b, float t);
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
    /// Unsigned angle in degrees.
    static float Angle(Vec2 from, Vec2 to);
    /// Signed angle in degrees; counter-clockwise is positive.
    static float SignedAngle(Vec2 from, Vec2 to);

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 &operator+=(Vec2 o) { return *this = *this + o; }
    Vec2 &operator-=(Vec2 o) { return *this = *this - o; }
    Vec2 &operator*=(float s) { return *this = *this * s; }
    bool operator==(Vec2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct REFLECTED Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// The vector scaled to length 1, or zero when it is too short to scale.
    Vec3 normalized() const;
    void Normalize() { *this = normalized(); }

    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b);
    static float SqrDistance(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude(); }
    /// t clamped to [0, 1].
    static Vec3 Lerp(Vec3 a, Vec3 b, float t);
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
    /// Turns current towards target by at most maxRadiansDelta and changes its length by
    /// at most maxMagnitudeDelta.
    static Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta);
    /// Critically damped approach; velocity is kept by the caller between calls.
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3 &velocity, float smoothTime, float deltaTime,
                           float maxSpeed = 3.4028235e38f);
    /// Unsigned angle in degrees.
    static float Angle(Vec3 from, Vec3 to);
    /// Angle in degrees, signed by the turn about axis.
    static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
    static Vec3 Project(Vec3 v, Vec3 onNormal);
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 Reflect(Vec3 direction, Vec3 normal);
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 Min(Vec3 a, Vec3 b);
    static Vec3 Max(Vec3 a, Vec3 b);
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3 &operator+=(Vec3 o) { return *this = *this + o; }
    Vec3 &operator-=(Vec3 o) { return *this = *this - o; }
    Vec3 &operator*=(float s) { return *this = *this * s; }
    Vec3 &operator/=(float s) { return *this = *this / s; }
    bool operator==(Vec3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }

struct REFLECTED Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    static Vec4 Lerp(Vec4 a, Vec4 b, float t);

    Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(Vec4 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};

}  // namespace eng
