#pragma once
/// A character's animation timeline: starts queued table animations at their time, breaks
/// the one playing when a newer one starts, and reports near ends, ends and breaks.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/value.h"

class BaseActor;

namespace Engine {

class BaseAnim;

/// Why a character ends its effects.
enum class BreakType : std::int32_t { All = 0, Dead = 1 };

class AnimEngine {
public:
    eng::Handle<BaseActor> mCaster;
    /// Queued animations not yet started, in queue order.
    std::vector<std::shared_ptr<BaseAnim>> mAddList;
    std::shared_ptr<BaseAnim> mCur;
    /// The name of the last animation that ended or was broken.
    std::string mLastAnim;
    bool mWork = false;
    float mTimeline = 0;  ///< Seconds since the owner was set.

    void SetCaster(eng::Handle<BaseActor> caster);
    void Init() {}
    void Clear() {}
    /// Schedules and queues the animation; with a delay of exactly 0 it starts at once. An
    /// animation without a row is ignored.
    void AddAnim(std::shared_ptr<BaseAnim> anim);
    /// The boxed form: queued only when the animation's caster has the owner's id.
    void AddAnim(const eng::Value &param);
    void Process(float delta);
    void StopAll();
    void StopAllWithoutCallback();
    bool IsPlaying(const std::string &name) const;
    std::string GetPlayingName() const;
    const std::shared_ptr<BaseAnim> &Cur() const { return mCur; }

private:
    void Check(float elapsed);
    /// The animations started in one step; reused.
    std::vector<std::shared_ptr<BaseAnim>> rm;
};

}  // namespace Engine
