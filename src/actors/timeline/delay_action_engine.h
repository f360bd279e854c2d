#pragma once
/// A character's delayed actions: callbacks that run once, after a delay on the
/// character's own clock, strictly after their start time.

#include <memory>
#include <vector>

#include "engine/core/handle.h"

class BaseActor;

namespace Engine {

class BaseDelayAction;

class DelayActionEngine {
public:
    eng::Handle<BaseActor> mCaster;
    /// Pending actions in scheduling order.
    std::vector<std::shared_ptr<BaseDelayAction>> mAddList;
    std::vector<std::shared_ptr<BaseDelayAction>> mProcessList;  ///< Not used.
    bool mWork = false;
    float mTimeline = 0;  ///< Seconds since the owner was set.

    void SetCaster(eng::Handle<BaseActor> caster);
    void Init() {}
    void Clear() {}
    /// Schedules it; it never runs inside this call.
    void AddAction(std::shared_ptr<BaseDelayAction> action);
    /// Drops a pending action that has not run.
    void Remove(const std::shared_ptr<BaseDelayAction> &action);
    void StopAll() { mAddList.clear(); }
    void Process(float delta);

private:
    std::vector<std::shared_ptr<BaseDelayAction>> rm;
};

}  // namespace Engine
