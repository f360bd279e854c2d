#include "actors/timeline/delay_action_engine.h"

#include <algorithm>

#include "actors/timeline/base_delay_action.h"

namespace Engine {

void DelayActionEngine::SetCaster(eng::Handle<BaseActor> caster) {
    mCaster = caster;
    mTimeline = 0;
    mWork = true;
}

void DelayActionEngine::AddAction(std::shared_ptr<BaseDelayAction> action) {
    if (!action) return;
    action->startTime = mTimeline + action->delay;
    mAddList.push_back(std::move(action));
}

void DelayActionEngine::Remove(const std::shared_ptr<BaseDelayAction> &action) {
    if (!action || action->isStart) return;
    auto found = std::find(mAddList.begin(), mAddList.end(), action);
    if (found != mAddList.end()) mAddList.erase(found);
}

void DelayActionEngine::Process(float delta) {
    if (!mWork) return;
    mTimeline += delta;
    std::vector<std::shared_ptr<BaseDelayAction>> due;
    // The length is read at every turn: an action a callback schedules is visited in this
    // walk, though it is never due yet.
    for (std::size_t i = 0; i < mAddList.size(); ++i) {
        std::shared_ptr<BaseDelayAction> action = mAddList[i];
        if (action->isStart || !(action->startTime < mTimeline)) continue;
        // Marked before its callback runs, so a removal from inside changes nothing.
        action->Start();
        due.push_back(action);
    }
    for (auto &action : due) std::erase(mAddList, action);
    rm.clear();
}

}  // namespace Engine
