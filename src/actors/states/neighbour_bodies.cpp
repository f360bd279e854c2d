// The pet fade that the states call, for as long as its own file does not define it. It
// is weak: the owner's definition replaces it at link time.

#include "actors/actor.h"
#include "actors/base_actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "engine/core/error.h"
#include "presentation/shading/pet_shader_manager.h"

#define WEAK [[gnu::weak]]

// Without the fade the pet changes at once, so it still hides for a pet's skill and shows after.
WEAK void PetShaderManager::FadeTo(float, float, bool, std::function<void()> callback) {
    eng::NotBuilt("PetShaderManager::FadeTo");
    if (callback) callback();
}
