#pragma once
/// Small helpers the character kinds share: whether a handle to a component declared
/// elsewhere is live, the local player's own character, the making of a kind's state
/// machine and the table-driven state choice that follows a state once it has ended.

#include <initializer_list>
#include <memory>

#include "actors/fsm_manager.h"
#include "engine/core/handle.h"

class Actor;
class PCActor;

namespace ActorKinds {

template <class T>
bool IsLive(const eng::Handle<T> &handle) {
    return handle.generation() != 0 &&
           eng::detail::ResolveSlot(handle.slot(), handle.generation()) != nullptr;
}

/// The local player's character in the registry, built or not; none without one.
eng::Handle<PCActor> OwnCharacter();

/// A kind's show or hide of its model root: nothing when asked to show while the shown-player
/// limit hides the character, without a model root, or when the root already is so;
/// otherwise the root's visibility and the shading's `isNoShadow` follow `active`.
void SetModelRootActive(Actor &actor, bool active);

/// The end of a battle unit's build: a unit without hit points dies; one holding a morph
/// buff takes its morph and plays its idle.
void FinishBattleBuild(Actor &actor);

/// A new state machine for the actor holding the given states, nothing requested yet.
std::shared_ptr<BattleClientLib::FsmManager> NewStateMachine(
    Actor &actor, std::initializer_list<BattleClientLib::FsmStateType> states);

/// A follow-up of a kind's state choice: once one of `ended` has ended, `next` is
/// requested (without restart).
struct StateFollowUp {
    BattleClientLib::FsmStateType next;
    std::initializer_list<BattleClientLib::FsmStateType> ended;
};

/// The kind's state choice by its current state: nothing in one of `held`; the follow-up
/// that lists it once it has ended; in any other state the error "player fsm ai update
/// failed: cur state {0} not supported" is logged for className and the state stays.
/// Nothing without a machine or a current state.
void FollowEndedState(BattleClientLib::FsmManager *fsm, const char *className,
                      std::initializer_list<BattleClientLib::FsmStateType> held,
                      std::initializer_list<StateFollowUp> followUps);

}  // namespace ActorKinds
