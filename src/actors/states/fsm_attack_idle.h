#pragma once
/// The battle stand of heroes and monsters between actions; it never ends by itself.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FsmAttackIdle : public FsmBaseState {
public:
    explicit FsmAttackIdle(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::ATTACK_IDLE;
    }

    void Start(StateType prevState) override;
};

}  // namespace BattleClientLib
