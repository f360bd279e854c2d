#pragma once
/// A player character leaves with its leave effect.

#include <cstdint>

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMPCLeave : public FsmBaseState {
public:
    explicit FSMPCLeave(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::PC_LEAVE;
    }

    float effectTime = 0;  ///< Seconds.
    std::int32_t effectId = 1000007;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
