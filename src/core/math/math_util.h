#pragma once
/// Float helpers of the ground plane: clamping, degrees, eased ratios, a segment against
/// a circle and the float-to-thousandths conversion. Floats are 32-bit unless noted.

#include "core/math/vec2.h"

namespace CommonUtility {

class REFLECTED MATH {
public:
    /// Scratch vector that IsInRange overwrites.
    static Vec2 tmpVec;

    static float Clamp01(float value) { return value < 0 ? 0.0f : value > 1 ? 1.0f : value; }
    static float ASin(float value);
    static float ACos(float value);
    /// One full wave per unit of ratio between min and max, starting at the middle and rising.
    static float Sin(float ratio, float min, float max);
    /// The same wave with cos: starts at max.
    static float Cos(float ratio, float min, float max);
    static float GetSlerpRatio(float ratio);
    static float GetPowRatio(float ratio, bool inverse);
    static float AngleBetween(const Vec2 &a, const Vec2 &b) { return Vec2::AngleBetween(a, b); }
    static double GetDistance(const Vec2 &pos1, const Vec2 &pos2);
    /// Strictly nearer than range.
    static bool IsInRange(const Vec2 &org, const Vec2 &target, float range);
    /// Whether the segment crosses or touches the circle line.
    static bool IntersectSegment(const Vec2 &circle, float radius, const Vec2 &start, const Vec2 &end);
    /// num × 1000 truncated towards zero; out-of-range values saturate.
    static int FloatToInt1000(float num);
};

/// A float truncated towards zero into 32 bits; NaN gives 0 and the ends saturate.
int TruncateToInt(double value);

}  // namespace CommonUtility
