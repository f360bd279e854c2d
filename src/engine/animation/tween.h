#pragma once
/// Tweens: values driven from where they stand to an end over a duration, with an ease,
/// loops, a delay and scaled or unscaled time, advanced in the frame's animation phase.
/// Sequences place tweens, pauses and callbacks on one time line. A tween whose target
/// dies is killed, and callbacks may start or kill tweens, their own included.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

namespace eng {

class Component;
class Transform;

enum class REFLECTED Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Restart jumps back to the start, Yoyo runs back, Incremental goes on from the end.
enum class REFLECTED LoopType { Restart, Yoyo, Incremental };
/// How a path runs between its way points: straight, or on a Catmull-Rom curve.
enum class REFLECTED PathType { Linear, CatmullRom };
/// Which axes a path moves: all of them, or the ground plane (x, z) or the side plane
/// (x, y) only, the other axis staying where it began.
enum class REFLECTED PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };
/// How a rotation reaches its end: the short way round (Fast), through every degree of
/// the Euler angles (FastBeyond360), or adding the angles about the world or local axes.
enum class REFLECTED RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

using TweenCallback = Callback<void()>;

class REFLECTED Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    /// The eased share of t (0 to 1).
    static float Evaluate(Ease ease, float t);

    std::shared_ptr<Tween> SetEase(Ease value);
    /// Eases by a curve over 0 to 1 instead.
    std::shared_ptr<Tween> SetEase(const Curve &curve);
    /// -1 loops for ever.
    std::shared_ptr<Tween> SetLoops(int loops, LoopType loopType = LoopType::Restart);
    std::shared_ptr<Tween> SetDelay(float seconds);
    /// True runs on unscaled time, so the tween moves while the game is paused.
    std::shared_ptr<Tween> SetUpdate(bool unscaledTime);
    std::shared_ptr<Tween> SetAutoKill(bool value);
    std::shared_ptr<Tween> OnStart(TweenCallback callback);
    std::shared_ptr<Tween> OnUpdate(TweenCallback callback);
    std::shared_ptr<Tween> OnStepComplete(TweenCallback callback);
    std::shared_ptr<Tween> OnComplete(TweenCallback callback);
    std::shared_ptr<Tween> OnKill(TweenCallback callback);

    /// Ends the tween where it stands, or at its end (with its completion) when complete.
    void Kill(bool complete = false);
    void Pause() { playing_ = false; }
    void Play() { playing_ = true; }
    /// Back to the start values, playing.
    void Restart();
    /// Jumps to the end of the last loop and completes; endless loops end their pass.
    void Complete();
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    int CompletedLoops() const { return completed_loops_; }

    /// Seconds forward on the tween's own clock; false once it is done with.
    HIDDEN bool Advance(float seconds);
    /// The object whose death kills the tween and that KillTarget matches; may be empty.
    HIDDEN Handle<Entity> target;
    HIDDEN bool unscaled() const { return unscaled_; }
    /// Owned by a sequence, not advanced by the tween manager.
    HIDDEN bool nested = false;

protected:
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    /// Captures the start values; false when the target is gone.
    virtual bool Begin() { return true; }
    /// Poses at the eased share of the pass (0 to 1), in the given loop.
    virtual void Apply(float eased, int loop) = 0;
    bool TargetGone() const;
    /// Each loop goes on from where the last ended.
    bool incremental() const { return loop_type_ == LoopType::Incremental; }
    friend class Sequence;
    void Seek(float elapsed);  ///< Within one pass, for sequences.
    float duration_;
    Ease ease_ = Ease::OutQuad;

private:
    float Eased(float t) const;
    void FinishPass();
    void Call(const TweenCallback &callback);
    float TotalDuration() const;

    std::shared_ptr<Curve> curve_;
    int loops_ = 1;
    LoopType loop_type_ = LoopType::Restart;
    float delay_ = 0, waited_ = 0, elapsed_ = 0;
    int completed_loops_ = 0;
    bool unscaled_ = false, auto_kill_ = true;
    bool playing_ = true, started_ = false, killed_ = false, complete_ = false;
    TweenCallback on_start_, on_update_, on_step_, on_complete_, on_kill_;
};

/// A tween of one target's value from its start to an end: what Tweens makes, besides
/// sequences.
class REFLECTED Tweener : public Tween {
protected:
    explicit Tweener(float duration) : Tween(duration) {}
};

/// Tweens, pauses and callbacks on one time line, played as one tween.
class REFLECTED Sequence : public Tween {
public:
    Sequence() : Tween(0) { ease_ = Ease::Linear; }
    /// After everything so far.
    std::shared_ptr<Sequence> Append(std::shared_ptr<Tween> tween);
    /// Beside the last appended tween, starting with it.
    std::shared_ptr<Sequence> Join(std::shared_ptr<Tween> tween);
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    std::shared_ptr<Sequence> AppendCallback(TweenCallback callback);
    std::shared_ptr<Sequence> Insert(float atSeconds, std::shared_ptr<Tween> tween);

protected:
    void Apply(float eased, int loop) override;

private:
    struct Item {
        float start = 0;
        std::shared_ptr<Tween> tween;
        TweenCallback callback;
        bool fired = false;  ///< In the current pass.
    };
    void Place(float start, std::shared_ptr<Tween> tween);
    std::vector<Item> items_;
    float last_start_ = 0;
    float position_ = 0;  ///< Seconds into the pass last posed.
};

/// Makes tweens and runs them each frame.
class REFLECTED Tweens {
public:
    /// World position (or local, when local) to end.
    static std::shared_ptr<Tween> Move(Handle<Transform> target, Vec3 end, float duration,
                                       bool local = false);
    static std::shared_ptr<Tween> Scale(Handle<Transform> target, Vec3 end, float duration);
    /// The component's "alpha", else its "color.a", to end.
    static std::shared_ptr<Tween> Fade(Handle<Component> target, float end, float duration);
    /// A number from one value to another, handed to setter each frame; owner, when given,
    /// is the target that kills it.
    static std::shared_ptr<Tween> Float(float from, float to, float duration, Callback<void(float)> setter,
                                        Handle<Entity> owner = Handle<Entity>());
    /// The component's "text" grows to end, one character at a time; with scramble the
    /// characters still to come show as random digits.
    static std::shared_ptr<Tween> Text(Handle<Component> target, const std::string &end, float duration,
                                       bool scramble = false);
    /// Shakes the local position by up to strength, vibrato times a second, easing out;
    /// it ends where it began.
    static std::shared_ptr<Tween> Shake(Handle<Transform> target, float duration, Vec3 strength,
                                        int vibrato = 10);
    /// From the current position through the way points, on a Catmull-Rom curve or straight.
    static std::shared_ptr<Tween> Path(Handle<Transform> target, std::vector<Vec3> waypoints, float duration,
                                       PathType pathType = PathType::CatmullRom,
                                       PathMode pathMode = PathMode::Full3D);
    /// The rotation to the Euler angles (degrees), or by them for the adding modes.
    static std::shared_ptr<Tween> Rotate(Handle<Transform> target, Vec3 endValue, float duration,
                                         RotateMode mode = RotateMode::Fast);
    static std::shared_ptr<Sequence> NewSequence();

    /// Kills every tween on the target; complete runs them to their ends first.
    static int KillTarget(Handle<Entity> target, bool complete = false);
    static void KillAll(bool complete = false);
    static int activeCount();

    HIDDEN static void Add(const std::shared_ptr<Tween> &tween);
};

}  // namespace eng
