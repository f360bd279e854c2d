#pragma once
/// An NPC appears with its show effect and, when asked, a display animation.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMNPCShow : public FsmBaseState {
public:
    explicit FSMNPCShow(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::NPC_HERO_SHOW;
    }

    float effectTime = 0;  ///< Seconds.

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
