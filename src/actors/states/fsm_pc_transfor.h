#pragma once
/// The own character waits a moment at a transfer door, then asks the server for the transfer.

#include <cstdint>

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMPCTransfor : public FsmBaseState {
public:
    explicit FSMPCTransfor(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::PC_TRANFOR;
    }

    std::int32_t gateNpcId = 0;
    float delayTime = 0;  ///< Seconds.

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
