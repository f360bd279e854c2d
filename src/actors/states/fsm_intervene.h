#pragma once
/// A hero steps in front of the unit it protects.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMIntervene : public FsmBaseState {
public:
    explicit FSMIntervene(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::HERO_INTERVENE;
    }

    eng::Handle<Actor> target;

    void Start(StateType prevState) override;
};

}  // namespace BattleClientLib
