/*
 * Plays a timeline asset by stepping its clips once a frame. Awake hooks Tick into the animation
 * phase; Tick scales the frame time by the speed and hands it to Step, which moves time_ and calls
 * the hooks of the clips it touches. Build fills nodes_ with one fresh behaviour per clip and
 * Destroy empties it, and built_ and playing_ tell the two states apart. Nearly every hook may
 * call back into the director, so flags are set before hooks run and are tested again after them.
 */
#include "engine/animation/timeline.h"

#include <algorithm>

#include "engine/animation/animation_phase.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace eng {

namespace {

/// Frame times summed in float fall a little short of round clip ends.
constexpr float kTimeSlack = 1e-5f;

// A std::exception from a hook is logged and swallowed, so one failing clip does not keep the
// others from their turn.
template <class Hook>
void Guarded(const char *what, Hook hook) {
    try {
        hook();
    } catch (const std::exception &e) {
        LogError(std::string("timeline clip ") + what + ": " + e.what());
    }
}

}  // namespace

// Worked out anew on each call. Clips of muted tracks count too, and gaps do not matter: clips 0
// to 2 and 3 to 4.5 give 4.5. An empty timeline gives 0.
float TimelineAsset::duration() const {
    float end = 0;
    for (const TrackAsset &track : tracks)
        for (const TimelineClip &clip : track.clips) end = std::max(end, clip.start + clip.duration);
    return end;
}

void PlayableDirector::Awake() {
    AnimationPhase::Join(this, [](Behaviour &self) { static_cast<PlayableDirector &>(self).Tick(); });
}

void PlayableDirector::OnEnable() {
    // Only the first enable can start playback; switching the component off and on later does not
    // play it again.
    if (auto_played_) return;
    auto_played_ = true;
    if (playOnAwake && asset_) Play();
}

void PlayableDirector::OnDestroy() { Destroy(); }

void PlayableDirector::playableAsset(std::shared_ptr<TimelineAsset> asset) {
    // The nodes point into the old asset's clips, and the stop and destroy hooks still read them,
    // so the graph must go before the asset does.
    Stop();
    asset_ = std::move(asset);
}

void PlayableDirector::Play() {
    if (!asset_) return;
    // After a pause the graph is still there, so playing goes on with the same behaviours from
    // time_.
    if (!built_) Build();
    playing_ = true;
}

void PlayableDirector::Pause() {
    if (!playing_) return;
    playing_ = false;
    StopRunning();
}

// Clips are paused before they are destroyed, and time_ is reset last so that both hooks still see
// the moment of the stop.
void PlayableDirector::Stop() {
    playing_ = false;
    StopRunning();
    Destroy();
    time_ = 0;
}

void PlayableDirector::Build() {
    nodes_.clear();
    // Set before the create hooks run, so that a Stop from inside one really destroys the graph
    // and ends the loop below.
    built_ = true;
    stepped_ = false;
    for (const TrackAsset &track : asset_->tracks) {
        if (track.muted) continue;
        for (const TimelineClip &clip : track.clips) {
            if (!clip.temp) continue;
            // Each graph works on its own copies, so what a behaviour changes while playing does
            // not reach the template.
            std::shared_ptr<PlayableBehaviour> fresh = clip.temp->Clone();
            if (!fresh) {
                LogError("PlayableDirector " + name() + ": a clip of track " + track.name +
                         " cannot be copied");
                continue;
            }
            // The node keeps a bare pointer into the asset, valid only while asset_ lives and its
            // clip lists stay as they are.
            nodes_.push_back(Node{&clip, std::move(fresh)});
        }
    }
    // Created in graph order; a hook may stop the director, so walk by index.
    for (std::size_t i = 0; i < nodes_.size() && built_; ++i) {
        PlayableFrame frame = FrameOf(nodes_[i], 0);
        // This second owner keeps the behaviour alive if its own hook destroys the graph.
        auto behaviour = nodes_[i].behaviour;
        Guarded("create", [&] { behaviour->OnPlayableCreate(frame); });
    }
}

void PlayableDirector::Destroy() {
    if (!built_) return;
    built_ = false;
    // The nodes move to a local list first, so a hook that calls Stop finds nothing left and no
    // copy is destroyed twice.
    std::vector<Node> nodes = std::move(nodes_);
    nodes_.clear();
    for (const Node &node : nodes) {
        PlayableFrame frame = FrameOf(node, 0);
        Guarded("destroy", [&] { node.behaviour->OnPlayableDestroy(frame); });
    }
}

