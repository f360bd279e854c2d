/*
 * Animates values over time. The Tweens factories make a tween and put it on one shared list, and
 * a frame step in the animation phase advances each listed tween that is active and not nested.
 * Advance counts delay and passes, turns the elapsed share into an eased one and hands it to the
 * kind's Apply, which writes to the target. A Sequence is itself a tween whose Apply places its
 * children with Seek, so children are never advanced by the frame step. Killing only marks a
 * tween; the list drops it at the end of the update.
 */
#include "engine/animation/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/math/random.h"
#include "engine/reflect/field_path.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kMaxPassesAFrame = 1000;  ///< Bounds a short looping tween after a long frame.
/// Frame times summed in float fall a little short of round durations.
constexpr float kTimeSlack = 1e-5f;

// Four parabolas of the same width factor, each raised so that it meets 1 where the next begins.
// For t = 0.5 the second applies: u is about -0.04545, which gives 0.015625 + 0.75 = 0.765625.
float Bounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        float u = t - 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        float u = t - 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    float u = t - 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

// Holds shared ownership, so a running tween lives on when the caller drops its pointer.
std::vector<std::shared_ptr<Tween>> &Active() {
    static std::vector<std::shared_ptr<Tween>> active;
    return active;
}

void UpdateAll() {
    // Works on a copy because callbacks may add or kill tweens, which would upset a walk over the
    // list itself. Tweens added now get their first step next frame.
    std::vector<std::shared_ptr<Tween>> snapshot = Active();
    for (const auto &tween : snapshot) {
        if (tween->nested || !tween->IsActive()) continue;
        float seconds = tween->unscaled() ? Time::unscaledDeltaTime() : Time::deltaTime();
        tween->Advance(seconds);
    }
    // Nested tweens leave the list as well; from then on their sequence owns them and drives them.
    std::erase_if(Active(), [](const std::shared_ptr<Tween> &t) { return !t->IsActive() || t->nested; });
}

/// The instance pointer of a live component for the type registry, and its class.
void *Instance(Component *component, const reflect::TypeInfo *&type) {
    type = component ? reflect::TypeRegistry::Get().DynamicType(component) : nullptr;
    // Null for a component that is gone, a class the registry does not know, or one without
    // from_entity, so callers test the result before using type.
    return type && type->from_entity ? type->from_entity(component) : nullptr;
}

}  // namespace

// Maps a share of time to a share of the way. The input is held to 0..1, but the result may leave
// that range: InBack at 0.5 gives about -0.088, so users of the value must cope with overshoot.
float Tween::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f, kBackInOut = kBack * 1.525f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InExpo:
            // The power alone gives about 0.001 at 0, so the end is set by hand to start exactly
            // at the start value.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InElastic:
            // The ends are returned as they are, since the damped wave leaves a small remainder
            // there.
            if (t <= 0 || t >= 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f))) / 2
                       : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f))) /
                                 2 +
                             1;
        case Ease::InBounce:
            // OutBounce turned around in both time and value.
            return 1 - Bounce(1 - t);
        case Ease::OutBounce:
            return Bounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed: t = 0.75 gives (1 + Bounce(0.5)) / 2
            // = 0.8828125.
            return t < 0.5f ? (1 - Bounce(1 - 2 * t)) / 2 : (1 + Bounce(2 * t - 1)) / 2;
    }
    return t;
}

