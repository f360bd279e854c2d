#pragma once
/// The 2D float vector of the ground plane: positions, destinations, path corners and
/// directions. Equality is exact (a walker has reached a corner when it equals it), and
/// the squared distances take no root. Counter-clockwise turns from +x towards +y;
/// angles are radians unless a name says degrees. Operations that accept an absent
/// vector take a pointer.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace CommonUtility {

class REFLECTED Vec2 {
public:
    float x = 0;
    float y = 0;

    Vec2() = default;
    Vec2(float px, float py) : x(px), y(py) {}
    /// Integers are converted to float; mixed argument kinds convert the same way.
    template <class A, class B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
        (!(std::is_same_v<A, float> && std::is_same_v<B, float>)) Vec2(A px, B py)
        : x(float(px)), y(float(py)) {}
    /// A copy of src; (0, 0) when it is absent.
    explicit Vec2(const Vec2 *src) : x(src ? src->x : 0), y(src ? src->y : 0) {}
    /// "x:y" or "x;y"; any other shape gives (0, 0), a part that is not a number reads 0.
    explicit Vec2(std::string_view info);

    static const Vec2 zero, up, right, one;
    /// Scratch vector that IsInSquareRange overwrites on every call.
    static Vec2 tmpVec;

    float X() const { return x; }
    void X(float v) { x = v; }
    float Y() const { return y; }
    void Y(float v) { y = v; }

    void Init(const Vec2 &from) { *this = from; }
    /// Does nothing when target is absent.
    void CopyValue(const Vec2 *target) {
        if (target) *this = *target;
    }
    Vec2 Clone() const { return *this; }

    Vec2 operator+(const Vec2 &o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2 &o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    /// Division by 0 gives an unchanged copy.
    Vec2 operator/(float s) const { return s == 0 ? *this : Vec2(x / s, y / s); }
    bool operator==(const Vec2 &o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2 &o) const { return !(*this == o); }
    /// Both absent, or both present and equal.
    static bool Equal(const Vec2 *a, const Vec2 *b) { return (!a && !b) || (a && b && *a == *b); }

    /// Result is set (made when absent) only when both inputs are present.
    static void OperatorAdd(const Vec2 *target, const Vec2 *source, std::optional<Vec2> &result);
    static void OperatorMinus(const Vec2 *target, const Vec2 *source, std::optional<Vec2> &result);
    static void OperatorMultiply(const Vec2 *target, float source, std::optional<Vec2> &result);

    /// Scaled with the products in double.
    Vec2 Change(double i) const { return {float(x * i), float(y * i)}; }
    Vec2 GetReverseVec2() const { return {-x, -y}; }
    Vec2 GetClockwiseOrthogonalVec2s() const { return {y, -x}; }
    Vec2 GetCounterclockwiseOrthogonalVec2s() const { return {-y, x}; }
    /// In place, amount not clamped.
    static void Lerp(Vec2 &cur, const Vec2 &target, float amount);
    static Vec2 UpdateClampFactor(const Vec2 &from, const Vec2 &to, float clampFactor);
    /// A zero vector stays unchanged.
    void Normalize();
    static float Dot(const Vec2 &v1, const Vec2 &v2) { return v1.x * v2.x + v1.y * v2.y; }
    /// The projection of vector onto onNormal; zero when onNormal is (nearly) zero.
    static Vec2 Project(const Vec2 &vector, const Vec2 &onNormal);
    /// The offset from this vector to (tX, tY).
    Vec2 GetAngle(float tX, float tY) const { return {tX - x, tY - y}; }

    float magnitude() const;
    float magnitudePower() const;
    double GetLength() const;
    static float GetDistance(const Vec2 &from, const Vec2 &to);
    static double GetRange(const Vec2 &from, const Vec2 &to);
    static double GetRange(float fromX, float fromY, const Vec2 &to);
    static double GetRangePower(const Vec2 &from, const Vec2 &to);
    /// Squared distance; 0 when either is absent.
    static float DisPower(const Vec2 *from, const Vec2 *to);
    /// Squared distance to toVec (no root, despite the name).
    float Dis(const Vec2 &toVec) const;
    static float Dis(float fromX, float fromY, float toX, float toY);
    static float Dis(float fromX, float fromY, const Vec2 &to);
    static bool InRange(const Vec2 &from, const Vec2 &to, float range);
    /// Both differences strictly within 0.1; false when either is absent.
    static bool VeryClose(const Vec2 *source, const Vec2 *target);

    static double GetRadian(const Vec2 &from, const Vec2 &to);
    /// Signed degrees, positive when vector2 lies counter-clockwise of vector1.
    static float AngleBetween(const Vec2 &vector1, const Vec2 &vector2);
    static double TangentBetween(const Vec2 &vector1, const Vec2 &vector2);
    /// Unsigned radians between the directions.
    static double Angle(const Vec2 &v1, const Vec2 &v2);
    /// The counter-clockwise angle from left to right, in [0, 2π); NaN for a zero vector.
    static double GetAngle(const Vec2 &left, const Vec2 &right);
    bool IsBetween(const Vec2 &left, const Vec2 &right) const;
    bool IsAngleEnough(const Vec2 &left, const Vec2 &right, double angle) const;
    static bool IsSameDirection(const Vec2 *src, const Vec2 *dst);
    /// Clockwise, in place.
    void Rotate(float degree);
    void Rotate(double radian);
    void Rotate(double sin, double cos);
    /// The point at range from this one in the direction (0, -1) turned counter-clockwise.
    Vec2 Rotate_new(double radian, float range) const;
    Vec2 Rotate_new(double sin, double cos, float range) const;

    /// target is the offset from the sector's apex.
    static bool InSector(const Vec2 &forward, const Vec2 &target, float halfPanTan);
    bool IsIntersectSqure(float width, float top, float radius) const;
    bool IsInSquareRange(const Vec2 &b, double width, double high) const;
    static bool IsPointInPolygon(const Vec2 &point, const std::vector<Vec2> &polygon);
    /// Moves pos by up to half the distance on each axis; false when pos is absent.
    static bool RandomPos(Vec2 *pos, float distance);
    /// A point on the diamond |dx| + |dy| = range around center.
    static Vec2 GetRandomPos(const Vec2 &center, float range);

    std::string ToString() const;
};

}  // namespace CommonUtility
