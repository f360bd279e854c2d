#pragma once
/// A fish swims back and forth between the two ends of its record.

#include "actors/fsm_manager.h"
#include "engine/math/vector.h"

class FishActor;

namespace BattleClientLib {

class FSMFishRun : public FsmBaseState {
public:
    explicit FSMFishRun(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::FISH_RUN;
    }

    eng::Handle<FishActor> actor;
    bool isStart = false;
    bool isEndPos = false;
    eng::Vec3 targetPos;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;

private:
    /// A fresh random speed, and the record's end or start position as the target.
    void ChooseTarget();
};

}  // namespace BattleClientLib
