#pragma once
/// Timelines: tracks of clips, each clip holding a template behaviour with its settings.
/// When a director builds its graph, every clip gets a fresh copy of its template; the
/// copy is told when its playable is created, when the clip starts, before each frame,
/// each frame, when it stops (its end, or the timeline stopping or pausing) and when the
/// graph is destroyed (also for clips the timeline never reached).

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"

namespace eng {

class PlayableDirector;

/// What a clip's behaviour is told about its moment.
struct REFLECTED PlayableFrame {
    Handle<PlayableDirector> director;  ///< The graph's resolver.
    float time = 0;                     ///< Seconds into the clip.
    float duration = 0;                 ///< Of the clip.
    float deltaTime = 0;                ///< The timeline's frame time (speed included).
};

class REFLECTED PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    /// A fresh behaviour with the same settings, for a new graph.
    HIDDEN virtual std::shared_ptr<PlayableBehaviour> Clone() const = 0;

    virtual void OnPlayableCreate(const PlayableFrame &) {}
    virtual void OnBehaviourPlay(const PlayableFrame &) {}
    virtual void PrepareFrame(const PlayableFrame &) {}
    virtual void ProcessFrame(const PlayableFrame &) {}
    virtual void OnBehaviourPause(const PlayableFrame &) {}
    virtual void OnPlayableDestroy(const PlayableFrame &) {}
};

struct TimelineClip {
    float start = 0;
    float duration = 0;
    std::string displayName;
    std::shared_ptr<PlayableBehaviour> temp;  ///< The template.
};

struct TrackAsset {
    std::string name;
    std::string kind;  ///< The track class, as content names it.
    bool muted = false;
    std::vector<TimelineClip> clips;
};

class REFLECTED TimelineAsset : public Asset {
public:
    HIDDEN std::vector<TrackAsset> tracks;
    /// The end of the last clip.
    float duration() const;

    /// Reads a JSON timeline: tracks of clips whose behaviours are registered classes
    /// with their fields. Throws eng::Error naming origin and the field when malformed.
    HIDDEN static std::shared_ptr<TimelineAsset> FromJson(std::string_view text, std::string_view origin);
    /// Registers ".playable".
    HIDDEN static void RegisterAssetTypes();
};

enum class REFLECTED PlayState { Paused, Playing };

/// Plays a timeline asset in the frame's animation phase.
class REFLECTED PlayableDirector : public Behaviour {
public:
    bool playOnAwake = true;
    bool useUnscaledTime = false;

    std::shared_ptr<TimelineAsset> playableAsset() const { return asset_; }
    void playableAsset(std::shared_ptr<TimelineAsset> asset);

    /// Builds the graph when there is none, then plays on from the current time.
    void Play();
    /// Stops the running clips, destroys the graph and goes back to the start.
    void Stop();
    /// Stops the running clips and holds the time; Play or Resume goes on.
    void Pause();
    void Resume() { Play(); }
    PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }
    float time() const { return time_; }
    void time(float seconds) { time_ = seconds < 0 ? 0 : seconds; }
    float duration() const { return asset_ ? asset_->duration() : 0; }
    /// The speed of the graph's root playable; 0 holds the time while still playing.
    float speed() const { return speed_; }
    void speed(float value) { speed_ = value < 0 ? 0 : value; }
    bool graphBuilt() const { return built_; }

    HIDDEN void Tick();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct Node {
        const TimelineClip *clip;
        std::shared_ptr<PlayableBehaviour> behaviour;
        bool running = false;
    };
    void Build();
    void Destroy();
    void StopRunning();
    PlayableFrame FrameOf(const Node &node, float deltaTime) const;
    void Step(float deltaTime, bool first);

    std::shared_ptr<TimelineAsset> asset_;
    std::vector<Node> nodes_;
    float time_ = 0, speed_ = 1;
    bool playing_ = false, built_ = false, stepped_ = false, auto_played_ = false;
};

}  // namespace eng
