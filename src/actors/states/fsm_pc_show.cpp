#include "actors/states/fsm_pc_show.h"

#include "actors/actor.h"

namespace BattleClientLib {

namespace {
constexpr std::int32_t kShowEffect = 1000008;
}

void FSMPCShow::Start(StateType) {
    if (!owner) return;
    owner->SetActorActive(true);
    owner->ResetCurAnim();
    owner->PlayIdleAnim();
    if (owner) owner->AddEffectDelay(kShowEffect, 0, owner->UseUnscaleTime());
}

void FSMPCShow::Update(float deltaTime) {
    // Never set, so the state ends at its first update; the effect plays on by itself.
    effectTime -= deltaTime;
    if (effectTime <= 0) isEnd = true;
}

}  // namespace BattleClientLib
