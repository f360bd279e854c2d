#pragma once
/// Scalar helpers of the engine's math: clamping, interpolation, wrapping and damping.

#include <cstdint>

namespace eng {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// The smallest positive float.
inline constexpr float kEpsilon = 1.401298e-45f;
inline constexpr float kInfinity = __builtin_huge_valf();

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
/// t clamped to [0, 1].
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
/// Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
/// t wrapped into [0, length).
float Repeat(float t, float length);
/// t bounced between 0 and length.
float PingPong(float t, float length);
/// Critically damped approach; velocity is kept by the caller between calls.
float SmoothDamp(float current, float target, float &velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 3.4028235e38f);
/// True when the two differ by float noise only.
bool Approximately(float a, float b);
/// 1 for zero and positive values, -1 for negative ones.
float Sign(float value);

float Round(float value);

}  // namespace eng
