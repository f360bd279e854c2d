#include "actors/states/fsm_collect_client.h"

#include "actors/actor.h"
#include "core/events/event_manager.h"

namespace BattleClientLib {

void FSMCollectClient::Start(StateType) {
    if (startParam.is_null()) return;
    collectTime = float(startParam.AsFloat(0));
    isTreatCollect = startParam2.AsBool(false);
    // Through the animation timeline, so the clip's table effects and its configured
    // collect sound come with it.
    if (owner) owner->PlayAnimDelay(isTreatCollect ? "ZLcaiji" : "DXcaiji", 0, nullptr, nullptr, nullptr);
}

void FSMCollectClient::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (elapsedTime >= collectTime) isEnd = true;
}

void FSMCollectClient::End(StateType) {
    isTreatCollect = false;
    CustomEventSystem::EventManager::Dispatch("COLLECT_ANI_END");
}

}  // namespace BattleClientLib
