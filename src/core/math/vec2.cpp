/*
 * Does vector arithmetic and ground-plane geometry on a pair of floats. With y pointing up, a
 * positive cross product means that the second vector lies counter-clockwise of the first, and the
 * angle methods build on this. Some distance methods return squares, so check which one a limit is
 * compared with. Some methods change the vector in place and others return a new one.
 */
#include "core/math/vec2.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/random/rand.h"
#include "core/text/number_text.h"
#include "core/text/split.h"

namespace CommonUtility {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
/// Squared lengths below this count as a zero normal for Project.
constexpr double kProjectEpsilon = 1e-12;

// A part that can't be read as a number counts as 0.
float ReadPart(const std::string &part) { return ReadFloatText(part).value_or(0.0f); }
}  // namespace

const Vec2 Vec2::zero(0.0f, 0.0f);
const Vec2 Vec2::up(0.0f, 1.0f);
const Vec2 Vec2::right(1.0f, 0.0f);
const Vec2 Vec2::one(1.0f, 1.0f);
// IsInSquareRange overwrites this shared vector, so no value kept here outlasts that call.
Vec2 Vec2::tmpVec;

// Accepts "3:4" and, when ":" doesn't give two parts, "3;4". Any other count of parts leaves the
// coordinates unset by the text.
Vec2::Vec2(std::string_view info) {
    if (info.empty()) return;
    auto parts = SplitText(info, ":", true);
    if (parts.size() != 2) parts = SplitText(info, ";", true);
    if (parts.size() != 2) return;
    x = ReadPart(parts[0]);
    y = ReadPart(parts[1]);
}

// With a null operand the result keeps whatever it held before; the two methods below do the same.
void Vec2::OperatorAdd(const Vec2 *target, const Vec2 *source, std::optional<Vec2> &result) {
    if (!target || !source) return;
    result = *target + *source;
}

void Vec2::OperatorMinus(const Vec2 *target, const Vec2 *source, std::optional<Vec2> &result) {
    if (!target || !source) return;
    result = *target - *source;
}

void Vec2::OperatorMultiply(const Vec2 *target, float source, std::optional<Vec2> &result) {
    if (!target) return;
    result = *target * source;
}

void Vec2::Lerp(Vec2 &cur, const Vec2 &target, float amount) {
    cur.x = cur.x * (1 - amount) + target.x * amount;
    cur.y = cur.y * (1 - amount) + target.y * amount;
}

// f isn't limited to 0 to 1: from 0 to 10, a factor of 1.5 gives 15.
Vec2 Vec2::UpdateClampFactor(const Vec2 &from, const Vec2 &to, float f) {
    return {from.x * (1 - f) + to.x * f, from.y * (1 - f) + to.y * f};
}

void Vec2::Normalize() {
    float length = magnitude();
    // A zero vector stays zero instead of being divided by zero.
    if (length == 0) return;
    x /= length;
    y /= length;
}

Vec2 Vec2::Project(const Vec2 &vector, const Vec2 &onNormal) {
    double d = double(Dot(onNormal, onNormal));
    // Only a (nearly) zero normal has no projection; a unit normal projects as usual.
    if (d < kProjectEpsilon) return zero;
    // Dividing by the squared length means the normal needn't be a unit vector: (3,4) on (2,0) has
    // scale 6 / 4 = 1.5 and gives (3,0).
    double scale = double(Dot(vector, onNormal)) / d;
    return {float(onNormal.x * scale), float(onNormal.y * scale)};
}

float Vec2::magnitude() const { return std::sqrt(magnitudePower()); }
float Vec2::magnitudePower() const { return float(double(x) * x + double(y) * y); }
double Vec2::GetLength() const { return std::sqrt(double(x * x + y * y)); }

float Vec2::GetDistance(const Vec2 &from, const Vec2 &to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    return std::sqrt(float(double(dx) * dx + double(dy) * dy));
}

double Vec2::GetRange(const Vec2 &from, const Vec2 &to) { return std::sqrt(GetRangePower(from, to)); }

double Vec2::GetRange(float fromX, float fromY, const Vec2 &to) {
    double dx = to.x - fromX, dy = to.y - fromY;
    return std::sqrt(dx * dx + dy * dy);
}

double Vec2::GetRangePower(const Vec2 &from, const Vec2 &to) {
    double dx = to.x - from.x, dy = to.y - from.y;
    return dx * dx + dy * dy;
}

