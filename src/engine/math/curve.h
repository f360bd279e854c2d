#pragma once
/// Keyframed float curves with Hermite tangents, and colour gradients. A curve is exact at
/// its end keys; outside them it clamps, loops or ping-pongs.

#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"

namespace eng {

struct REFLECTED Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< Slope arriving at the key; infinite holds the previous value.
    float outTangent = 0;  ///< Slope leaving the key; infinite holds this value.

    Keyframe() = default;
    Keyframe(float time_, float value_, float in = 0, float out = 0)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

enum class REFLECTED WrapMode { Clamp, Loop, PingPong };

class REFLECTED Curve {
public:
    std::vector<Keyframe> keys;  ///< Sorted by time.
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys_);

    /// A straight line between two keys.
    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Curve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Curve Constant(float timeStart, float timeEnd, float value);

    /// The value at time; an empty curve gives 0 and one key gives its value.
    float Evaluate(float time) const;
    /// Inserts a key in time order and returns its index; a key at an existing time gives -1.
    int AddKey(float time, float value);
    int AddKey(Keyframe key);
    void RemoveKey(int index);
    int length() const { return int(keys.size()); }
};

struct REFLECTED GradientColorKey {
    Color color;
    float time = 0;
};

struct REFLECTED GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class REFLECTED GradientMode { Blend, Fixed };

class REFLECTED Gradient {
public:
    /// Two white keys, at 0 and at 1, fully opaque.
    std::vector<GradientColorKey> colorKeys{{Color::white(), 0}, {Color::white(), 1}};
    std::vector<GradientAlphaKey> alphaKeys{{1, 0}, {1, 1}};
    GradientMode mode = GradientMode::Blend;

    /// The colour at time in [0, 1]; outside the keys the nearest key holds.
    Color Evaluate(float time) const;
};

}  // namespace eng