std::shared_ptr<Tween> Tween::SetEase(Ease value) {
    ease_ = value;
    // Eased prefers a curve over the named ease, so an older curve must go for the new ease to
    // take effect.
    curve_.reset();
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetEase(const Curve &curve) {
    // Takes a copy, so later changes to the caller's curve do not reach the tween.
    curve_ = std::make_shared<Curve>(curve);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetLoops(int loops, LoopType loopType) {
    // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween makes at
    // least one pass.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loop_type_ = loopType;
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetAutoKill(bool value) {
    auto_kill_ = value;
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::OnStart(TweenCallback callback) {
    on_start_ = std::move(callback);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::OnUpdate(TweenCallback callback) {
    on_update_ = std::move(callback);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::OnStepComplete(TweenCallback callback) {
    on_step_ = std::move(callback);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::OnComplete(TweenCallback callback) {
    on_complete_ = std::move(callback);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::OnKill(TweenCallback callback) {
    on_kill_ = std::move(callback);
    return shared_from_this();
}

// A handle of generation 0 means no target was set; such a tween never counts as orphaned and runs
// on its own.
bool Tween::TargetGone() const { return target.generation() != 0 && !target; }

float Tween::Eased(float t) const {
    if (curve_) return curve_->Evaluate(std::clamp(t, 0.0f, 1.0f));
    return Evaluate(ease_, t);
}

// An endless tween counts as one pass. With a delay of 0.5 and a duration of 2, three loops give
// 6.5 and endless loops give 2.5.
float Tween::TotalDuration() const { return delay_ + duration_ * float(std::max(loops_, 1)); }

void Tween::Call(const TweenCallback &callback) {
    if (!callback) return;
    // Without the copy, a callback that sets a new one on the same tween would destroy the
    // function while it runs.
    TweenCallback copy = callback;  // the callback may replace itself
    try {
        copy();
    } catch (const std::exception &e) {
        LogError(std::string("tween callback: ") + e.what());
    }
}

// Must follow the final pose of a pass: the raised count already belongs to the next pass and
// would change its yoyo direction and incremental offset. Endless tweens, with loops_ at -1, never
// become complete here.
void Tween::FinishPass() {
    ++completed_loops_;
    Call(on_step_);
    if (loops_ >= 0 && completed_loops_ >= loops_) complete_ = true;
}

// Moves the tween by one frame's seconds. False means it is killed; a paused or finished one that
// is still alive returns true without moving. Since every callback may kill the tween, killed_ is
// tested after each of them.
bool Tween::Advance(float seconds) {
    if (killed_) return false;
    if (!playing_ || complete_) return true;
    auto keep = shared_from_this();  // a callback may drop the last other owner
    if (TargetGone()) {
        Kill();
        return false;
    }
    if (waited_ < delay_) {
        waited_ += seconds;
        if (waited_ < delay_) return true;
        // What goes beyond the delay is spent on the tween itself: delay 0.5, waited 0.4 and a
        // step of 0.25 leave 0.15.
        seconds = waited_ - delay_;
        waited_ = delay_;
    }
    if (!started_) {
        started_ = true;
        // Begin runs only after the delay, so the start value is the one the target has at that
        // moment, not the one at creation.
        if (!Begin()) {
            Kill();
            return false;
        }
        Call(on_start_);
        if (killed_) return false;
    }
    elapsed_ += std::max(0.0f, seconds);
    auto pose = [this](float share) {
        // Odd passes of a yoyo run from end to start by mirroring the eased value: 0.25 becomes
        // 0.75.
        bool back = loop_type_ == LoopType::Yoyo && completed_loops_ % 2 == 1;
        float eased = Eased(share);
        Apply(back ? 1 - eased : eased, completed_loops_);
    };
    if (duration_ <= 0) {
        // A pass of no length: one a frame, so an endless one cannot stall the frame.
        pose(1);
        FinishPass();
    } else {
        // One long frame may cover several passes: duration 1 and elapsed 2.3 close two passes and
        // leave 0.3 for the pose below. Each pass is posed at its end first, so the step callback
        // sees the final value.
        for (int passes = 0; elapsed_ >= duration_ - kTimeSlack && !complete_ && passes < kMaxPassesAFrame;
             ++passes) {
            pose(1);
            // The slack can close a pass slightly early, which would leave a tiny negative rest;
            // it is held at 0.
            elapsed_ = std::max(0.0f, elapsed_ - duration_);
            FinishPass();
            if (killed_) return false;
        }
        // A finished tween keeps the end pose set in the loop.
        if (!complete_) pose(elapsed_ / duration_);
    }
    if (killed_) return false;
    Call(on_update_);
    if (killed_) return false;
    if (!complete_) return true;
    Call(on_complete_);
    // Without auto kill the finished tween stays alive, so that Restart can play it again.
    if (auto_kill_ && !killed_) {
        killed_ = true;
        Call(on_kill_);
    }
    return !killed_;
}

// Poses the tween at an absolute time counted from before its delay, forwards or backwards. It
// leaves elapsed_, waited_ and the pass count alone and fires neither step nor update callbacks.
// During the delay t is 0, so the start pose is applied.
void Tween::Seek(float elapsed) {
    if (killed_) return;
    if (!started_) {
        if (TargetGone()) return;
        started_ = true;
        if (!Begin()) {
            killed_ = true;
            return;
        }
        Call(on_start_);
    }
    if (TargetGone()) return;
    float t = std::max(0.0f, elapsed - delay_);
    int loops = std::max(loops_, 1);
    // Duration 2 with 3 loops at t = 5 gives loop 2 and share 0.5. At t = 6 the division gives 3,
    // and the limit keeps it at the end of loop 2 instead of opening a fourth pass.
    int loop = duration_ > 0 ? std::min(int((t + kTimeSlack) / duration_), loops - 1) : loops - 1;
    float share = duration_ > 0 ? std::min(1.0f, (t - float(loop) * duration_) / duration_) : 1.0f;
    bool back = loop_type_ == LoopType::Yoyo && loop % 2 == 1;
    float eased = Eased(share);
    Apply(back ? 1 - eased : eased, loop);
    // Completion here does not kill, even with auto kill, so a sequence can still seek the tween
    // back. complete_ stays set on the way back, so the callback does not repeat until Restart
    // clears it.
    if (elapsed >= TotalDuration() - kTimeSlack && !complete_) {
        complete_ = true;
        Call(on_complete_);
    }
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        Complete();
        // Complete may already have killed the tween through auto kill; going on would fire OnKill
        // twice.
        if (killed_) return;
    }
    // Marked before the callback, so a Kill from inside it returns at once.
    killed_ = true;
    Call(on_kill_);
}

// Runs the delay and all passes again. started_ stays set, so the start value from the first run
// is kept and OnStart does not fire again.
void Tween::Restart() {
    if (killed_) return;
    elapsed_ = 0;
    waited_ = 0;
    completed_loops_ = 0;
    complete_ = false;
    playing_ = true;
    if (started_ && !TargetGone()) Apply(Eased(0), 0);
}

// Jumps to the end pose of the last pass, starting the tween first if need be. Step callbacks for
// the skipped passes do not fire.
void Tween::Complete() {
    if (killed_ || complete_) return;
    auto keep = shared_from_this();
    if (!started_) {
        started_ = true;
        if (TargetGone() || !Begin()) {
            Kill();
            return;
        }
    }
    // An endless tween ends with the pass it is in. A yoyo of 2 loops has last = 1, an odd pass,
    // so it finishes at 0, where it began.
    int last = loops_ > 0 ? loops_ - 1 : completed_loops_;
    bool back = loop_type_ == LoopType::Yoyo && last % 2 == 1;
    if (!TargetGone()) Apply(back ? 0.0f : 1.0f, last);
    completed_loops_ = last + 1;
    complete_ = true;
    Call(on_complete_);
    if (auto_kill_ && !killed_) {
        killed_ = true;
        Call(on_kill_);
    }
}

// ---------------------------------------------------------------------------------------
// Sequences

void Sequence::Place(float start, std::shared_ptr<Tween> tween) {
    if (!tween) return;
    // Marks the tween as driven by this sequence, which makes the frame step leave it alone.
    tween->nested = true;
    start = std::max(0.0f, start);
    // The length is read once, here, so delay and loops have to be set before the tween is placed.
    // A start of 1 with delay 0.5 and duration 2 ends at 3.5.
    float end = start + tween->TotalDuration();
    duration_ = std::max(duration_, end);
    items_.push_back(Item{start, std::move(tween), {}});
}

std::shared_ptr<Sequence> Sequence::Append(std::shared_ptr<Tween> tween) {
    // Remembered for Join. Append 2 seconds, Append 1 second, then Join 3 seconds gives starts 0,
    // 2 and 2 and a length of 5.
    last_start_ = duration_;
    Place(duration_, std::move(tween));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

std::shared_ptr<Sequence> Sequence::Join(std::shared_ptr<Tween> tween) {
    // last_start_ stays as it is, so several joins in a row all start together.
    Place(last_start_, std::move(tween));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

std::shared_ptr<Sequence> Sequence::Insert(float atSeconds, std::shared_ptr<Tween> tween) {
    // Does not touch last_start_; a later Join still goes with the tween appended last.
    Place(atSeconds, std::move(tween));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    // Only the end moves, so a Join after the interval starts with the last appended tween, not
    // after the pause.
    duration_ += std::max(0.0f, seconds);
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

std::shared_ptr<Sequence> Sequence::AppendCallback(TweenCallback callback) {
    // An item without a tween is a callback, due at the sequence's present end.
    items_.push_back(Item{duration_, nullptr, std::move(callback)});
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

// Turns the eased share into a time on the sequence and brings each item to it. Items are visited
// in the order they were added, not by start time, so of two tweens on the same value the one
// added later wins.
void Sequence::Apply(float eased, int) {
    float time = eased * duration_;
    if (time < position_) {
        // A new pass, or a yoyo running back: the callbacks may fire again.
        for (Item &item : items_) item.fired = false;
    }
    position_ = time;
    // Items that a callback appends wait for the next call.
    std::size_t count = items_.size();  // callbacks may append
    for (std::size_t i = 0; i < count && i < items_.size(); ++i) {
        // A copy, since an append from a callback may move the vector's storage while this item is
        // in use.
        Item item = items_[i];
        if (item.tween) {
            // Tweens long past their end are still sought and hold their end pose. One that has
            // not come up yet is left untouched, so its Begin reads what earlier tweens left
            // behind; one already started goes back to its start when time runs back before it.
            if (time + kTimeSlack >= item.start)
                item.tween->Seek(time - item.start);
            else if (item.tween->started_)
                item.tween->Seek(0);
            continue;
        }
        if (!item.callback || item.fired || item.start > time + kTimeSlack) continue;
        // Marked on the stored item, not the copy, and before the call, so a callback that throws
        // is not tried again in the same pass.
        items_[i].fired = true;
        try {
            item.callback();
        } catch (const std::exception &e) {
            LogError(std::string("sequence callback: ") + e.what());
        }
        // The callback may have killed this sequence; the remaining items then stay as they are.
        if (!IsActive()) return;
    }
}

// ---------------------------------------------------------------------------------------
// Tween kinds

namespace {

// Moves a transform in local or world space. The end is fixed at creation, the start is read in
// Begin.
class MoveTween : public Tweener {
public:
    MoveTween(Handle<Transform> t, Vec3 end, float duration, bool local)
        : Tweener(duration), node_(t), end_(end), local_(local) {
        target = t;
    }

protected:
    bool Begin() override {
        // Returning false makes the caller kill the tween, as there is nothing left to move.
        if (!node_) return false;
        start_ = local_ ? node_->localPosition() : node_->position();
        return true;
    }
    void Apply(float eased, int loop) override {
        Vec3 step = end_ - start_;
        // Unclamped, so easings that overshoot show. Incremental loops add a full step per pass:
        // from 0 to 2, half way through loop 1, gives 1 + 2 = 3.
        Vec3 value = Vec3::LerpUnclamped(start_, end_, eased) + step * float(incremental() ? loop : 0);
        if (local_)
            node_->localPosition(value);
        else
            node_->position(value);
    }

private:
    Handle<Transform> node_;
    Vec3 start_, end_;
    bool local_;
};

// Scales a transform from its local scale at Begin. The loop number is ignored, so incremental
// loops repeat the same span.
class ScaleTween : public Tweener {
public:
    ScaleTween(Handle<Transform> t, Vec3 end, float duration) : Tweener(duration), node_(t), end_(end) {
        target = t;
    }

protected:
    bool Begin() override {
        if (!node_) return false;
        start_ = node_->localScale();
        return true;
    }
    void Apply(float eased, int) override { node_->localScale(Vec3::LerpUnclamped(start_, end_, eased)); }

private:
    Handle<Transform> node_;
    Vec3 start_, end_;
};

// Fades any component with a suitable field, found by name through reflection instead of by class.
class FadeTween : public Tweener {
public:
    FadeTween(Handle<Component> c, float end, float duration) : Tweener(duration), component_(c), end_(end) {
        target = c;
    }

protected:
    bool Begin() override {
        const reflect::TypeInfo *type = nullptr;
        void *self = Instance(component_.Get(), type);
        if (!self) return false;
        // A field named alpha wins; the alpha part of a color is the fallback. With neither, the
        // error is logged and the tween is killed.
        path_ = reflect::FieldPath::Resolve(*type, "alpha");
        if (!path_) path_ = reflect::FieldPath::Resolve(*type, "color.a");
        if (!path_) {
            LogError("Fade: " + component_->typeName() + " has no alpha");
            return false;
        }
        start_ = float(path_->Get(self));
        return true;
    }
    void Apply(float eased, int) override {
        const reflect::TypeInfo *type = nullptr;
        // The instance is looked up on each call, so nothing is written once the component is
        // gone.
        if (void *self = Instance(component_.Get(), type))
            path_->Set(self, double(start_ + (end_ - start_) * eased));
    }

private:
    Handle<Component> component_;
    std::optional<reflect::FieldPath> path_;
    float start_ = 0, end_;
};

// Feeds a number to a setter. Both ends are given, so no Begin is needed to read a start value.
class FloatTween : public Tweener {
public:
    FloatTween(float from, float to, float duration, Callback<void(float)> setter)
        : Tweener(duration), from_(from), to_(to), setter_(std::move(setter)) {}

protected:
    void Apply(float eased, int loop) override {
        if (setter_)
            setter_(from_ + (to_ - from_) * eased + (incremental() ? (to_ - from_) * float(loop) : 0));
    }

private:
    float from_, to_;
    Callback<void(float)> setter_;
};

/// Splits UTF-8 text into characters.
std::vector<std::string> Characters(const std::string &text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xC3 shifted right by 5 is 6, so two
        // bytes. A byte that fits no pattern is taken alone, so the walk always moves on.
        std::size_t length = lead < 0x80       ? 1
                             : lead >> 5 == 6  ? 2
                             : lead >> 4 == 14 ? 3
                             : lead >> 3 == 30 ? 4
                                               : 1;
        // Text cut off inside a character gives a shorter last piece instead of a length beyond
        // the end.
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Reveals a text piece by piece. The text is split into whole characters beforehand, so no half of
// a multi-byte character is ever shown.
class TextTween : public Tweener {
public:
    TextTween(Handle<Component> c, const std::string &end, float duration, bool scramble)
        : Tweener(duration), component_(c), characters_(Characters(end)), scramble_(scramble) {
        target = c;
    }

protected:
    bool Begin() override {
        const reflect::TypeInfo *type = nullptr;
        if (!Instance(component_.Get(), type)) return false;
        field_ = type->FindField("text");
        // The field must also be writable through the registry; otherwise the tween is killed at
        // its start.
        if (!field_ || !field_->set_value) {
            LogError("Text tween: " + component_->typeName() + " has no text");
            return false;
        }
        return true;
    }
    void Apply(float eased, int) override {
        const reflect::TypeInfo *type = nullptr;
        void *self = Instance(component_.Get(), type);
        if (!self) return;
        std::size_t shown =
            std::size_t(std::lround(std::clamp(eased, 0.0f, 1.0f) * float(characters_.size())));
        std::string text;
        for (std::size_t i = 0; i < shown; ++i) text += characters_[i];
        if (scramble_)
            for (std::size_t i = shown; i < characters_.size(); ++i) text += char('0' + Random::Range(0, 10));
        field_->set_value(self, Value(text));
    }

private:
    Handle<Component> component_;
    std::vector<std::string> characters_;
    bool scramble_;
    const reflect::Field *field_ = nullptr;
};

// Jitters the local position around where it was at Begin, with offsets that fade to nothing.
class ShakeTween : public Tweener {
public:
    ShakeTween(Handle<Transform> t, float duration, Vec3 strength, int vibrato)
        : Tweener(duration), node_(t), strength_(strength), vibrato_(std::max(1, vibrato)) {
        target = t;
        // Makes the shake fade evenly unless the caller sets another ease afterwards.
        ease_ = Ease::Linear;
    }

protected:
    bool Begin() override {
        if (!node_) return false;
        origin_ = node_->localPosition();
        return true;
    }
    void Apply(float eased, int) override {
        // Puts the transform back exactly where it was, without any leftover offset.
        if (eased >= 1) {
            node_->localPosition(origin_);
            return;
        }
        // vibrato_ is the number of new offsets per second: with 0.5 seconds and a vibrato of 10,
        // eased 0.3 gives step 1. Between steps the offset is kept, so the shake does not depend
        // on the frame rate.
        int step = int(eased * duration_ * float(vibrato_));
        if (step != step_) {
            step_ = step;
            offset_ = Vec3(Random::Range(-1.0f, 1.0f) * strength_.x, Random::Range(-1.0f, 1.0f) * strength_.y,
                           Random::Range(-1.0f, 1.0f) * strength_.z);
        }
        // The offset shrinks as the tween goes on; at 0.75 a quarter of it is left.
        node_->localPosition(origin_ + offset_ * (1 - eased));
    }

private:
    Handle<Transform> node_;
    Vec3 strength_, origin_, offset_;
    int vibrato_;
    int step_ = -1;
};

// Leads a transform through waypoints in world space, either straight from point to point or along
// a smooth curve.
class PathTween : public Tweener {
public:
    PathTween(Handle<Transform> t, std::vector<Vec3> points, float duration, PathType type, PathMode mode)
        : Tweener(duration), node_(t), way_(std::move(points)), type_(type), mode_(mode) {
        target = t;
    }

protected:
    bool Begin() override {
        if (!node_) return false;
        points_ = way_;
        // The position at Begin becomes the first point, so the path starts without a jump and one
        // waypoint is enough for a segment.
        points_.insert(points_.begin(), node_->position());
        return true;
    }
    void Apply(float eased, int) override {
        // Without waypoints there is only the start, and no segment to move along.
        if (points_.size() < 2) return;
        std::size_t segments = points_.size() - 1;
        // Each segment gets the same share of the way whatever its length: 4 segments at 0.625
        // give 2.5, so segment 2 at u = 0.5.
        float along = std::clamp(eased, 0.0f, 1.0f) * float(segments);
        // At the very end along equals the number of segments; the limit keeps the last segment
        // with u = 1, which lands on the final point.
        std::size_t i = std::min(std::size_t(along), segments - 1);
        float u = along - float(i);
        auto at = [&](std::ptrdiff_t k) {
            // The curve needs a neighbour on each side, so at both ends of the path the outermost
            // point stands in for the one beyond it.
            k = std::clamp<std::ptrdiff_t>(k, 0, std::ptrdiff_t(points_.size()) - 1);
            return points_[std::size_t(k)];
        };
        Vec3 p0 = at(std::ptrdiff_t(i) - 1), p1 = at(std::ptrdiff_t(i)), p2 = at(std::ptrdiff_t(i) + 1),
             p3 = at(std::ptrdiff_t(i) + 2);
        float u2 = u * u, u3 = u2 * u;
        // The curved form is a Catmull-Rom spline: it passes through p1 at u = 0 and p2 at u = 1,
        // while p0 and p3 only shape the bend.
        Vec3 value = type_ == PathType::Linear
                         ? p1 + (p2 - p1) * u
                         : (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
                               0.5f;
        // The 2D modes keep the axis they do not move on where the path began.
        if (mode_ == PathMode::TopDown2D) value.y = points_.front().y;
        if (mode_ == PathMode::Sidescroller2D) value.z = points_.front().z;
        node_->position(value);
    }

private:
    Handle<Transform> node_;
    std::vector<Vec3> way_, points_;
    PathType type_;
    PathMode mode_;
};

// Turns a transform in one of four ways. Begin saves the start in three forms, because the modes
// build on different ones.
class RotateTween : public Tweener {
public:
    RotateTween(Handle<Transform> t, Vec3 end, float duration, RotateMode mode)
        : Tweener(duration), node_(t), end_(end), mode_(mode) {
        target = t;
    }

protected:
    bool Begin() override {
        if (!node_) return false;
        start_ = node_->localRotation();
        start_euler_ = node_->localEulerAngles();
        world_start_ = node_->rotation();
        return true;
    }
    void Apply(float eased, int) override {
        if (!node_) return;
        switch (mode_) {
            case RotateMode::Fast:
                // Only the final orientation matters here, so whole turns in end_ are lost: 370
                // degrees is the same goal as 10.
                node_->localRotation(Quat::Slerp(start_, Quat::Euler(end_), eased));
                break;
            case RotateMode::FastBeyond360:
                // Works on each angle by itself, so going from 0 to 720 really makes two turns.
                node_->localEulerAngles(start_euler_ + (end_ - start_euler_) * eased);
                break;
            case RotateMode::LocalAxisAdd:
                // The angles are scaled before the rotation is built, so turns beyond 360 degrees
                // are run in full. Multiplying on the right turns about the transform's own axes.
                node_->localRotation(start_ * Quat::Euler(end_ * eased));
                break;
            case RotateMode::WorldAxisAdd:
                // Multiplying on the left turns about the world axes. The position is passed back
                // unchanged because the call sets both.
                node_->SetPositionAndRotation(node_->position(), Quat::Euler(end_ * eased) * world_start_);
                break;
        }
    }

private:
    Handle<Transform> node_;
    Vec3 end_;
    RotateMode mode_;
    Quat start_, world_start_;
    Vec3 start_euler_;
};

// Keeps the concrete type, so that NewSequence can return a Sequence and not a plain tween.
template <class T>
std::shared_ptr<T> Started(std::shared_ptr<T> tween) {
    Tweens::Add(tween);
    return tween;
}

}  // namespace

void Tweens::Add(const std::shared_ptr<Tween> &tween) {
    static bool installed = false;
    // The frame step is installed with the first tween and only once; a second one would advance
    // every tween twice a frame.
    if (!installed) {
        installed = true;
        FrameLoop::AddStep(FramePhase::Animation, "tweens", &UpdateAll);
    }
    // Nothing runs yet at this point, so the caller can still chain delay, ease and callbacks onto
    // the returned tween.
    Active().push_back(tween);
}

std::shared_ptr<Tween> Tweens::Move(Handle<Transform> target, Vec3 end, float duration, bool local) {
    return Started(std::make_shared<MoveTween>(target, end, duration, local));
}
std::shared_ptr<Tween> Tweens::Scale(Handle<Transform> target, Vec3 end, float duration) {
    return Started(std::make_shared<ScaleTween>(target, end, duration));
}
std::shared_ptr<Tween> Tweens::Fade(Handle<Component> target, float end, float duration) {
    return Started(std::make_shared<FadeTween>(target, end, duration));
}
std::shared_ptr<Tween> Tweens::Float(float from, float to, float duration, Callback<void(float)> setter,
                                     Handle<Entity> owner) {
    auto tween = std::make_shared<FloatTween>(from, to, duration, std::move(setter));
    // The owner is not animated; it only ties the tween's life to an entity and lets KillTarget
    // find it. With an empty handle the tween runs until it ends or is killed.
    tween->target = owner;
    return Started(tween);
}
std::shared_ptr<Tween> Tweens::Text(Handle<Component> target, const std::string &end, float duration,
                                    bool scramble) {
    auto tween = std::make_shared<TextTween>(target, end, duration, scramble);
    // Lets the characters appear at an even pace; the caller may still choose another ease.
    tween->SetEase(Ease::Linear);
    return Started(tween);
}
std::shared_ptr<Tween> Tweens::Shake(Handle<Transform> target, float duration, Vec3 strength, int vibrato) {
    return Started(std::make_shared<ShakeTween>(target, duration, strength, vibrato));
}
std::shared_ptr<Tween> Tweens::Path(Handle<Transform> target, std::vector<Vec3> waypoints, float duration,
                                    PathType pathType, PathMode pathMode) {
    return Started(std::make_shared<PathTween>(target, std::move(waypoints), duration, pathType, pathMode));
}
std::shared_ptr<Tween> Tweens::Rotate(Handle<Transform> target, Vec3 endValue, float duration,
                                      RotateMode mode) {
    return Started(std::make_shared<RotateTween>(target, endValue, duration, mode));
}
std::shared_ptr<Sequence> Tweens::NewSequence() { return Started(std::make_shared<Sequence>()); }

int Tweens::KillTarget(Handle<Entity> target, bool complete) {
    int killed = 0;
    std::vector<std::shared_ptr<Tween>> snapshot = Active();
    for (const auto &tween : snapshot)
        if (tween->IsActive() && target.generation() != 0 && tween->target == target) {
            tween->Kill(complete);
            ++killed;
        }
    return killed;
}

void Tweens::KillAll(bool complete) {
    std::vector<std::shared_ptr<Tween>> snapshot = Active();
    for (const auto &tween : snapshot)
        if (!tween->nested) tween->Kill(complete);
    Active().clear();
}

int Tweens::activeCount() {
    int count = 0;
    // Dead tweens stay listed until the next update, so the size of the list would be too high.
    for (const auto &tween : Active()) count += tween->IsActive() && !tween->nested;
    return count;
}

}  // namespace eng
