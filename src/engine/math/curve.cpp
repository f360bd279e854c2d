/*
 * Evaluates keyframed curves and colour gradients. A curve first wraps a time outside its keys
 * back into their range, then finds the two keys around it and blends them with a Hermite cubic.
 * The search is binary, so keys must stay sorted by time: the constructor and AddKey see to that,
 * and code that edits the public list directly must do the same. Gradients search linearly and
 * blend colour and alpha apart.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/functions.h"

namespace eng {

// The stable sort keeps keys of equal time in their given order; Evaluate at that time gives the
// last of them.
Curve::Curve(std::vector<Keyframe> keys_) : keys(std::move(keys_)) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe &a, const Keyframe &b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Curve({Keyframe(t0, v0)});
    // With the tangents between the keys equal to the slope, the cubic becomes a straight line.
    // Equal times have returned already, as they would divide by zero here.
    float slope = (v1 - v0) / (t1 - t0);
    return Curve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Curve({Keyframe(t0, v0)});
    // Zero tangents flatten both ends: a quarter of the way from 0 to 1 the value is 3 * 0.0625 -
    // 2 * 0.015625 = 0.15625.
    return Curve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

Curve Curve::Constant(float t0, float t1, float value) {
    return Curve({Keyframe(t0, value), Keyframe(t1, value)});
}

namespace {

// With keys from 0 to 1, a time of 1.25 becomes 0.25 under Loop, 0.75 under PingPong and 1 under
// Clamp.
float Wrap(float time, float start, float length, WrapMode mode) {
    switch (mode) {
        case WrapMode::Loop:
            return start + Repeat(time - start, length);
        case WrapMode::PingPong:
            return start + PingPong(time - start, length);
        case WrapMode::Clamp:
            break;
    }
    return Clamp(time, start, start + length);
}

float Hermite(const Keyframe &a, const Keyframe &b, float time) {
    float dt = b.time - a.time;
    // An infinite tangent on either side holds the left value; in the cubic it would yield
    // infinity or NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt rescales them to s, which runs from 0 to 1.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys[0].value;
    const float start = keys.front().time, end = keys.back().time, length = end - start;
    // Only NaN differs from itself. It is caught here because no comparison below could place it.
    if (!(time == time)) return keys.front().value;
    if (time < start) time = Wrap(time, start, length, preWrapMode);
    if (time > end) time = Wrap(time, start, length, postWrapMode);
    // Finds the first key strictly later than time, so a.time <= time < next->time and Hermite
    // never divides by a zero dt, even with duplicate times.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe &key) { return t < key.time; });
    if (next == keys.end()) return keys.back().value;
    if (next == keys.begin()) return keys.front().value;
    const Keyframe &a = *(next - 1);
    if (a.time == time) return a.value;
    return Hermite(a, *next, time);
}

int Curve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

// One search finds both the insert position and a key already at that time. Inserting shifts the
// indices of later keys up by one.
int Curve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe &k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == key.time) return -1;
    return int(keys.insert(at, key) - keys.begin());
}

void Curve::RemoveKey(int index) {
    if (index >= 0 && index < int(keys.size())) keys.erase(keys.begin() + index);
}

// Both key lists must be in time order, since each search stops at the first key at or after the
// time.
Color Gradient::Evaluate(float time) const {
    time = Clamp01(time);
    Color out = Color::white();
    if (!colorKeys.empty()) {
        auto next = std::find_if(colorKeys.begin(), colorKeys.end(),
                                 [time](const auto &k) { return k.time >= time; });
        if (next == colorKeys.end()) {
            out = colorKeys.back().color;
        } else if (next == colorKeys.begin() || mode == GradientMode::Fixed) {
            // Fixed shows the key ahead, not the one behind: with keys at 0 and 1, a time of 0.25
            // already has the colour of the key at 1.
            out = next->color;
        } else {
            auto prev = next - 1;
            float span = next->time - prev->time;
            out = Color::Lerp(prev->color, next->color, span > 0 ? (time - prev->time) / span : 1);
        }
    }
    // Alpha comes from the alpha keys alone: any alpha in the colour keys is dropped, and without
    // alpha keys the result is opaque.
    out.a = 1;
    if (!alphaKeys.empty()) {
        auto next = std::find_if(alphaKeys.begin(), alphaKeys.end(),
                                 [time](const auto &k) { return k.time >= time; });
        if (next == alphaKeys.end()) {
            out.a = alphaKeys.back().alpha;
        } else if (next == alphaKeys.begin() || mode == GradientMode::Fixed) {
            out.a = next->alpha;
        } else {
            auto prev = next - 1;
            float span = next->time - prev->time;
            out.a = Lerp(prev->alpha, next->alpha, span > 0 ? (time - prev->time) / span : 1);
        }
    }
    return out;
}

}  // namespace eng
