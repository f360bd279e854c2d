/*
 * Plays one state of a controller at a time, fading from the one before it. A state asked for by
 * name, picked by the AnimID number or taken as the default goes through Enter, which moves the
 * current playback to previous_ and starts the new clip. Tick runs in the animation phase: it
 * settles visibility, follows a changed number and then advances both playbacks of a fade or the
 * current one alone. The found state is cached, so code that changes state_ or the controller must
 * also clear state_found_.
 */
#include "engine/animation/animator.h"

#include "engine/animation/animation_phase.h"
#include "engine/core/log.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"

namespace eng {

void Animator::Awake() {
    AnimationPhase::Join(this, [](Behaviour &self) { static_cast<Animator &>(self).Tick(); });
}

void Animator::OnEnable() {
    // Re-activation starts over: the state that "AnimID" picks, else the default one.
    applied_anim_id_.reset();
    // Must be empty before FollowAnimId, which skips a state that is already current and enters
    // without a fade when there is none.
    state_.clear();
    state_found_ = false;
    FollowAnimId();
    if (state_.empty() && controller_)
        if (const AnimatorState *first = controller_->FindState(controller_->defaultState()))
            Enter(*first, 0);
}

void Animator::runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    state_.clear();
    state_found_ = false;
    // Dropping both playbacks keeps a clip of the old controller from fading into the new one. The
    // parameters stay, so a number set earlier picks a state in the new controller.
    current_ = ClipPlayback();
    previous_ = ClipPlayback();
    if (isActiveAndEnabled()) OnEnable();
}

void Animator::SetInteger(const std::string &parameter, int value) {
    integers_.insert_or_assign(parameter, value);
    // Kept apart as an optional, which tells a number never set from 0; GetInteger answers 0 for
    // both.
    if (parameter == kAnimIdParameter) anim_id_ = value;
}

int Animator::GetInteger(const std::string &parameter) const {
    const int *value = integers_.get(parameter);
    return value ? *value : 0;
}

void Animator::SetBool(const std::string &parameter, bool value) {
    bools_.insert_or_assign(parameter, value);
}

bool Animator::GetBool(const std::string &parameter) const {
    const bool *value = bools_.get(parameter);
    return value && *value;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    AnimatorStateInfo info;
    if (layerIndex != 0) return info;
    info.name = state_;
    info.normalizedTime = current_.NormalizedTime();
    info.length = current_.clip ? current_.clip->length() : 0;
    info.loop = current_.clip && current_.clip->loop;
    return info;
}

bool Animator::CrossFade(const std::string &stateName, float normalizedTransitionDuration, int layer) {
    const AnimatorState *state = controller_ && layer == 0 ? controller_->FindState(stateName) : nullptr;
    if (!state) {
        LogWarning("Animator " + name() + ": no state named " + stateName);
        return false;
    }
    auto clip = controller_->GetClip(state->clip);
    // The duration is a share of the new clip's length: 0.25 of a 2 second clip fades for 0.5
    // seconds. A negative share or a missing clip gives no fade.
    Enter(*state, std::max(0.0f, normalizedTransitionDuration) * (clip ? clip->length() : 0));
    return true;
}

bool Animator::Play(const std::string &stateName, int layer) { return CrossFade(stateName, 0, layer); }

void Animator::Enter(const AnimatorState &state, float fadeSeconds) {
    // Copied before Start replaces the current playback; a fade still under way loses its older
    // half.
    previous_ = current_;
    state_ = state.name;
    state_found_ = false;
    current_.Start(controller_->GetClip(state.clip));
    // Without an earlier clip there is nothing to fade from, so the new one is posed at once; in a
    // fade the next Tick does it.
    fade_length_ = previous_.clip ? fadeSeconds : 0;
    fade_ = 0;
    if (fade_length_ <= 0) current_.Pose(object());
}

void Animator::FollowAnimId() {
    if (!controller_ || !anim_id_) return;
    const int anim_id = *anim_id_;
    // Acts only when the number changes, so a state entered by name is not overridden on the next
    // frame. An unknown number is recorded too and not searched for again.
    if (applied_anim_id_ == anim_id) return;
    applied_anim_id_ = anim_id;
    const AnimatorState *state = controller_->FindStateByAnimId(anim_id);
    // An unknown number keeps the state; the current state's own number does not restart it.
    if (!state || state->name == state_) return;
    bool instant = GetBool(kNoTransitionParameter) || state_.empty();
    Enter(*state, instant ? 0 : controller_->transitionDuration());
}

const AnimatorState *Animator::CurrentState() {
    const std::uint64_t base_changes = RuntimeAnimatorController::baseChanges();
    // The cached pointer is renewed after a state change or when the base change count moves. A
    // null result is cached as well, hence the separate flag.
    if (!state_found_ || found_base_changes_ != base_changes) {
        found_state_ = controller_ ? controller_->FindState(state_) : nullptr;
        found_base_changes_ = base_changes;
        state_found_ = true;
    }
    return found_state_;
}

bool Animator::OnScreen() {
    Object *root = owner();
    if (!root) return false;
    // A renderer is marked seen only by a camera's pass, which then draws it, and the marks
    // are cleared only when the window's frame is drawn again, which then is presented: while
    // neither count moved and the renderers below are the same, the last answer stands.
    const RenderCounts &counts = RenderCounters();
    if (renderers_found_ && renderers_structure_ == root->structureVersion() &&
        seen_frames_ == counts.frames && seen_draws_ == counts.drawCalls)
        return seen_;
    if (!renderers_found_ || renderers_structure_ != root->structureVersion()) {
        renderers_ = root->GetComponentsInChildren<Renderer>(true);
        renderers_structure_ = root->structureVersion();
        renderers_found_ = true;
    }
    seen_frames_ = counts.frames;
    seen_draws_ = counts.drawCalls;
    seen_ = false;
    // The handles can outlive their renderers, so each is tested before use.
    for (const Handle<Renderer> &renderer : renderers_)
        if (Renderer *r = renderer.Get(); r && r->isVisible()) {
            seen_ = true;
            break;
        }
    return seen_;
}

void Animator::Tick() {
    if (!controller_) return;
    const bool seen = cullingMode == AnimatorCullingMode::AlwaysAnimate || OnScreen();
    // Returns before any time is added, so clip and fade stand still; the other modes go on and
    // pass seen to Advance.
    if (!seen && cullingMode == AnimatorCullingMode::CullCompletely) return;
    FollowAnimId();
    float seconds =
        updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    seconds *= std::max(0.0f, speed);
    const AnimatorState *state = CurrentState();
    // The state's speed scales the clips but not the fade. A 0.02 second frame at speed 2 and
    // state speed 0.5 adds 0.04 to the fade and 0.02 to the clips. Negative speeds count as 0.
    float state_speed = state ? std::max(0.0f, state->speed) : 1.0f;
    if (fade_length_ > 0) {
        fade_ += seconds;
        float weight = std::min(1.0f, fade_ / fade_length_);
        // The old clip goes first at full weight, and the new one is then blended over the pose it
        // left; the other order would hide the new clip.
        previous_.Advance(object(), seconds * state_speed, 1, seen);
        current_.Advance(object(), seconds * state_speed, weight, seen);
        if (weight >= 1) {
            fade_length_ = 0;
            previous_ = ClipPlayback();
        }
        return;
    }
    current_.Advance(object(), seconds * state_speed, 1, seen);
}

}  // namespace eng
