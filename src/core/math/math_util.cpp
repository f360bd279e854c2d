/*
 * Computes eased ratios, waves, distances and circle tests, mostly in double before rounding back
 * to float. The functions are independent of each other except for the scratch vector that
 * IsInRange writes.
 */
#include "core/math/math_util.h"

#include <climits>
#include <cmath>

namespace CommonUtility {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

Vec2 MATH::tmpVec;

// Converting NaN or an out-of-range double to int is undefined in C++, so those cases are settled
// before the cast.
int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return int(value);
}

float MATH::ASin(float value) { return float(std::asin(double(value)) * kRadToDeg); }
float MATH::ACos(float value) { return float(std::acos(double(value)) * kRadToDeg); }

float MATH::Sin(float ratio, float min, float max) {
    return (max - min) * float(std::sin(double(ratio) * 2 * kPi) * 0.5 + 0.5) + min;
}

float MATH::Cos(float ratio, float min, float max) {
    return (max - min) * float(std::cos(double(ratio) * 2 * kPi) * 0.5 + 0.5) + min;
}

float MATH::GetSlerpRatio(float ratio) { return float(1 - std::cos(double(ratio) * kPi)) * 0.5f; }

// Squares the ratio, or takes its root when inverse, then applies the cosine ease of
// GetSlerpRatio. A ratio of 0.5 gives about 0.146, and about 0.803 when inverse.
float MATH::GetPowRatio(float ratio, bool inverse) {
    float p = float(std::pow(double(ratio), 2.0));
    if (p > 0 && inverse) p = std::sqrt(ratio);
    return float(1 - std::cos(double(p) * kPi)) * 0.5f;
}

double MATH::GetDistance(const Vec2 &pos1, const Vec2 &pos2) {
    double dx = pos1.x - pos2.x, dy = pos1.y - pos2.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool MATH::IsInRange(const Vec2 &org, const Vec2 &target, float range) {
    tmpVec = org - target;
    return tmpVec.magnitudePower() < float(std::pow(double(range), 2.0));
}

// Solves for the points start + t * d on the circle; a hit needs t within 0 to 1. From (-2,0) to
// (2,0) with radius 1 at the origin, t is 0.75 and 0.25. A segment wholly inside the circle, or
// one of zero length, gives false.
bool MATH::IntersectSegment(const Vec2 &circle, float radius, const Vec2 &start, const Vec2 &end) {
    Vec2 d = end - start;
    Vec2 f = start - circle;
    float a = Vec2::Dot(d, d);
    float b = 2 * Vec2::Dot(d, f);
    float c = Vec2::Dot(f, f) - radius * radius;
    float disc = b * b - 4 * a * c;
    if (disc == 0 && a != 0) {
        float t = -b / (2 * a);
        if (t >= 0 && t <= 1) return true;
    }
    if (disc <= 0) return false;
    double s = std::sqrt(double(disc));
    float t1 = float((s - b) / (2.0 * a));
    if (t1 >= 0 && t1 <= 1) return true;
    float t2 = float((-b - s) / (2.0 * a));
    return t2 >= 0 && t2 <= 1;
}

int MATH::FloatToInt1000(float num) { return TruncateToInt(double(num * 1000.0f)); }

}  // namespace CommonUtility
