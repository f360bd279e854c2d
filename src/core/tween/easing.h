#pragma once
/// The easing curves: each maps a start value, an end value and a progress t (clamped
/// to [0, 1]) to an interpolated value, optionally treating the values as angles in
/// degrees and turning the short way. All arithmetic is in 32-bit floats.

#include "engine/core/reflect_marks.h"

namespace SimpleEasing {

enum class REFLECTED EasingTypes {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut
};

class REFLECTED EasingFunctions {
public:
    /// b - a; in angle mode the shortest signed turn, in (-180, 180].
    static float Difference(float a, float b, bool isAngle);
    /// The curve named by type; throws eng::Error for a type outside 0 to 30.
    static float EasingLerp(EasingTypes type, float from, float to, float t);
    static float EasingAngleLerp(EasingTypes type, float from, float to, float t);
    /// The unit function of a curve for t in [0, 1].
    static float Unit(EasingTypes type, float t);

    /// Raw to - from in both modes.
    static float Linear(float from, float to, float t, bool isAngle);
    static float SineIn(float from, float to, float t, bool isAngle);
    static float SineOut(float from, float to, float t, bool isAngle);
    static float SineInOut(float from, float to, float t, bool isAngle);
    static float QuadIn(float from, float to, float t, bool isAngle);
    static float QuadOut(float from, float to, float t, bool isAngle);
    static float QuadInOut(float from, float to, float t, bool isAngle);
    static float CubicIn(float from, float to, float t, bool isAngle);
    static float CubicOut(float from, float to, float t, bool isAngle);
    static float CubicInOut(float from, float to, float t, bool isAngle);
    static float QuartIn(float from, float to, float t, bool isAngle);
    static float QuartOut(float from, float to, float t, bool isAngle);
    static float QuartInOut(float from, float to, float t, bool isAngle);
    static float QuintIn(float from, float to, float t, bool isAngle);
    static float QuintOut(float from, float to, float t, bool isAngle);
    static float QuintInOut(float from, float to, float t, bool isAngle);
    static float ExpoIn(float from, float to, float t, bool isAngle);
    static float ExpoOut(float from, float to, float t, bool isAngle);
    static float ExpoInOut(float from, float to, float t, bool isAngle);
    static float CircIn(float from, float to, float t, bool isAngle);
    static float CircOut(float from, float to, float t, bool isAngle);
    static float CircInOut(float from, float to, float t, bool isAngle);
    static float BackIn(float from, float to, float t, bool isAngle);
    static float BackOut(float from, float to, float t, bool isAngle);
    static float BackInOut(float from, float to, float t, bool isAngle);
    static float ElasticIn(float from, float to, float t, bool isAngle);
    static float ElasticOut(float from, float to, float t, bool isAngle);
    static float ElasticInOut(float from, float to, float t, bool isAngle);
    static float BounceIn(float from, float to, float t, bool isAngle);
    static float BounceOut(float from, float to, float t, bool isAngle);
    static float BounceInOut(float from, float to, float t, bool isAngle);
};

}  // namespace SimpleEasing
