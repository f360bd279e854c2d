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

/// How Play treats what plays already; with one clip at a time both stop it.
enum class REFLECTED PlayMode { StopSameLayer = 0, StopAll = 4 };
/// When a queued clip starts: after the one playing ends, or at once.
enum class REFLECTED QueueMode { CompleteOthers = 0, PlayNow = 2 };
/// How a state's pose combines with others'; one clip at a time always blends fully.
enum class REFLECTED AnimationBlendMode { Blend = 0, Additive = 1 };

class AnimationState;

/// A script's hold on something native that can go away: alive() tells whether it still is.
class REFLECTED TrackedReference {
public:
    virtual ~TrackedReference() = default;
    virtual bool alive() const = 0;
};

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
    /// Plays the named clip; the mode says what stops, and one clip plays at a time.
    bool Play(const std::string &clipName, PlayMode mode);
    /// Plays the named clip after the one playing ends (CompleteOthers) or now (PlayNow).
    bool PlayQueued(const std::string &clipName, QueueMode queue = QueueMode::CompleteOthers);
    /// The named clip's state; null when there is no such clip.
    std::shared_ptr<AnimationState> GetState(const std::string &clipName);
    /// Seconds into the named clip while it plays, else 0.
    float GetTime(const std::string &clipName) const;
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
    std::string queued_name_;
    bool playing_ = false;
    bool started_ = false;
};

/// One clip of a clip player as the scripts see it, read live from the player.
class REFLECTED AnimationState : public TrackedReference {
public:
    AnimationState(Handle<Animation> owner, std::string clipName)
        : owner_(owner), name_(std::move(clipName)) {}

    bool alive() const override;
    const std::string &name() const { return name_; }
    std::shared_ptr<AnimationClip> clip() const;
    /// Seconds of the clip, 0 when the player or the clip is gone.
    float length() const;
    /// Seconds into the clip while it plays, else 0.
    float time() const;
    float normalizedTime() const;
    /// True while this clip plays.
    bool enabled() const;
    AnimationBlendMode blendMode = AnimationBlendMode::Blend;

private:
    Handle<Animation> owner_;
    std::string name_;
};

}  // namespace eng
