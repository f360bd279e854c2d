#pragma once
/// An NPC vanishes with the effects of its "dead" animation row and may be removed at the end.

#include <cstdint>
#include <vector>

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMNPCLeave : public FsmBaseState {
public:
    explicit FSMNPCLeave(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::NPC_HERO_LEAVE;
    }

    float effectTime = 0;  ///< Seconds.
    std::vector<std::int32_t> leaveEffect;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