void PlayableDirector::StopRunning() {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i].running) continue;
        // Cleared before the hook, so a nested Stop or Pause does not pause the same clip again.
        nodes_[i].running = false;
        PlayableFrame frame = FrameOf(nodes_[i], 0);
        auto behaviour = nodes_[i].behaviour;
        Guarded("stop", [&] { behaviour->OnBehaviourPause(frame); });
    }
}

PlayableFrame PlayableDirector::FrameOf(const Node &node, float deltaTime) const {
    PlayableFrame frame;
    frame.director = Handle<PlayableDirector>(const_cast<PlayableDirector *>(this));
    // Held inside the clip: with a clip from 2 lasting 3 seconds, a time_ of 6 gives 3 and a time_
    // of 1 gives 0.
    frame.time = std::clamp(time_ - node.clip->start, 0.0f, node.clip->duration);
    frame.duration = node.clip->duration;
    frame.deltaTime = deltaTime;
    return frame;
}

void PlayableDirector::Tick() {
    if (!playing_ || !built_) return;
    float seconds = (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_;
    bool first = !stepped_;
    stepped_ = true;
    Step(seconds, first);
}

void PlayableDirector::Step(float deltaTime, bool first) {
    float before = time_;
    float end = duration();
    time_ = std::min(time_ + deltaTime, end);
    // Snaps to the end when the sum falls just short: 1.999995 of 2 counts as 2, which saves an
    // extra frame.
    if (time_ + kTimeSlack >= end) time_ = end;
    float now = time_;
    // A step of zero never finishes the timeline, so speed 0 can hold it at its very end.
    bool finished = deltaTime > 0 && now >= end;
    // The clips this frame touches: those whose span meets the frame's window (before,
    // now], the start included on the first frame, so that a clip shorter than a frame
    // still starts and stops.
    std::vector<std::size_t> touched;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const TimelineClip &clip = *nodes_[i].clip;
        float clip_end = clip.start + clip.duration;
        // Lets a clip without length at the very start take part: its end is not past before, but
        // on the first frame its start counts.
        bool inside = clip.start > before || (first && clip.start >= before);
        bool meets = clip.start <= now + kTimeSlack && (clip_end > before + kTimeSlack || inside);
        if (meets || nodes_[i].running) touched.push_back(i);
    }
    std::shared_ptr<TimelineAsset> keep = asset_;  // hooks may swap the asset
    auto still = [&] { return built_ && playing_; };
    // Three separate passes: every start comes before any prepare, and every prepare before any
    // frame hook, so clips can rely on each other's earlier stage.
    for (std::size_t i : touched) {
        if (!still()) return;
        const TimelineClip &clip = *nodes_[i].clip;
        if (nodes_[i].running || clip.start > now + kTimeSlack) continue;
        nodes_[i].running = true;
        PlayableFrame frame = FrameOf(nodes_[i], deltaTime);
        auto behaviour = nodes_[i].behaviour;
        Guarded("start", [&] { behaviour->OnBehaviourPlay(frame); });
    }
    for (std::size_t i : touched) {
        if (!still()) return;
        if (!nodes_[i].running) continue;
        PlayableFrame frame = FrameOf(nodes_[i], deltaTime);
        auto behaviour = nodes_[i].behaviour;
        Guarded("prepare frame", [&] { behaviour->PrepareFrame(frame); });
    }
    for (std::size_t i : touched) {
        if (!still()) return;
        if (!nodes_[i].running) continue;
        PlayableFrame frame = FrameOf(nodes_[i], deltaTime);
        auto behaviour = nodes_[i].behaviour;
        Guarded("frame", [&] { behaviour->ProcessFrame(frame); });
    }
    // Clips whose end has come stop; at the timeline's end everything stops.
    for (std::size_t i : touched) {
        if (!still()) return;
        const TimelineClip &clip = *nodes_[i].clip;
        // A clip from 1.00 to 1.01 in a frame from 0.98 to 1.02 gets its start, both frame hooks
        // and its stop in this one step.
        if (!nodes_[i].running || (now + kTimeSlack < clip.start + clip.duration && !finished)) continue;
        nodes_[i].running = false;
        PlayableFrame frame = FrameOf(nodes_[i], deltaTime);
        auto behaviour = nodes_[i].behaviour;
        Guarded("stop", [&] { behaviour->OnBehaviourPause(frame); });
    }
    if (finished && still()) {
        playing_ = false;
        // The destroy hooks still see the end time; afterwards time_ is 0, so the next Play builds
        // a new graph from the start.
        Destroy();
        time_ = 0;
    }
}

}  // namespace eng
