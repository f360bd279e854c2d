#pragma once
/// The instantiated head of a player or hero, with its face animations.

#include "engine/scene/behaviour.h"

class ActorHead : public eng::Behaviour {};
