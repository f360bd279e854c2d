/*
 * Computes eased values in two stages: Unit turns progress t into a factor that gives the curve
 * its shape, and Apply scales the distance from start to end by it and adds the start. EasingLerp
 * and EasingAngleLerp take the curve as a run-time value, while the functions generated by CURVE
 * fix it by name; both routes meet in Apply. Back and elastic factors leave the range 0 to 1 on
 * the way, so results can pass either end.
 */
#include "core/tween/easing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/error.h"

namespace SimpleEasing {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// The Back curves are cubics of the form (s + 1) * t^3 - s * t^2, with s here and s + 1 below; at
// t = 1 the difference is exactly the 1 needed. Each pair must change together. The InOut pair
// uses s times 1.525.
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOutPlusOne = 3.5949094f;
// One sine wave spans 0.4 of progress, and the shift is a quarter of that. Elastic(0) is therefore
// sin(-pi/2) = -1, which lets ElasticOut start at 0 and ElasticIn end at 1; changing one constant
// alone breaks this.
constexpr float kElasticPeriod = 0.4f;
constexpr float kElasticShift = 0.1f;

/// Approximate equality that makes the end keys of the exponential and elastic curves exact.
bool Approximately(float a, float b) {
    // Compared with 0 the relative part can never be met, so just the tiny FLT_MIN floor counts;
    // compared with 1 the tolerance is about one millionth.
    return std::fabs(a - b) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8);
}

float Pow(float base, float exponent) { return std::pow(base, exponent); }

// Four parabolas of equal steepness, 7.5625 = 2.75 squared, that meet at height 1. The first
// reaches it at t = 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375, and the last returns
// to 1 at t = 1.
float BounceOutUnit(float t) {
    if (t < 0.36363637f) return 7.5625f * t * t;
    if (t < 0.72727275f) {
        t -= 0.54545456f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 0.90909094f) {
        t -= 0.8181818f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return 7.5625f * t * t + 0.984375f;
}

float Elastic(float v) { return std::sin((v - kElasticShift) * kTwoPi / kElasticPeriod); }

float Apply(EasingTypes type, float from, float to, float t, bool isAngle) {
    // Besides stopping at the ends, the clamp keeps the square roots of the Circ curves from
    // negative arguments.
    t = std::clamp(t, 0.0f, 1.0f);
    // Linear ignores isAngle: halfway from 170 to -170 it gives 0, where SineInOut in angle mode
    // gives 180. The sum is not wrapped, so that angle curve ends at 190, not -170.
    float change = type == EasingTypes::Linear ? to - from : EasingFunctions::Difference(from, to, isAngle);
    return from + change * EasingFunctions::Unit(type, t);
}

}  // namespace

