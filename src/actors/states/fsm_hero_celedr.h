#pragma once
/// A hero's celebration after a won battle; it lasts until another state is requested.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMHeroCeledr : public FsmBaseState {
public:
    explicit FSMHeroCeledr(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::CELEDR;
    }

    void Start(StateType prevState) override;
};

}  // namespace BattleClientLib
