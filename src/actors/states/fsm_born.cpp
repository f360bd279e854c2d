/*
 * Plays an entrance animation after a short delay and ends the state by its own countdown, not by
 * an animation callback. The callbacks hold a copy of the owner handle instead of the state and
 * test it before use.
 */
#include "actors/states/fsm_born.h"

#include "actors/actor.h"

namespace BattleClientLib {

namespace {
constexpr float kBornDelay = 0.2f;  ///< Seconds before the entrance animation plays.
}

void FsmTimedEntrance::Start(StateType) {
    if (!owner) return;
    // The delay is part of the countdown: a 1.5 s clip gives 1.7 s.
    bornTime = owner->GetAnimLen(animName) + kBornDelay;
    eng::Handle<Actor> actor = owner;
    owner->PlayAnimDelay(
        animName, kBornDelay,
        [actor] {
            if (actor) actor->ActorBornStart();
        },
        [actor] {
            if (actor) actor->PlayIdleAnim();
        },
        nullptr);
}

void FsmTimedEntrance::Update(float deltaTime) {
    bornTime -= deltaTime;
    if (bornTime <= 0) isEnd = true;
}

void FsmTimedEntrance::End(StateType) {
    // The win pose passes false for endsBorning, so only the two births call ActorBornEnd.
    if (endsBorning && owner) owner->ActorBornEnd();
}

}  // namespace BattleClientLib
