// Minimal bodies of the monster and floating-number operations that the battle calls,
// for as long as their own are not linked. Each is weak: the owners' definitions replace
// them at link time, and this file goes once those are in.

#include "actors/hud/damage_effect.h"
#include "actors/kinds.h"
#include "engine/core/error.h"

#define STAND_IN __attribute__((weak))

STAND_IN void MonsterActor::SetDelayDead(bool) { eng::NotBuilt("MonsterActor::SetDelayDead"); }
STAND_IN void Engine::DamageEffect::ResetBuff() { eng::NotBuilt("DamageEffect::ResetBuff"); }
// The nature numbers show nothing in this client.
STAND_IN void Engine::DamageEffect::AddNatureEffect(eng::Handle<Actor>, std::int64_t, DamageEffectType,
                                                    std::int32_t) {}