float EasingFunctions::Difference(float a, float b, bool isAngle) {
    if (!isAngle) return b - a;
    // Subtracting whole turns by floor brings negative differences into range too: 350 to 10 gives
    // -340, whose floor is -1, hence 20. From 10 to 350 it gives 340, which the last line turns
    // into -20.
    float d = (b - a) - std::floor((b - a) / 360.0f) * 360.0f;
    d = std::clamp(d, 0.0f, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float EasingFunctions::Unit(EasingTypes type, float t) {
    // The InOut curves play their first half for u below 1 and their second from 1 to 2, each
    // covering half the height. QuadInOut, for example, reaches 0.5 at u = 1 from both formulas.
    float u = 2 * t;
    switch (type) {
        case EasingTypes::Linear:
            return t;
        case EasingTypes::SineIn:
            return 1 - std::cos(t * kPi * 0.5f);
        case EasingTypes::SineOut:
            return std::sin(t * kPi * 0.5f);
        case EasingTypes::SineInOut:
            return (1 - std::cos(t * kPi)) * 0.5f;
        case EasingTypes::QuadIn:
            return t * t;
        case EasingTypes::QuadOut:
            return t * (2 - t);
        case EasingTypes::QuadInOut:
            return u < 1 ? u * u * 0.5f : -0.5f * ((u - 1) * (u - 3) - 1);
        case EasingTypes::CubicIn:
            return t * t * t;
        case EasingTypes::CubicOut:
            return Pow(t - 1, 3) + 1;
        case EasingTypes::CubicInOut:
            return u < 1 ? 0.5f * u * u * u : 0.5f * (Pow(u - 2, 3) + 2);
        case EasingTypes::QuartIn:
            return Pow(t, 4);
        case EasingTypes::QuartOut:
            return 1 - Pow(t - 1, 4);
        case EasingTypes::QuartInOut:
            return u < 1 ? 0.5f * Pow(u, 4) : -0.5f * (Pow(u - 2, 4) - 2);
        case EasingTypes::QuintIn:
            return Pow(t, 5);
        case EasingTypes::QuintOut:
            return Pow(t - 1, 5) + 1;
        case EasingTypes::QuintInOut:
            return u < 1 ? 0.5f * Pow(u, 5) : 0.5f * (Pow(u - 2, 5) + 2);
        case EasingTypes::ExpoIn:
            // Without the test the curve would start at 2^-10, about 0.001, instead of 0.
            return Approximately(t, 0) ? 0.0f : Pow(2, 10 * (t - 1));
        case EasingTypes::ExpoOut:
            return Approximately(t, 1) ? 1.0f : 1 - Pow(2, -10 * t);
        case EasingTypes::ExpoInOut:
            if (Approximately(t, 0)) return 0;
            if (Approximately(t, 1)) return 1;
            return u < 1 ? 0.5f * Pow(2, 10 * (u - 1)) : 0.5f * (2 - Pow(2, -10 * (u - 1)));
        case EasingTypes::CircIn:
            return 1 - std::sqrt(1 - t * t);
        case EasingTypes::CircOut:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case EasingTypes::CircInOut:
            return u < 1 ? -0.5f * (std::sqrt(1 - u * u) - 1) : 0.5f * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
        case EasingTypes::BackIn:
            return t * t * (kBackPlusOne * t - kBack);
        case EasingTypes::BackOut: {
            float v = t - 1;
            return v * v * (kBackPlusOne * v + kBack) + 1;
        }
        case EasingTypes::BackInOut: {
            if (u < 1) return 0.5f * u * u * (kBackInOutPlusOne * u - kBackInOut);
            float w = u - 2;
            return 0.5f * (w * w * (kBackInOutPlusOne * w + kBackInOut) + 2);
        }
        case EasingTypes::ElasticIn: {
            if (Approximately(t, 0)) return 0;
            if (Approximately(t, 1)) return 1;
            float v = t - 1;
            return -Pow(2, 10 * v) * Elastic(v);
        }
        case EasingTypes::ElasticOut:
            if (Approximately(t, 0)) return 0;
            if (Approximately(t, 1)) return 1;
            return Pow(2, -10 * t) * Elastic(t) + 1;
        case EasingTypes::ElasticInOut: {
            if (Approximately(t, 0)) return 0;
            if (Approximately(t, 1)) return 1;
            float v = u - 1;
            return u < 1 ? -0.5f * Pow(2, 10 * v) * Elastic(v) : 0.5f * Pow(2, -10 * v) * Elastic(v) + 1;
        }
        case EasingTypes::BounceIn:
            // The in-curve is the out-curve mirrored in time and height; BounceInOut plays the
            // mirrored form and then the plain one, each at half size.
            return 1 - BounceOutUnit(1 - t);
        case EasingTypes::BounceOut:
            return BounceOutUnit(t);
        case EasingTypes::BounceInOut:
            return t < 0.5f ? 0.5f * (1 - BounceOutUnit(1 - u)) : 0.5f * BounceOutUnit(u - 1) + 0.5f;
    }
    throw eng::Error(fmt::format("easing type {} is out of range", int(type)));
}

float EasingFunctions::EasingLerp(EasingTypes type, float from, float to, float t) {
    // BounceInOut serves as the upper bound, so it has to remain the last enumerator.
    if (int(type) < 0 || int(type) > int(EasingTypes::BounceInOut))
        throw eng::Error(fmt::format("easing type {} is out of range", int(type)));
    return Apply(type, from, to, t, false);
}

float EasingFunctions::EasingAngleLerp(EasingTypes type, float from, float to, float t) {
    if (int(type) < 0 || int(type) > int(EasingTypes::BounceInOut))
        throw eng::Error(fmt::format("easing type {} is out of range", int(type)));
    return Apply(type, from, to, t, true);
}

// The argument becomes both the method name and the enumerator, so the two must be spelled alike.
#define CURVE(name)                                                            \
    float EasingFunctions::name(float from, float to, float t, bool isAngle) { \
        return Apply(EasingTypes::name, from, to, t, isAngle);                 \
    }
CURVE(Linear)
CURVE(SineIn)
CURVE(SineOut)
CURVE(SineInOut)
CURVE(QuadIn)
CURVE(QuadOut)
CURVE(QuadInOut)
CURVE(CubicIn)
CURVE(CubicOut)
CURVE(CubicInOut)
CURVE(QuartIn)
CURVE(QuartOut)
CURVE(QuartInOut)
CURVE(QuintIn)
CURVE(QuintOut)
CURVE(QuintInOut)
CURVE(ExpoIn)
CURVE(ExpoOut)
CURVE(ExpoInOut)
CURVE(CircIn)
CURVE(CircOut)
CURVE(CircInOut)
CURVE(BackIn)
CURVE(BackOut)
CURVE(BackInOut)
CURVE(ElasticIn)
CURVE(ElasticOut)
CURVE(ElasticInOut)
CURVE(BounceIn)
CURVE(BounceOut)
CURVE(BounceInOut)
#undef CURVE

}  // namespace SimpleEasing
