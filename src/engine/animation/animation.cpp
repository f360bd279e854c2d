/*
 * Clips are kept by name in a map; playing one looks the name up, starts the single playback on it
 * and advances it by zero seconds. From then on the frame's animation phase drives Tick, which
 * adds frame time until the playback reports its end and then plays the queued name, if one is
 * set. AnimationState holds a handle and a name instead of playback data, so its answers come from
 * the player at the moment of the call.
 */
#include "engine/animation/animation.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_phase.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace eng {

void Animation::clip(std::shared_ptr<AnimationClip> value) {
    default_ = std::move(value);
    // A clip already stored under this name stays, so the default's own name can lead to a
    // different clip.
    if (default_ && !clips_.contains(default_->name())) clips_.insert_or_assign(default_->name(), default_);
}

void Animation::Awake() {
    for (const auto &stored : clips)
        if (stored) clips_.insert_or_assign(stored->name(), stored);
    // Comes after the list, where a later clip replaces an earlier one of the same name; the
    // default only fills a name that is still free.
    if (default_) clip(default_);
    AnimationPhase::Join(this, [](Behaviour &self) { static_cast<Animation &>(self).Tick(); });
}

void Animation::OnEnable() {
    // Set once and not cleared here, so disabling and enabling the player again does not restart
    // the default clip.
    if (started_) return;
    started_ = true;
    if (playAutomatically && default_) Play();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string &newName) {
    if (!clip) {
        LogWarning("Animation " + name() + ": no clip to add as " + newName);
        return;
    }
    clips_.insert_or_assign(newName, std::move(clip));
}

void Animation::RemoveClip(const std::string &clipName) {
    if (playing_ && playing_name_ == clipName) Stop();
    clips_.erase(clipName);
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string &clipName) const {
    const auto *found = clips_.get(clipName);
    return found ? *found : nullptr;
}

float Animation::GetClipLength(const std::string &clipName) const {
    auto found = GetClip(clipName);
    return found ? found->length() : 0.0f;
}

bool Animation::Play() {
    if (!default_) return false;
    // Searches by pointer, since the default's own name may hold another clip or have been
    // removed.
    for (const auto &[stored_name, stored] : clips_)
        if (stored == default_) return Play(stored_name);
    return Play(default_->name());
}

bool Animation::Play(const std::string &clipName) {
    auto found = GetClip(clipName);
    if (!found) {
        LogWarning("Animation " + name() + ": no clip named " + clipName);
        return false;
    }
    playing_name_ = clipName;
    playing_ = true;
    playback_.Start(found);
    // Poses the object at the clip's start now instead of at the next Tick.
    playback_.Advance(object(), 0);
    return true;
}

bool Animation::Play(const std::string &clipName, PlayMode) { return Play(clipName); }

bool Animation::PlayQueued(const std::string &clipName, QueueMode queue) {
    if (queue == QueueMode::PlayNow || !playing_) return Play(clipName);
    if (!GetClip(clipName)) {
        LogWarning("Animation " + name() + ": no clip named " + clipName);
        return false;
    }
    // There is one slot: a second call before the clip ends replaces the name queued first.
    queued_name_ = clipName;
    return true;
}

std::shared_ptr<AnimationState> Animation::GetState(const std::string &clipName) {
    if (!GetClip(clipName)) return nullptr;
    // Each call makes a new state, so a blendMode set on one is not seen through another.
    return std::make_shared<AnimationState>(Handle<Animation>(this), clipName);
}

float Animation::GetTime(const std::string &clipName) const {
    return playing_ && playing_name_ == clipName ? playback_.time : 0.0f;
}

void Animation::Stop() {
    playing_ = false;
    queued_name_.clear();
}

void Animation::Tick() {
    if (!playing_) return;
    float seconds = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (playback_.Advance(object(), seconds)) return;
    playing_ = false;
    // The queued clip follows the one that ended.
    std::string next = std::move(queued_name_);
    // A moved-from string has unspecified content, so it is emptied explicitly, and before Play,
    // so that the name is used once.
    queued_name_.clear();
    if (!next.empty()) Play(next);
}

bool AnimationState::alive() const { return bool(owner_); }

std::shared_ptr<AnimationClip> AnimationState::clip() const {
    return owner_ ? owner_->GetClip(name_) : nullptr;
}

float AnimationState::length() const {
    auto found = clip();
    return found ? found->length() : 0.0f;
}

float AnimationState::time() const { return owner_ ? owner_->GetTime(name_) : 0.0f; }

float AnimationState::normalizedTime() const {
    float total = length();
    // A missing clip, or one whose only key is at 0, has length 0 and must not divide. At 0.5
    // seconds of a 2 second clip the result is 0.25.
    return total > 0 ? time() / total : 0.0f;
}

bool AnimationState::enabled() const { return owner_ && owner_->IsPlaying(name_); }

}  // namespace eng
