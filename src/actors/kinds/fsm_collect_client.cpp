/*
 * Times the collect state: Start reads the duration, Update adds up frame time until it is
 * reached, and End dispatches COLLECT_ANI_END whatever the next state is.
 */
#include "actors/kinds/fsm_collect_client.h"

#include "actors/actor.h"
#include "core/events/event_manager.h"

FSMCollectClient::FSMCollectClient(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
    fsmStateType = BattleClientLib::StateType::COLLECT;
}

void FSMCollectClient::Start(BattleClientLib::StateType) {
    // With no first parameter no animation plays and collectTime keeps its earlier value.
    if (startParam.is_null()) return;
    collectTime = float(startParam.AsFloat());
    isTreatCollect = startParam2.AsBool(false);
    if (owner) owner->PlayAnimDelay(isTreatCollect ? "ZLcaiji" : "DXcaiji", 0, nullptr, nullptr, nullptr);
}

void FSMCollectClient::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (elapsedTime >= collectTime) isEnd = true;
}

void FSMCollectClient::End(BattleClientLib::StateType) {
    isTreatCollect = false;
    CustomEventSystem::EventManager::Dispatch("COLLECT_ANI_END");
}
