// A minimal body of the monster operation that the battle guide calls, for as long as
// the monster's own is not linked. It is weak: the monster's own definition replaces it
// at link time, and this file goes once that is in.

#include "actors/kinds.h"
#include "engine/core/error.h"

#define STAND_IN __attribute__((weak))

STAND_IN void MonsterActor::SetDelayDead(bool) { eng::NotBuilt("MonsterActor::SetDelayDead"); }
