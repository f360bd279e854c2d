#pragma once
/// The reaction to a hit: the hit animation for its time, then a morph or the death check of a last hit.

#include <memory>

#include "actors/fsm_manager.h"

namespace Battle {
class HitData;
}

namespace BattleClientLib {

class FsmHitState : public FsmBaseState {
public:
    explicit FsmHitState(eng::Handle<Actor> owner_) : FsmBaseState(owner_) { fsmStateType = StateType::HIT; }

    float hitTime = 0;  ///< Seconds.
    std::shared_ptr<Battle::HitData> hitData;
    bool isCheckDead = false;
    bool isCheckMorph = false;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
