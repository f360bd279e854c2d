/*
 * Checks the math library's number and text rules against worked results: vector equality,
 * rotation order, damping, curves, gradients, random ranges, formatting, parsing and colour text.
 * Several tests loop over a table of cases and stream the input into the failure message, so a
 * broken row can be found. Comparisons of rotated or damped vectors lean on the tolerance of
 * Vec3's ==, which the first test pins down. The random generator keeps shared state, so its test
 * seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/functions.h"
#include "engine/math/quat.h"
#include "engine/math/random.h"
#include "engine/math/text_format.h"
#include "engine/math/vector.h"

namespace {

using eng::Color;
using eng::ColorUtility;
using eng::Quat;
using eng::Vec3;

TEST(Vectors, AreEqualBelowASquaredDistanceOf1e10) {
    // A gap of 0.000009 squares to about 8.1e-11, below 1e-10, so the vectors are equal. The next
    // line's gap of 0.0001 squares to 1e-8 and they differ.
    EXPECT_EQ(Vec3(1, 2, 3), Vec3(1, 2, 3.000009f));
    EXPECT_FALSE(Vec3(1, 2, 3) == Vec3(1, 2, 3.0001f));
    EXPECT_EQ(Vec3(3, 4, 0).magnitude(), 5);
    // A zero vector has no direction. It has to stay zero, since dividing by its length would give
    // NaN, which equals nothing.
    EXPECT_EQ(Vec3().normalized(), Vec3());
    EXPECT_EQ(Vec3::Cross(Vec3::up(), Vec3::forward()), Vec3::right());
}

TEST(Rotations, AYawOfAFacesSinACosA) {
    for (float yaw : {0.0f, 30.0f, 90.0f, 135.0f, 270.0f}) {
        float a = yaw * eng::kDeg2Rad;
        // Positive yaw turns forward towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
        EXPECT_EQ(Quat::Euler(0, yaw, 0) * Vec3::forward(), Vec3(std::sin(a), 0, std::cos(a))) << yaw;
    }
}

TEST(Rotations, EulerAnglesReadBackInZeroTo360) {
    // Negative angles gain a full turn, so -10 reads back as 350, and 370 loses one and becomes
    // 10. At a pitch of 90 yaw and roll turn about the same axis, so the split between them is
    // open; the expected answer is zero for both.
    const struct {
        Vec3 in, out;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}},
                 {{-10, -20, -30}, {350, 340, 330}},
                 {{0, 370, 0}, {0, 10, 0}},
                 {{0, -90, 0}, {0, 270, 0}},
                 {{90, 0, 0}, {90, 0, 0}}};
    for (auto [in, out] : cases) {
        Vec3 back = Quat::Euler(in).eulerAngles();
        // An expected 0 that came back as 359.9999 would fail, so rounding noise just below zero
        // must not be wrapped to the top of the range.
        EXPECT_NEAR(back.x, out.x, 1e-3) << in.x << "," << in.y << "," << in.z;
        EXPECT_NEAR(back.y, out.y, 1e-3) << in.x << "," << in.y << "," << in.z;
        EXPECT_NEAR(back.z, out.z, 1e-3) << in.x << "," << in.y << "," << in.z;
        EXPECT_GE(back.x, 0);
        EXPECT_LT(back.y, 360);
    }
    // Pitch then yaw: z is applied first, then x, then y.
    EXPECT_EQ(Quat::Euler(90, 90, 0) * Vec3::forward(), Vec3(0, -1, 0));
    // Roll takes up to (-1, 0, 0), and the yaw then carries it to (0, 0, 1).
    EXPECT_EQ(Quat::Euler(0, 90, 90) * Vec3::up(), Vec3(0, 0, 1));
}

TEST(Rotations, LookRotationAndRotateTowards) {
    Vec3 dir = Vec3(1, 1, 1).normalized();
    Quat look = Quat::LookRotation(dir);
    EXPECT_EQ(look * Vec3::forward(), dir);
    // The direction alone leaves the roll open, so this checks that the result stays upright.
    EXPECT_GT((look * Vec3::up()).y, 0);
    EXPECT_EQ(Quat::LookRotation(Vec3()), Quat::identity());
    Quat half = Quat::RotateTowards(Quat::identity(), Quat::Euler(0, 90, 0), 45);
    EXPECT_NEAR(Quat::Angle(Quat::identity(), half), 45, 1e-3);
    // The step of 45 is larger than the 10 degrees left, so the turn has to stop at the target.
    EXPECT_EQ(Quat::RotateTowards(Quat::identity(), Quat::Euler(0, 10, 0), 45), Quat::Euler(0, 10, 0));
}

TEST(Damping, SmoothDampReachesTheTargetWithoutOvershoot) {
    // SmoothDamp updates velocity through the reference, so the same variable must be passed on
    // every step. The loop covers 200 steps of 0.02, or 4 seconds. highest keeps the peak, because
    // an overshoot that settled again would not show in the final value.
    float velocity = 0, value = 0;
    float highest = 0;
    for (int i = 0; i < 200; ++i) {
        value = eng::SmoothDamp(value, 10, velocity, 0.3f, 0.02f);
        highest = std::fmax(highest, value);
    }
    EXPECT_NEAR(value, 10, 1e-3);
    EXPECT_LE(highest, 10);
    Vec3 v, at;
    for (int i = 0; i < 200; ++i) at = Vec3::SmoothDamp(at, Vec3(1, 2, 3), v, 0.2f, 0.02f);
    EXPECT_EQ(at, Vec3(1, 2, 3));
}

TEST(Scalars, ValuesWrapAndBounce) {
    // Repeat moves -1 up by one length to 2. PingPong goes up to 3 and comes back by the remaining
    // 1, also to 2. InverseLerp over an empty range gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(eng::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(eng::PingPong(4, 3), 2);
    EXPECT_EQ(eng::InverseLerp(2, 2, 5), 0);
}

TEST(Bounds, GrowContainAndMeetRays) {
    // The second argument is the full size, so the box runs from -1 to 1 on each axis, and its
    // corner counts as inside.
    eng::Bounds box(Vec3(), Vec3(2, 2, 2));
    EXPECT_TRUE(box.Contains(Vec3(1, 1, 1)));
    EXPECT_FALSE(box.Contains(Vec3(1.1f, 0, 0)));
    box.Encapsulate(Vec3(3, 0, 0));
    EXPECT_EQ(box.max(), Vec3(3, 1, 1));
    EXPECT_EQ(box.min(), Vec3(-1, -1, -1));
    float distance = 0;
    EXPECT_TRUE(box.IntersectRay(Vec3(-5, 0, 0), Vec3(1, 0, 0), distance));
    // The ray starts at x = -5 and enters through the face at x = -1, 4 away.
    EXPECT_FLOAT_EQ(distance, 4);
    EXPECT_FALSE(box.IntersectRay(Vec3(-5, 5, 0), Vec3(1, 0, 0), distance));
    // The box now ends at x = 3, so the point is 2 away and the squared distance is 4.
    EXPECT_FLOAT_EQ(box.SqrDistance(Vec3(5, 0, 0)), 4);
}

TEST(Curves, AreExactAtTheirEndKeysAndWrap) {
    eng::Curve curve(
        {eng::Keyframe(0, 1, 0, 0.3f), eng::Keyframe(0.7f, 0.35f, 2, -1), eng::Keyframe(2, 5, 4, 0)});
    EXPECT_EQ(curve.Evaluate(0), 1);
    EXPECT_EQ(curve.Evaluate(0.7f), 0.35f);
    EXPECT_EQ(curve.Evaluate(2), 5);
    // Times outside the keys hold the nearest end value unless a wrap mode is set.
    EXPECT_EQ(curve.Evaluate(-3), 1);
    EXPECT_EQ(curve.Evaluate(9), 5);
    auto line = eng::Curve::Linear(0, 0, 1, 10);
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 2.5f);
    line.postWrapMode = eng::WrapMode::Loop;
    // Looping turns 1.25 into 0.25, so the value is 2.5. Under PingPong the same time runs
    // backwards to 0.75 and gives 7.5. Before the start, looping moves -0.25 to 0.75, again 7.5.
    EXPECT_FLOAT_EQ(line.Evaluate(1.25f), 2.5f);
    line.postWrapMode = eng::WrapMode::PingPong;
    EXPECT_FLOAT_EQ(line.Evaluate(1.25f), 7.5f);
    line.preWrapMode = eng::WrapMode::Loop;
    EXPECT_FLOAT_EQ(line.Evaluate(-0.25f), 7.5f);
    EXPECT_EQ(eng::Curve().Evaluate(1), 0);
    // An infinite tangent turns the segment into a step: the first key's value holds right up to
    // the next key.
    eng::Curve stepped({eng::Keyframe(0, 1, 0, INFINITY), eng::Keyframe(1, 2)});
    EXPECT_EQ(stepped.Evaluate(0.99f), 1);
}

TEST(Gradients, BlendBetweenKeysAndDefaultToWhite) {
    eng::Gradient white;
    EXPECT_EQ(white.Evaluate(0.5f), eng::Color::white());
    eng::Gradient g;
    g.colorKeys = {{eng::Color::red(), 0}, {eng::Color::blue(), 1}};
    g.alphaKeys = {{1, 0}, {0, 1}};
    EXPECT_EQ(g.Evaluate(0.5f), eng::Color(0.5f, 0, 0.5f, 0.5f));
    g.mode = eng::GradientMode::Fixed;
    // Fixed mode does not blend: between two keys it takes the later one, here blue with alpha 0.
    EXPECT_EQ(g.Evaluate(0.5f), eng::Color(0, 0, 1, 0));
}

TEST(RandomNumbers, StayInTheirRangesAndRepeatForASeed) {
    eng::Random::InitState(42);
    float first = eng::Random::value();
    bool saw_low = false, saw_high = false;
    for (int i = 0; i < 10000; ++i) {
        float f = eng::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The integer range leaves out its upper end, unlike the float range above, so only 3, 4
        // and 5 may appear. The two flags show that both ends of it are really drawn.
        int n = eng::Random::Range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6);
        saw_low |= n == 3;
        saw_high |= n == 5;
    }
    EXPECT_TRUE(saw_low && saw_high);
    EXPECT_EQ(eng::Random::Range(4, 4), 4);
    eng::Random::InitState(42);
    EXPECT_EQ(eng::Random::value(), first);
}

TEST(TextFormat, FillsHolesLikeTheContentExpects) {
    // Halves round away from zero: 2.25 gives 2.3 and -2.5 gives -3. Rounding comes before
    // grouping, so 999.95 becomes 1,000.0, and a negative value that rounds to zero loses its
    // sign. Semicolons separate the patterns for positive, negative and zero. A positive width
    // aligns right, a negative one left.
    const struct {
        const char *format;
        eng::Value arg;
        const char *expected;
    } cases[] = {
        {"{0}", 12, "12"},
        {"{0}", 1.5f, "1.5"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", "text", "text"},
        {"{0}", true, "True"},
        {"{0:F1}", 2.25, "2.3"},
        {"{0:F2}", 0.125, "0.13"},
        {"{0:F1}", 9.96, "10.0"},
        {"{0:F0}", -2.5, "-3"},
        {"{0:N1}", 999.95, "1,000.0"},
        {"{0:F2}", -0.001, "0.00"},
        {"{0:F0}", 7, "7"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N2}", -1234.5, "-1,234.50"},
        {"{0:D3}", 7, "007"},
        {"{0:P0}", 0.25, "25%"},
        {"{0:X}", 255, "FF"},
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:#,##0}", 12345, "12,345"},
        {"{0:0.##}", 2.5, "2.5"},
        {"{0:+0;-0;0}", 5, "+5"},
        {"{0:+0;-0;0}", -5, "-5"},
        {"{0:+0;-0;0}", 0, "0"},
        {"{0:+#;-#;0}", 12, "+12"},
        {"{{{0}}}", 1, "{1}"},
        {"[{0,4}]", 7, "[   7]"},
        {"[{0,-4}]", 7, "[7   ]"},
        {"{0:00}:{0:00}", 5, "05:05"},
    };
    for (const auto &c : cases) EXPECT_EQ(eng::FormatText(c.format, {&c.arg, 1}), c.expected) << c.format;
    EXPECT_EQ(eng::Format("{1} of {0}", 3, "two"), "two of 3");
}

TEST(TextFormat, MalformedFormatsThrowNamingTheFormat) {
    // "{1}" is well formed but asks for a second argument when only one is given, so it has to
    // fail like the broken ones.
    for (const char *format : {"{", "}", "{1}", "{x}", "{0"}) {
        try {
            eng::Format(format, 1);
            ADD_FAILURE() << format;
        } catch (const eng::Error &error) {
            EXPECT_NE(std::string(error.what()).find(format), std::string::npos) << error.what();
        }
    }
}

TEST(NumberParser, IsTolerantAndLocaleFree) {
    // The whole text has to be a number: "12x" is refused, not read as 12. A decimal comma and
    // "inf" are refused too, while surrounding spaces and a leading plus are accepted.
    const struct {
        const char *text;
        std::optional<double> value;
    } doubles[] = {{"1.5", 1.5},          {"  -2.25 ", -2.25},   {"+3", 3},          {".5", 0.5},
                   {"1e3", 1000},         {"1,5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
                   {"inf", std::nullopt}, {"12x", std::nullopt}};
    for (auto [text, value] : doubles) EXPECT_EQ(eng::ParseDouble(text), value) << text;
}

}  // namespace

TEST(ColorText, ParsesHexAndNamesAndWritesHex) {
    // Short forms double each digit, so "c" means cc, or 204 / 255 = 0.8. Without an alpha part
    // the colour is opaque. Hex needs its "#", while names go without one.
    const struct {
        const char *text;
        bool ok;
        Color color;
    } cases[] = {
        {"#FF000080", true, {1, 0, 0, 128 / 255.f}},
        {"#00ff00", true, {0, 1, 0, 1}},
        {"#f0c", true, {1, 0, 0.8f, 1}},
        {"#f0c8", true, {1, 0, 0.8f, 0x88 / 255.f}},
        {"red", true, {1, 0, 0, 1}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"FF0000", false, {}},
        {"", false, {}},
    };
    for (const auto &c : cases) {
        // Starts from a colour that no row expects, so the check below can tell that a failed
        // parse left the caller's value untouched.
        Color color{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, color), c.ok) << c.text;
        EXPECT_EQ(color, c.ok ? c.color : Color(0.1f, 0.2f, 0.3f, 0.4f)) << c.text;
    }
    // 0.5 * 255 is 127.5 and rounds up to 128, hex 80. The alpha of 0.25 gives 63.75, which rounds
    // to 64, hex 40.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB({1, 0.5f, 0, 0.25f}), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({1, 0.5f, 0, 0.25f}), "FF800040");
}
