/*
 * Stops the character, holds it idle for 0.2 s and sends the portal request from End, not from
 * Update.
 */
#include "actors/states/fsm_pc_transfor.h"

#include "actors/actor.h"
#include "online/net_game_req.h"

namespace BattleClientLib {

namespace {
constexpr float kDoorWaitSeconds = 0.2f;
}

void FSMPCTransfor::Start(StateType) {
    // An id of 0 stands for no gate: the wait still runs, but End sends nothing.
    gateNpcId = std::int32_t(startParam.AsInt(0));
    delayTime = kDoorWaitSeconds;
    if (!owner) return;
    owner->PlayIdleAnim();
    owner->BroadCastStop();
}

void FSMPCTransfor::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (elapsedTime >= delayTime) isEnd = true;
}

void FSMPCTransfor::End(StateType) {
    // Also when another state cuts the wait short.
    if (gateNpcId != 0) NET::GAME_REQ::ReqEnterPortalScene(gateNpcId);
}

}  // namespace BattleClientLib