// Returns the squared distance, as the Dis overloads do: (0,0) to (3,4) gives 25. Null also gives
// 0, the same as equal points.
float Vec2::DisPower(const Vec2 *from, const Vec2 *to) {
    if (!from || !to) return 0;
    return Dis(from->x, from->y, to->x, to->y);
}

float Vec2::Dis(const Vec2 &toVec) const { return Dis(x, y, toVec.x, toVec.y); }

float Vec2::Dis(float fromX, float fromY, float toX, float toY) {
    float dx = toX - fromX, dy = toY - fromY;
    return dx * dx + dy * dy;
}

float Vec2::Dis(float fromX, float fromY, const Vec2 &to) { return Dis(fromX, fromY, to.x, to.y); }

// Both sides are squared, and a distance equal to range counts as inside.
bool Vec2::InRange(const Vec2 &from, const Vec2 &to, float range) { return from.Dis(to) <= range * range; }

// Tests each axis on its own, so the area is a square rather than a circle.
bool Vec2::VeryClose(const Vec2 *source, const Vec2 *target) {
    if (!source || !target) return false;
    double dx = target->x - source->x, dy = target->y - source->y;
    return dx > -0.1 && dx < 0.1 && dy > -0.1 && dy < 0.1;
}

// The difference isn't wrapped, so it can go beyond a half turn: from -135 to 135 degrees gives
// 270 degrees, in radians.
double Vec2::GetRadian(const Vec2 &from, const Vec2 &to) {
    return std::atan2(double(to.y), double(to.x)) - std::atan2(double(from.y), double(from.x));
}

// Signed degrees from v1 to v2, positive counter-clockwise. The lengths cancel out in atan2, so
// nothing needs normalising.
float Vec2::AngleBetween(const Vec2 &v1, const Vec2 &v2) {
    float cross = v1.x * v2.y - v2.x * v1.y;
    float dot = v1.x * v2.x + v1.y * v2.y;
    return float(std::atan2(double(cross), double(dot)) * kRadToDeg);
}

double Vec2::TangentBetween(const Vec2 &v1, const Vec2 &v2) {
    float cross = v1.x * v2.y - v2.x * v1.y;
    float dot = v1.x * v2.x + v1.y * v2.y;
    // At a right angle the tangent has no finite value, so the largest double is returned whatever
    // the turning direction.
    if (dot == 0) return DBL_MAX;
    return double(cross) / double(dot);
}

// Unsigned radians from 0 to pi, so the order of the vectors doesn't matter. A zero vector gives
// pi / 2, because its dot product is 0.
double Vec2::Angle(const Vec2 &v1, const Vec2 &v2) {
    Vec2 a = v1, b = v2;
    a.Normalize();
    b.Normalize();
    return std::acos(double(Dot(a, b)));
}

