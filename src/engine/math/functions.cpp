/*
 * Scalar building blocks for the curve, colour and rotation code. They keep no state; SmoothDamp's
 * velocity lives with the caller and must be passed back on the next step.
 */
#include "engine/math/functions.h"

#include <climits>
#include <cmath>

namespace eng {

// NaN fails both comparisons and passes through unchanged.
float Clamp(float value, float min, float max) { return value < min ? min : value > max ? max : value; }
int Clamp(int value, int min, int max) { return value < min ? min : value > max ? max : value; }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0;
    return Clamp01((value - a) / (b - a));
}

// Returns the target itself once within reach, so repeated steps end exactly on it: from 0 to 5 by
// 2 gives 2, 4, 5.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Floor makes negative times wrap upwards: -1 with length 3 gives -1 + 3 = 2. Rounding can bring a
// tiny negative t to length itself, which Quat::eulerAngles checks for.
float Repeat(float t, float length) {
    if (!(length > 0)) return 0;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a period of twice the length: 5 with length 3 gives 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
}

float SmoothDamp(float current, float target, float &velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The floor keeps omega finite for a zero smoothTime.
    smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A polynomial approximation of e^-x, the decay over this step.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original_target = target;
    float max_change = maxSpeed * smoothTime;
    // Limiting the remaining distance is what caps the speed.
    change = Clamp(change, -max_change, max_change);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((original_target - current > 0.0f) == (output > original_target)) {
        // Landing on the target also brings the velocity to 0, so the next step does not carry on
        // past it.
        output = original_target;
        velocity = deltaTime > 0 ? (output - original_target) / deltaTime : 0;
    }
    return output;
}

// The tolerance is relative, about 0.001 at 1000. The tiny floor lets two zeros pass the strict
// comparison.
bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, kEpsilon * 8);
}

float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float Round(float value) { return std::nearbyint(value); }

}  // namespace eng
