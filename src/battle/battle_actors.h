#pragma once
/// The play-back's lookups of battle characters: by instance id in the registry, and a
/// character's record as a battle hero record.

#include <cstdint>
#include <memory>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "battle/records/hero_info.h"

namespace BattleClientLib {

/// The registry's player, hero or monster of that instance id, or none.
inline eng::Handle<Actor> FindActor(std::int32_t id) {
    auto registry = CharacterManager::Inst();
    return registry ? registry->GetActorById(id) : eng::Handle<Actor>();
}

/// The character's record when it is a hero record (heroes, humanoid monsters, flying
/// weapons), else none.
inline std::shared_ptr<HeroInfo> HeroRecord(const eng::Handle<Actor> &actor) {
    return actor ? std::dynamic_pointer_cast<HeroInfo>(actor->mInfo) : nullptr;
}

}  // namespace BattleClientLib
