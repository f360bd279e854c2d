#pragma once
/// Receives the animation events of a body's clips.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class Actor;

class REFLECTED ActorAnimationEvent : public eng::Behaviour {
public:
    eng::Handle<Actor> actor;

    /// A "run" clip of the local player's own character plays its run cue.
    void OnRunAnimStart(const std::string &animId);
    void OnEventWithString(const std::string &key) { (void)key; }
};
