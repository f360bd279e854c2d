/*
 * Entering the state only switches the owner to its idle animation.
 */
#include "actors/states/fsm_fish_leave.h"

#include "actors/actor.h"

namespace BattleClientLib {

void FSMFishLeave::Start(StateType) {
    if (owner) owner->PlayIdleAnim();
}

}  // namespace BattleClientLib
