#pragma once
/// A fish stops and stands.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMFishLeave : public FsmBaseState {
public:
    explicit FSMFishLeave(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::FISH_LEAVE;
    }

    void Start(StateType prevState) override;
};

}  // namespace BattleClientLib
