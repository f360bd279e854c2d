#pragma once
/// Dying: the death animation and dissolve, then the kind's death and the end of its battle action.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FsmDeadClientState : public FsmBaseState {
public:
    explicit FsmDeadClientState(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::DEAD;
    }

    bool deadAnimEnd = false;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;

private:
    void OnDeadAnimEnd();
};

}  // namespace BattleClientLib
