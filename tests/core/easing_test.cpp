/*
 * Checks the easing curves by value: the ends and clamping for types 0 to 30, a few exact points,
 * then angle mode. EasingLerp and EasingAngleLerp pick a curve by its type; a direct call to a
 * curve chooses angle mode by its last argument.
 */
#include <gtest/gtest.h>

#include "core/tween/easing.h"
#include "engine/core/error.h"

namespace {

using Easing = SimpleEasing::EasingFunctions;
using SimpleEasing::EasingTypes;

TEST(Easing, EveryCurveClampsAndHitsItsEnds) {
    for (int type = 0; type <= 30; ++type) {
        auto t = EasingTypes(type);
        EXPECT_FLOAT_EQ(Easing::EasingLerp(t, 10, 20, 0), 10) << type;
        EXPECT_FLOAT_EQ(Easing::EasingLerp(t, 10, 20, 1), 20) << type;
        EXPECT_FLOAT_EQ(Easing::EasingLerp(t, 10, 20, -1), 10) << type;
        EXPECT_FLOAT_EQ(Easing::EasingLerp(t, 10, 20, 1.5f), 20) << type;
    }
    // A type just past either end of the loop's range throws instead of falling back to a curve.
    EXPECT_THROW(Easing::EasingLerp(EasingTypes(31), 0, 1, 0.5f), eng::Error);
    EXPECT_THROW(Easing::EasingAngleLerp(EasingTypes(-1), 0, 1, 0.5f), eng::Error);
}

TEST(Easing, MidpointsAndOvershoot) {
    // 10 + (20 - 10) * 0.5 * 0.5 = 12.5.
    EXPECT_FLOAT_EQ(Easing::QuadIn(10, 20, 0.5f, false), 12.5f);
    EXPECT_FLOAT_EQ(Easing::EasingLerp(EasingTypes::QuadInOut, 0, 1, 0.25f),
                    Easing::QuadInOut(0, 1, 0.25f, false));
    EXPECT_NEAR(Easing::Unit(EasingTypes::BackIn, 0.5f), -0.0876975f, 1e-6);
    EXPECT_FLOAT_EQ(Easing::BounceInOut(0, 10, 0.5f, false), 5);
    EXPECT_FLOAT_EQ(Easing::ElasticOut(0, 10, 1, false), 10);
    EXPECT_FLOAT_EQ(Easing::ExpoIn(3, 10, 0, false), 3);
}

TEST(Easing, AngleModeTurnsTheShortWayExceptLinear) {
    EXPECT_FLOAT_EQ(Easing::Linear(350, 10, 0.5f, true), 180);
    // The short way from 350 to 10 is +20, and the end is left unwrapped at 370.
    EXPECT_FLOAT_EQ(Easing::QuadIn(350, 10, 1, true), 370);
    EXPECT_FLOAT_EQ(Easing::EasingAngleLerp(EasingTypes::Linear, 350, 10, 0.5f), 180);
    // A half turn comes out as +180 in both directions; -540 is also a half turn.
    const struct {
        float a, b, d;
    } cases[] = {{10, 190, 180}, {190, 10, 180}, {0, 181, -179}, {0, -540, 180}, {0, 90, 90}};
    for (auto [a, b, d] : cases) EXPECT_FLOAT_EQ(Easing::Difference(a, b, true), d) << a << " " << b;
    EXPECT_FLOAT_EQ(Easing::Difference(0, 181, false), 181);
}

}  // namespace
