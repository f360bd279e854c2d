#include "actors/states/fsm_collect_client.h"

#include "actors/actor.h"
#include "core/events/event_manager.h"

namespace BattleClientLib {

void FSMCollectClient::Start(StateType) {
    collectTime = float(startParam.AsFloat(0));
    isTreatCollect = startParam2.AsBool(false);
    if (owner) owner->PlayAnim(isTreatCollect ? "ZLcaiji" : "DXcaiji", false);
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
