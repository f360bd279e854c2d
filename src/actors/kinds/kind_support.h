#pragma once
/// Small helpers the character kinds share: whether a handle to a component declared
/// elsewhere is live, the local player's own character, and the log line of a state a
/// kind's state choice does not handle.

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

/// The end of a battle unit's build: a unit without hit points dies; one holding a morph
/// buff takes its morph and plays its idle.
void FinishBattleBuild(Actor &actor);

/// Logs "player fsm ai update failed: cur state {0} not supported" for the class.
void LogUnsupportedState(const char *className, BattleClientLib::FsmStateType state);

}  // namespace ActorKinds
