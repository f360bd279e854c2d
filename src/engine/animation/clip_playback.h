#pragma once
/// What the clip player and the animator share: one clip playing on a hierarchy, with its
/// time, its wrap and the events it passes.

#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/core/handle.h"

namespace eng {

class Object;

class ClipPlayback {
public:
    std::shared_ptr<AnimationClip> clip;
    float time = 0;  ///< Seconds since the start, not wrapped.

    void Start(std::shared_ptr<AnimationClip> next) {
        clip = std::move(next);
        time = 0;
        fired_start_ = false;
    }
    /// Advances by seconds, poses the root (unless pose is false), and fires the events
    /// passed on the way (those at the start time too, on the first step). False once a
    /// clip that does not loop has reached its end; it then holds its last pose.
    bool Advance(Handle<Object> root, float seconds, float weight = 1, bool pose = true);
    /// Poses the root at the current time without firing events.
    void Pose(Handle<Object> root, float weight = 1) const;
    /// Time within one pass: wrapped for a looping clip, held at the end otherwise.
    float LocalTime() const;
    /// Time over length; grows past 1.
    float NormalizedTime() const;

private:
    bool fired_start_ = false;
    /// Kept across frames: what the clip drives is looked up once.
    mutable ClipBinding binding_;
};

/// Calls the event's method on the root's behaviours that have it.
void FireAnimationEvent(Handle<Object> root, const AnimationEvent &event);

}  // namespace eng
