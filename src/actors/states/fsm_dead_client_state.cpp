/*
 * Holds the actor in death until the animation's callback has set deadAnimEnd and the owner's
 * deadDissolution tests false. Update then ends the state, calls OnDead and, if the current battle
 * action is this actor's, may close it.
 */
#include "actors/states/fsm_dead_client_state.h"

#include "actors/actor.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"

namespace BattleClientLib {

namespace {
void Nothing() {}
}  // namespace

void FsmDeadClientState::Start(StateType) {
    deadAnimEnd = false;
    if (!owner) return;
    owner->PlayAnimDelay("dead", 0, nullptr, Later(&FsmDeadClientState::OnDeadAnimEnd), Nothing);
}

void FsmDeadClientState::OnDeadAnimEnd() { deadAnimEnd = true; }

void FsmDeadClientState::Update(float) {
    if (!deadAnimEnd || !owner || owner->deadDissolution) return;
    isEnd = true;
    owner->OnDead();
    auto battle = Battle::BattleManager::Inst();
    if (!battle || !battle->curUnitAction || battle->curUnitAction->actorId != owner->GetId()) return;
    using Brenic::Share::Common::Battle::NetActionState;
    NetActionState state = battle->NetActionState();
    // The action is closed if it is still at its beginning, has no skill to cast (an id of 0 or
    // less) or its cast has ended. With a skill set and any other state it stays open.
    if (state == NetActionState::OperationBegin || battle->curUnitAction->castSkillId <= 0 ||
        state == NetActionState::CastSkillEnd)
        battle->OnEndAction(owner->GetId());
}

}  // namespace BattleClientLib
