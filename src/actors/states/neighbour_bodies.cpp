// Members of the player character, the character registry, the local player's stick and
// the pet's fade that the states call, for as long as their own files do not define them.
// Each is weak: the owner's definition replaces it at link time, and reports that it is
// not built with a neutral result.

#include "actors/actor.h"
#include "actors/base_actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "engine/core/error.h"
#include "presentation/shading/pet_shader_manager.h"

#define WEAK [[gnu::weak]]

WEAK void PCActor::BindWeaponById(std::int32_t) { eng::NotBuilt("PCActor::BindWeaponById"); }
WEAK void PCActor::RemoveCurWeapon() { eng::NotBuilt("PCActor::RemoveCurWeapon"); }

// Without the fade the pet changes at once, so it still hides for a pet's skill and shows after.
WEAK void PetShaderManager::FadeTo(float, float, bool, std::function<void()> callback) {
    eng::NotBuilt("PetShaderManager::FadeTo");
    if (callback) callback();
}

WEAK bool PLAYER::IsUsingJoystick() {
    eng::NotBuilt("PLAYER::IsUsingJoystick");
    return false;
}

WEAK void CharacterManager::RemoveNPCActorById(std::int32_t, bool) {
    eng::NotBuilt("CharacterManager::RemoveNPCActorById");
}
