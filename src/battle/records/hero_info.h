#pragma once
/// The record of a hero-shaped unit: a player's hero in battle or in a zone, a humanoid
/// monster of a dungeon, a team's flying-weapon unit and a hero the client makes for its
/// own scenes. It adds the owner, the team and the attack-position flag to the common
/// record, and the way a humanoid monster borrows a hero's or a human model's look.

#include <cstdint>

#include "actors/records/actor_info.h"
#include "engine/core/reflect_marks.h"

namespace BattleClientLib {

class REFLECTED HeroInfo : public ActorInfo {
public:
    /// The owning role's uid: the local role for own and client-made heroes, the unit's
    /// role for a humanoid monster, -1 for a flying-weapon unit, 0 for a broadcast hero.
    std::int64_t ownUid = 0;
    std::int32_t formationPos = 0;
    std::int32_t monsterHeroId = 0;
    bool isInAttackPos = false;
    /// 1 attacks, 2 defends; 0 outside battle.
    std::int32_t teamType = 0;

    HeroInfo() { type = ActorType::Hero; }
    HeroInfo(std::int64_t uid, std::int32_t instanceId, std::int32_t heroId);
    explicit HeroInfo(const Message::Model::UnitInfo &unitInfo);

    bool IsEnemy() const override { return teamType == 2; }
    bool IsOwnActor(const std::shared_ptr<ActorInfo> &otherInfo) const override {
        return otherInfo && ownUid != 0 && ownUid == otherInfo->uid;
    }
    /// The given look's base id and parts, without mount and pet.
    void SetHeroModelData(const ActorModelData &data);
    /// The look of a humanoid monster from its client row.
    void InitMonsterHeroModelData(std::int32_t monsterId);
};

}  // namespace BattleClientLib
