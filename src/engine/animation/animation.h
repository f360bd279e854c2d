#pragma once
/// The clip player: clips stored under names, one of them the default, played one at a
/// time on this object's hierarchy in the frame's animation phase.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/clip_playback.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/behaviour.h"

namespace eng {

class REFLECTED Animation : public Behaviour {
public:
    /// The default clip; also stored under its own name.
    std::shared_ptr<AnimationClip> clip() const { return default_; }
    void clip(std::shared_ptr<AnimationClip> value);
    /// Stored with the object: added under their names when the player wakes.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Plays the default clip when the player is first enabled.
    bool playAutomatically = true;
    /// Advances by the unscaled frame time instead of the scaled one.
    bool useUnscaledTime = false;

    /// Stores the clip under the name, replacing one of that name.
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string &newName);
    /// Forgets the clip of that name, stopping it when it plays.
    void RemoveClip(const std::string &clipName);
    std::shared_ptr<AnimationClip> GetClip(const std::string &clipName) const;
    int GetClipCount() const { return int(clips_.size()); }
    /// Seconds of the named clip, 0 when there is none.
    float GetClipLength(const std::string &clipName) const;
    /// Plays the default clip; false when there is none.
    bool Play();
    /// Plays the named clip from its start; false (with a warning) when there is none.
    bool Play(const std::string &clipName);
    /// Stops playback; the pose stays as it is.
    void Stop();
    bool isPlaying() const { return playing_; }
    bool IsPlaying(const std::string &clipName) const { return playing_ && playing_name_ == clipName; }
    /// Name of the clip playing or last played.
    const std::string &playingClip() const { return playing_name_; }

    HIDDEN void Tick();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    OrderedMap<std::string, std::shared_ptr<AnimationClip>> clips_;
    std::shared_ptr<AnimationClip> default_;
    ClipPlayback playback_;
    std::string playing_name_;
    bool playing_ = false;
    bool started_ = false;
};

}  // namespace eng
