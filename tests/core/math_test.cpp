/*
 * Pins down the numeric rules of the 2D geometry code: Vec2, the Line and Rect shapes built on it,
 * and the ratio, circle and conversion helpers in MATH. Most of the weight is on edges, such as
 * null operands, zero vectors, boundary points, malformed text and overflow, because callers get a
 * plain value back in most of these cases and an error in few. Inclusive and strict limits differ
 * from helper to helper, so the expected values here have to be read one by one. Results that pass
 * through trigonometry are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/math_util.h"
#include "core/math/shapes.h"
#include "core/math/vec2.h"
#include "engine/core/error.h"

namespace {

using CommonUtility::MATH;
using CommonUtility::Vec2;
constexpr double kPi = 3.141592653589793;

TEST(Vec2, ReadsConfigurationText) {
    // Exactly two parts are needed, or both numbers become 0, as for "1:2:3" and "5". A part that
    // is not a number becomes 0 by itself: "1:abc" gives (1, 0). "2:3;4" splits at the colon, and
    // "3;4" then fails to read, which gives (2, 0).
    const struct {
        const char *text;
        float x, y;
    } cases[] = {{"3.5:-2", 3.5f, -2}, {"3.5;-2", 3.5f, -2}, {"2;3", 2, 3}, {"1:2:3", 0, 0},
                 {"1:abc", 1, 0},      {"2:3;4", 2, 0},      {"", 0, 0},    {"5", 0, 0}};
    for (auto [text, x, y] : cases) EXPECT_EQ(Vec2(std::string_view(text)), Vec2(x, y)) << text;
}

TEST(Vec2, DistancesAndNullTolerantHelpers) {
    Vec2 a(0, 0), b(3, 4);
    // Dis returns the squared distance, 9 + 16 = 25, while GetDistance takes the root.
    EXPECT_FLOAT_EQ(a.Dis(b), 25);
    EXPECT_FLOAT_EQ(Vec2::GetDistance(a, b), 5);
    EXPECT_FLOAT_EQ(Vec2::DisPower(&a, nullptr), 0);
    // A point at exactly the given distance is in range here; MATH::IsInRange, tested further
    // down, excludes it.
    EXPECT_TRUE(Vec2::InRange(a, b, 5));
    EXPECT_FALSE(Vec2::VeryClose(&a, nullptr));
    // Both offsets of near are under 0.1 although its distance is about 0.141, so the axes are
    // compared one by one. An offset of 0.1 itself already fails.
    Vec2 near(0.0999f, -0.0999f), edge(0.1f, 0);
    EXPECT_TRUE(Vec2::VeryClose(&a, &near));
    EXPECT_FALSE(Vec2::VeryClose(&a, &edge));
    // Division by zero hands the vector back unchanged instead of producing infinities.
    EXPECT_EQ(Vec2(1, 2) / 0, Vec2(1, 2));
    EXPECT_TRUE(Vec2::Equal(nullptr, nullptr));
    EXPECT_FALSE(Vec2::Equal(&a, nullptr));
    std::optional<Vec2> result;
    // With a null operand there is no sum, and the optional stays empty.
    Vec2::OperatorAdd(&a, nullptr, result);
    EXPECT_FALSE(result);
    Vec2::OperatorMinus(&b, &a, result);
    EXPECT_EQ(result, Vec2(3, 4));
}

TEST(Vec2, ProjectOntoUnitAndZeroNormals) {
    // A unit normal projects normally; only a zero normal gives zero.
    EXPECT_EQ(Vec2::Project(Vec2(3, 4), Vec2(1, 0)), Vec2(3, 0));
    // The normal need not have unit length: the dot product is 2 and the squared length 2, so (1,
    // 1) is scaled by 1.
    Vec2 diagonal = Vec2::Project(Vec2(2, 0), Vec2(1, 1));
    EXPECT_FLOAT_EQ(diagonal.x, 1);
    EXPECT_FLOAT_EQ(diagonal.y, 1);
    EXPECT_EQ(Vec2::Project(Vec2(3, 4), Vec2(0, 0)), Vec2::zero);
}

TEST(Vec2, AnglesAndRotation) {
    Vec2 x(1, 0);
    // GetAngle runs counterclockwise in radians from 0 up to a full turn, so straight down is 3/2
    // pi and not -1/2 pi. AngleBetween below is signed and in degrees.
    EXPECT_DOUBLE_EQ(Vec2::GetAngle(x, Vec2(0, 1)), kPi / 2);
    EXPECT_DOUBLE_EQ(Vec2::GetAngle(x, Vec2(0, -1)), 3 * kPi / 2);
    EXPECT_NEAR(Vec2::GetAngle(x, Vec2(-1, 1)), 3 * kPi / 4, 1e-6);
    EXPECT_NEAR(Vec2::GetAngle(x, Vec2(1, -1)), 7 * kPi / 4, 1e-6);
    // A zero vector has no direction, and the result is NaN, which callers must test for because
    // it compares unequal to everything.
    EXPECT_TRUE(std::isnan(Vec2::GetAngle(x, Vec2(0, 0))));
    EXPECT_FLOAT_EQ(Vec2::AngleBetween(x, Vec2(0, 1)), 90);
    EXPECT_FLOAT_EQ(Vec2::AngleBetween(Vec2(0, 1), x), -90);
    EXPECT_TRUE(Vec2(1, 1).IsBetween(x, Vec2(0, 1)));
    EXPECT_FALSE(Vec2(1, -1).IsBetween(x, Vec2(0, 1)));
    Vec2 v(0, 1);
    v.Rotate(90.0f);  // clockwise
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-6);
    Vec2 p = Vec2(0, 0).Rotate_new(0.0, 2.0f);
    EXPECT_EQ(p, Vec2(0, -2));
    Vec2 s1(1, 2), s2(2, 4), s3(1, 0);
    EXPECT_TRUE(Vec2::IsSameDirection(&s1, &s2));
    EXPECT_FALSE(Vec2::IsSameDirection(&s1, &s3));
}

// InSector is not a plain angle limit: (0.3, 0.1) lies about 72 degrees off forward and passes,
// while (2, 1) at about 63 degrees fails.
TEST(Vec2, SectorSquareAndPolygonTests) {
    Vec2 forward(0, 1);
    EXPECT_TRUE(Vec2::InSector(forward, Vec2(1, 1), 1));
    EXPECT_FALSE(Vec2::InSector(forward, Vec2(2, 1), 1));
    EXPECT_TRUE(Vec2::InSector(forward, Vec2(0.3f, 0.1f), 1));
    EXPECT_FALSE(Vec2::InSector(forward, Vec2(0, -1), 1));
    EXPECT_TRUE(Vec2(0, -1).IsIntersectSqure(2, 4, 1));
    EXPECT_FALSE(Vec2(2.5f, 0).IsIntersectSqure(2, 4, 1));
    EXPECT_TRUE(Vec2(1, 1).IsInSquareRange(Vec2(0, 0), 1, 1));
    // tmpVec is static state, so this check has to come straight after the call before it.
    EXPECT_EQ(Vec2::tmpVec, Vec2(1, 1));
    std::vector<Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(Vec2::IsPointInPolygon(Vec2(0.5f, 0.5f), square));
    EXPECT_FALSE(Vec2::IsPointInPolygon(Vec2(2, 0.5f), square));
    EXPECT_FALSE(Vec2::IsPointInPolygon(Vec2(0, 0), {}));
}

TEST(Vec2, RandomPositionsStayInTheirShapes) {
    for (int i = 0; i < 50; ++i) {
        Vec2 pos(10, 10);
        ASSERT_TRUE(Vec2::RandomPos(&pos, 4));
        // The size 4 is the full width, so each coordinate stays within 2 of the centre, with the
        // upper end excluded.
        EXPECT_GE(pos.x, 8);
        EXPECT_LT(pos.x, 12);
        Vec2 diamond = Vec2::GetRandomPos(Vec2(1, 1), 3);
        // The result lies on the outline of a diamond: the two offsets from the centre add up to
        // 3, apart from float rounding.
        EXPECT_NEAR(std::fabs(diamond.x - 1) + std::fabs(diamond.y - 1), 3, 1e-5);
    }
    EXPECT_FALSE(Vec2::RandomPos(nullptr, 1));
}

TEST(Shapes, LinesAndRectangles) {
    using CommonUtility::Line;
    using CommonUtility::Rect;
    Line line("1:2|3:4");
    EXPECT_EQ(line.Begin, Vec2(1, 2));
    EXPECT_EQ(line.End, Vec2(3, 4));
    // A missing second point reads as the origin.
    EXPECT_EQ(Line("1:2").End, Vec2(0, 0));
    Line shared;
    shared.Init(Vec2(0, 0), Vec2(2, 0));
    // Touching at a shared end point counts as crossing.
    EXPECT_TRUE(shared.IsIntersect(Vec2(2, 0), Vec2(3, 5)));
    EXPECT_FALSE(shared.IsIntersect(Vec2(0, 1), Vec2(2, 1)));

    Rect rect("0:2|2:2|2:0|0:0");
    ASSERT_TRUE(rect.RectCanBeUsed());
    EXPECT_TRUE(rect.IsInSquareRange(Vec2(1, 1)));
    EXPECT_TRUE(rect.IsInSquareRange(Vec2(2, 1))) << "an edge counts as inside";
    EXPECT_FALSE(rect.InPolygon(Vec2(3, 1)));
    EXPECT_TRUE(rect.CrossRect(Vec2(-1, 1), Vec2(3, 1)));
    EXPECT_EQ(rect.PolygonType, CommonUtility::PolygonType::None);
    Rect partial("0:0|1:1");
    EXPECT_FALSE(partial.RectCanBeUsed());
    // A rectangle without its four corners raises when asked, so RectCanBeUsed has to be checked
    // first.
    EXPECT_THROW(partial.IsInSquareRange(Vec2(0, 0)), eng::Error);
}

TEST(MATH, RatiosCirclesAndThousandths) {
    EXPECT_FLOAT_EQ(MATH::Clamp01(-1), 0);
    EXPECT_FLOAT_EQ(MATH::Clamp01(2), 1);
    // The sine range -1 to 1 is mapped onto 2 to 4: sin 0 = 0 lands in the middle at 3, and cos 0
    // = 1 at the top.
    EXPECT_FLOAT_EQ(MATH::Sin(0, 2, 4), 3);
    EXPECT_FLOAT_EQ(MATH::Cos(0, 2, 4), 4);
    EXPECT_FLOAT_EQ(MATH::GetSlerpRatio(0), 0);
    EXPECT_FLOAT_EQ(MATH::GetSlerpRatio(1), 1);
    EXPECT_FLOAT_EQ(MATH::GetPowRatio(1, true), 1);
    EXPECT_FLOAT_EQ(MATH::ASin(1), 90);
    // A segment wholly inside the circle does not meet its outline and is reported as no
    // intersection.
    EXPECT_FALSE(MATH::IntersectSegment(Vec2(0, 0), 5, Vec2(-1, 0), Vec2(1, 0)));
    EXPECT_TRUE(MATH::IntersectSegment(Vec2(0, 0), 5, Vec2(-6, 0), Vec2(6, 0)));
    EXPECT_TRUE(MATH::IntersectSegment(Vec2(0, 0), 5, Vec2(-6, 5), Vec2(6, 5))) << "tangent";
    // Both ends coincide outside the circle, so a segment of zero length must still give an
    // answer.
    EXPECT_FALSE(MATH::IntersectSegment(Vec2(0, 0), 5, Vec2(6, 0), Vec2(6, 0)));
    EXPECT_TRUE(MATH::IsInRange(Vec2(0, 0), Vec2(0, 0.9f), 1));
    EXPECT_FALSE(MATH::IsInRange(Vec2(0, 0), Vec2(0, 1), 1));
    // The product is cut toward zero, not rounded: 0.0015 gives 1.5 and then 1, and -1234.5 gives
    // -1234. Values too large for the integer stop at INT32_MAX.
    const struct {
        float in;
        int out;
    } cases[] = {{1.2345f, 1234}, {-1.2345f, -1234}, {0.5f, 500},
                 {0.0015f, 1},    {-0.0015f, -1},    {1e10f, INT32_MAX}};
    for (auto [in, out] : cases) EXPECT_EQ(MATH::FloatToInt1000(in), out) << in;
}

}  // namespace
