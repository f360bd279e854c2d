#pragma once
/// The character kinds the registry adds by record kind: heroes, monsters, NPCs, goods
/// and fish (players are `PCActor`).

#include <cstdint>
#include <memory>

#include "actors/actor.h"
#include "actors/pc_actor.h"
#include "battle/records/hero_info.h"

class HeroActor : public Actor {
public:
    /// The record as a hero record; none for a record of another kind.
    std::shared_ptr<BattleClientLib::HeroInfo> heroInfo() const {
        return std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(mInfo);
    }
    /// The role that owns the hero; 0 without a hero record.
    std::int64_t GetOwnerUid() const {
        auto hero = heroInfo();
        return hero ? hero->ownUid : 0;
    }
};

class MonsterActor : public Actor {
public:
    /// Holds off the death at 0 hp, or lets it come (at once for a monster at 0 hp).
    void SetDelayDead(bool isDelay);
};
class NPCActor : public Actor {};
class GoodsActor : public Actor {};
class FishActor : public Actor {};
