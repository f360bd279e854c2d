#pragma once
/// Walking the path the character has set up; the own character also runs its walk sound, frame rate and
/// client walk.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FsmRunState : public FsmBaseState {
public:
    explicit FsmRunState(eng::Handle<Actor> owner_) : FsmBaseState(owner_) { fsmStateType = StateType::RUN; }

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
