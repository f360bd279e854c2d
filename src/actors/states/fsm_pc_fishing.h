#pragma once
/// The own character fishes: the rod in hand, the cast animation, then the fishing loop
/// until the fishing ends.

#include "actors/fsm_manager.h"

class PCActor;

namespace BattleClientLib {

class FSMPCFishing : public FsmBaseState {
public:
    enum class AniState : std::int32_t { Normal = 0, Loop = 1 };

    explicit FSMPCFishing(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::PC_FISHING;
    }

    AniState curState = AniState::Normal;
    float curTime = 0;    ///< Seconds of engine frame time since the start.
    float startTime = 0;  ///< Seconds of the cast animation.
    eng::Handle<PCActor> pcActor;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