// The counter-clockwise turn from left to right, in radians from 0 up to 2 pi. Right angles and
// parallel vectors are answered from the signs alone; the rest are normalised and sorted by
// quadrant. From (1,0) to (1,-1), cross is negative and dot positive, giving 2 pi - pi / 4. A zero
// vector gives NaN.
double Vec2::GetAngle(const Vec2 &left, const Vec2 &right) {
    float cross = left.x * right.y - left.y * right.x;
    float dot = left.x * right.x + left.y * right.y;
    if (dot == 0) {
        if (cross > 0) return kPi / 2;
        if (cross < 0) return 3 * kPi / 2;
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (cross == 0) return dot > 0 ? 0.0 : kPi;
    Vec2 l = left, r = right;
    l.Normalize();
    r.Normalize();
    cross = l.x * r.y - l.y * r.x;
    dot = l.x * r.x + l.y * r.y;
    if (cross > 0 && dot > 0) return std::asin(double(cross));
    if (cross > 0 && dot < 0) return kPi - std::asin(double(cross));
    if (cross < 0 && dot < 0) return kPi + std::asin(std::fabs(double(cross)));
    return 2 * kPi - std::acos(double(dot));
}

// Sweeps counter-clockwise from left: left itself counts when the sweep isn't zero, right doesn't.
// The NaN of a zero vector makes the comparison false.
bool Vec2::IsBetween(const Vec2 &left, const Vec2 &right) const {
    return GetAngle(left, *this) < GetAngle(left, right);
}

bool Vec2::IsAngleEnough(const Vec2 &left, const Vec2 &right, double angle) const {
    return angle < GetAngle(left, right);
}

bool Vec2::IsSameDirection(const Vec2 *src, const Vec2 *dst) {
    if (!src || !dst) return false;
    // Requires matching signs on both axes, so a vector lying along an axis never matches.
    if (src->x * dst->x <= 0 || src->y * dst->y <= 0) return false;
    // Both y are non-zero here, so the quotients are finite.
    double a = std::trunc(double(src->x * 100 / src->y));
    // The slopes are compared in whole hundredths: (1,2) and (2,4) both give 50.
    double b = std::trunc(double(dst->x * 100 / dst->y));
    return a == b;
}

// The argument type selects the unit: a float is degrees, a double is radians. Positive angles
// turn clockwise, so (1,0) by 90 degrees becomes about (0,-1).
void Vec2::Rotate(float degree) { Rotate(double(degree) * kDegToRad); }
void Vec2::Rotate(double radian) { Rotate(std::sin(radian), std::cos(radian)); }

void Vec2::Rotate(double sin, double cos) {
    // Both results need the old x and y, so neither is stored until both are computed.
    double nx = x * cos + y * sin;
    double ny = y * cos - x * sin;
    x = float(nx);
    y = float(ny);
}

Vec2 Vec2::Rotate_new(double radian, float range) const {
    return Rotate_new(std::sin(radian), std::cos(radian), range);
}

// Steps range away from this point in the direction (sin, -cos); radian 0 leads to (x, y - range).
Vec2 Vec2::Rotate_new(double sin, double cos, float range) const {
    return {float(x + sin * range), float(y - cos * range)};
}

// halfPanTan is the tangent of half the opening angle, measured to either side of forward. Targets
// behind are rejected first, because their tangent could look small too.
bool Vec2::InSector(const Vec2 &forward, const Vec2 &target, float halfPanTan) {
    float dot = Dot(forward, target);
    if (dot < 0) return false;
    float cross = forward.x * target.y - forward.y * target.x;
    float tan = dot == 0 ? FLT_MAX : cross / dot;
    if (std::fabs(tan) <= halfPanTan) return true;
    // Outside the angle, a target less than 0.5 away still counts, provided it isn't behind.
    return target.magnitudePower() < 0.25f;
}

// The rectangle stands on y = 0 and is centred on x = 0. It is widened by radius on each side,
// with square corners.
bool Vec2::IsIntersectSqure(float width, float top, float radius) const {
    return y >= -radius && y <= top + radius && std::fabs(x) <= width * 0.5f + radius;
}

// width and high are half extents: a width of 2 covers 4 units across b.
bool Vec2::IsInSquareRange(const Vec2 &b, double width, double high) const {
    tmpVec = *this - b;
    return std::fabs(double(tmpVec.x)) <= width && std::fabs(double(tmpVec.y)) <= high;
}

bool Vec2::IsPointInPolygon(const Vec2 &p, const std::vector<Vec2> &polygon) {
    bool inside = false;
    if (polygon.empty()) return false;
    std::size_t j = polygon.size() - 1;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 &vi = polygon[i], &vj = polygon[j];
        // Counts the edges crossed by a ray towards positive x; an odd count means inside. The
        // first test also skips horizontal edges, which would divide by zero. In the square from
        // (0,0) to (2,2), point (1,1) crosses only the edge at x = 2.
        if ((vi.y > p.y) != (vj.y > p.y) && p.x - vi.x < (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y))
            inside = !inside;
        j = i;
    }
    return inside;
}

bool Vec2::RandomPos(Vec2 *pos, float distance) {
    if (!pos) return false;
    // Scales the draws, centred on 5000, to about half of distance either way. With distance 10, a
    // draw of 7500 moves the axis by 2.5.
    float k = distance * 0.0001f;
    int a = RAND::DrawFresh(RAND::GetRandomSeed(), 0, 10000);
    int b = RAND::DrawFresh(RAND::GetRandomSeed(), 0, 10000);
    pos->x += float(a - 5000) * k;
    pos->y += float(b - 5000) * k;
    return true;
}

Vec2 Vec2::GetRandomPos(const Vec2 &center, float range) {
    float a = RAND::RangeFloat(-range, range);
    // The two offsets add up to range, so the point lies on a diamond around the center: with
    // range 5, an x offset of 2 leaves 3 for y.
    float rest = range - std::fabs(a);
    int sign = RAND::Range(0, 1);
    return {center.x + a, sign == 0 ? center.y + rest : center.y - rest};
}

std::string Vec2::ToString() const { return fmt::format("X:{}--Y:{};", x, y); }

}  // namespace CommonUtility
