#pragma once
/// A player character appears with its show effect; the state ends at its first update.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMPCShow : public FsmBaseState {
public:
    explicit FSMPCShow(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::PC_SHOW;
    }

    float effectTime = 0;  ///< Seconds; never set.

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
};

}  // namespace BattleClientLib
