#pragma once
/// A hero's run between its battle slot and its attack position: the charge before a melee
/// action and the way back after it. Both last their run time at a fixed speed.

#include "actors/fsm_manager.h"

namespace BattleClientLib {

/// The fields and update the charge and the way back share.
class FsmHeroMove : public FsmBaseState {
public:
    /// Map units per second.
    static constexpr float HERO_CHARGE_SPEED = 25;

    float stateTime = 0;     ///< Seconds after which the state ends.
    float loopAnimTime = 0;  ///< Seconds left of the run loop.
    float chargeSpeed = HERO_CHARGE_SPEED;
    bool isPlayLoopAnim = false;

    void Update(float deltaTime) override;

protected:
    using FsmBaseState::FsmBaseState;
    /// The hero has arrived: sets or clears its attack-position flag.
    virtual void OnArrive() = 0;
    bool IsTurned() const;
};

class FSMHeroCharge : public FsmHeroMove {
public:
    explicit FSMHeroCharge(eng::Handle<Actor> owner_) : FsmHeroMove(owner_) {
        fsmStateType = StateType::HERO_CHARGE;
    }

    void Start(StateType prevState) override;
    void End(StateType nextState) override;

protected:
    void OnArrive() override;
};

class FSMHeroBack : public FsmHeroMove {
public:
    explicit FSMHeroBack(eng::Handle<Actor> owner_) : FsmHeroMove(owner_) {
        fsmStateType = StateType::HERO_BACK;
    }

    void Start(StateType prevState) override;
    void End(StateType nextState) override;

protected:
    void OnArrive() override;
};

}  // namespace BattleClientLib
