/*
 * Moves one clip's time forward, poses the object tree from it and calls the events passed on the
 * way. Advance works in that order: it adds to time, samples through Pose at LocalTime, then hands
 * the events of the step to FireAnimationEvent. The stored time is not wrapped at a loop, so
 * passes are counted by dividing it by the length, and LocalTime folds it back into the clip.
 */
#include "engine/animation/clip_playback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace eng {

namespace {
/// Wraps past this many loops a frame are not replayed event by event.
constexpr int kMaxLoopsAFrame = 4;
}  // namespace

void FireAnimationEvent(Handle<Object> root, const AnimationEvent &event) {
    if (!root) return;
    Value argument;
    // One argument is sent: the text, else a non-zero int, else the float. Int 3 with float 0.5
    // sends 3; an event with nothing set sends 0.0.
    if (!event.stringParameter.empty())
        argument = Value(event.stringParameter);
    else if (event.intParameter != 0)
        argument = Value(event.intParameter);
    else
        argument = Value(double(event.floatParameter));
    for (const Handle<Behaviour> &behaviour : root->GetComponents<Behaviour>()) {
        // A method called earlier in this loop may have destroyed the behaviour.
        if (!behaviour) continue;
        try {
            behaviour->SendMessage(event.functionName, argument);
        } catch (const std::exception &e) {
            LogError("animation event " + event.functionName + " on " + root->name + ": " + e.what());
        }
    }
}

float ClipPlayback::LocalTime() const {
    if (!clip) return 0;
    float length = clip->length();
    if (length <= 0) return 0;
    // In a clip of length 1, time 2.5 gives 0.5 when it loops and 1 when it holds.
    if (clip->loop) return std::fmod(time, length);
    return std::min(time, length);
}

float ClipPlayback::NormalizedTime() const {
    if (!clip) return 0;
    float length = clip->length();
    if (length <= 0) return 1;
    return time / length;
}

void ClipPlayback::Pose(Handle<Object> root, float weight) const {
    if (clip) binding_.Sample(*clip, root, LocalTime(), weight);
}

// Returns true while there is more to play: always for a looping clip with a length, otherwise
// until time reaches the end.
bool ClipPlayback::Advance(Handle<Object> root, float seconds, float weight, bool pose) {
    if (!clip) return false;
    std::shared_ptr<AnimationClip> playing = clip;  // an event may switch clips
    float length = playing->length();
    float before = time;
    time += std::max(0.0f, seconds);
    if (pose) Pose(root, weight);
    // Events in (before, time], and those at exactly 0 on the first step. They are called
    // from a copy of the list, which a called method may change.
    auto fire_between = [&](float from, float to, bool include_from) {
        auto passed = [&](const AnimationEvent &event) {
            return (event.time > from || (include_from && event.time == from)) && event.time <= to;
        };
        // Spares the copy of the list on steps that pass no event.
        if (std::none_of(playing->events.begin(), playing->events.end(), passed)) return;
        for (const AnimationEvent &event : std::vector<AnimationEvent>(playing->events))
            if (passed(event)) FireAnimationEvent(root, event);
    };
    bool first = !fired_start_;
    fired_start_ = true;
    if (!playing->loop || length <= 0) {
        // Once time has reached the end, later steps fire nothing. The test of first lets a clip
        // of length 0 still fire its events at 0.
        if (before < length || first) fire_between(before, std::min(time, length), first);
        return time < length;
    }
    // With length 2, a step from 1.5 to 6.5 goes from pass 0 to pass 3: it fires (1.5, 2], then 3
    // - 0 - 1 = 2 whole passes, then [0, 0.5].
    int pass_before = int(std::floor(before / length)), pass_now = int(std::floor(time / length));
    float from = before - float(pass_before) * length;
    if (pass_now == pass_before) {
        fire_between(from, time - float(pass_now) * length, first);
        return true;
    }
    fire_between(from, length, first);
    int loops = std::min(pass_now - pass_before - 1, kMaxLoopsAFrame);
    for (int i = 0; i < loops; ++i) fire_between(0, length, true);
    fire_between(0, time - float(pass_now) * length, true);
    return true;
}

}  // namespace eng
