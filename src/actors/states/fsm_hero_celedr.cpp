/*
 * Requests the "celebr" clip on entry, without delay or callbacks.
 */
#include "actors/states/fsm_hero_celedr.h"

#include "actors/actor.h"

namespace BattleClientLib {

void FSMHeroCeledr::Start(StateType) {
    if (owner) owner->PlayAnimDelay("celebr", 0, nullptr, nullptr, nullptr);
}

}  // namespace BattleClientLib
