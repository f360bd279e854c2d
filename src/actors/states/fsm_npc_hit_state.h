#pragma once
/// An NPC flinches when the own character kicks it.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMNPCHitState : public FsmBaseState {
public:
    explicit FSMNPCHitState(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::NPC_HIT;
    }

    float hitTime = 0;  ///< Seconds.

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
};

}  // namespace BattleClientLib
