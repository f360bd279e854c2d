/*
 * Plays the "hit" animation on top of idle and ends once the summed frame time reaches that
 * animation's length.
 */
#include "actors/states/fsm_npc_hit_state.h"

#include "actors/actor.h"

namespace BattleClientLib {

namespace {
constexpr float kHitAnimDelay = 0.05f;
}

void FSMNPCHitState::Start(StateType) {
    if (!owner) return;
    hitTime = owner->GetAnimLen("hit");
    owner->PlayIdleAnim();
    owner->PlayAnimDelay("hit", kHitAnimDelay, nullptr, nullptr, nullptr);
    owner->SetAnimatorTransition(true);
}

// Without an owner hitTime stays 0, so the first update ends the state.
void FSMNPCHitState::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (elapsedTime >= hitTime) isEnd = true;
}

}  // namespace BattleClientLib
