#include "actors/states/fsm_idle_state.h"

#include "actors/actor.h"

namespace BattleClientLib {

namespace {
constexpr float kTransitionResetSeconds = 0.1f;
}

void FsmIdleState::Start(StateType) {
    isResetTransition = true;
    if (owner) owner->PlayIdleAnim();
}

void FsmIdleState::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (elapsedTime > kTransitionResetSeconds && isResetTransition) {
        isResetTransition = false;
        if (owner) owner->SetAnimatorTransition(false);
    }
    // True on the first update: the stand animation keeps playing on a state that has ended.
    if (elapsedTime >= deltaTime) isEnd = true;
}

}  // namespace BattleClientLib
