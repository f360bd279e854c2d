/*
 * Only entry does anything here: it starts the idle animation if there is an owner.
 */
#include "actors/states/fsm_attack_idle.h"

#include "actors/actor.h"

namespace BattleClientLib {

void FsmAttackIdle::Start(StateType) {
    if (owner) owner->PlayIdleAnim();
}

}  // namespace BattleClientLib
