#pragma once
/// Standing: plays the kind's stand animation and ends in the tick it starts in.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FsmIdleState : public FsmBaseState {
public:
    explicit FsmIdleState(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::IDLE;
    }

    bool isResetTransition = false;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
};

}  // namespace BattleClientLib
