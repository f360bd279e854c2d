#pragma once
/// A unit that is about to take other damage waits before the battle goes on.

#include <memory>

#include "actors/fsm_manager.h"

namespace Message::Model {
class UnitBattleRefresh;
}

namespace BattleClientLib {

class FSMWaitDamage : public FsmBaseState {
public:
    explicit FSMWaitDamage(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::WAIT_DAMAGE;
    }

    std::shared_ptr<const Message::Model::UnitBattleRefresh> info;
    float waitTime = 0;  ///< Seconds.

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
