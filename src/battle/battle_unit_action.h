#pragma once
/// The records of one unit's action in a battle, and the play-back of one cast of one
/// acting unit: the character states call back into it at each hit moment, at the end of
/// the cast, when a unit stops waiting for damage, when a charge ends and after a hit.

#include <cstdint>

#include "battle/battle_types.h"
#include "engine/core/handle.h"
#include "engine/math/vector.h"

class Actor;
namespace Message::Model {
class UnitBattleRefresh;
}

namespace BattleClientLib {

/// One damage of a cast for one unit, tagged with its hit moment.
class SkillDamage {
public:
    std::int64_t value = 0;
    Brenic::Share::Common::Battle::DamageType damageType{};
    Brenic::Share::Common::Battle::DamageHitType damageHitType{};
    std::int32_t skillId = 0;
    std::int32_t skillEffectId = 0;
};

class BattleUnitAction {
public:
    virtual ~BattleUnitAction() = default;

    std::int32_t actorId = 0;  ///< Instance id of the acting unit.
    eng::Handle<Actor> curActor;
    std::int32_t castSkillId = 0;

    /// The acting unit charges to its attack position.
    virtual void Charge();
    virtual void BeginAction();
    /// Applies the damages, hits and buffs of hit moment effectIndex of effectCount.
    virtual void DoSkillEffect(std::int32_t effectIndex, std::int32_t effectCount);
    virtual void OnCastSkillEnd();
    virtual void WaitDamageEnd(const Message::Model::UnitBattleRefresh &info);
    /// A unit steps in front of the protected target.
    void InterveneTarget(std::int32_t targetId, std::int32_t oldTargetId);
    bool CheckActorAction(std::int32_t actorId) const;
    /// The first of the cast's targets that exists as a character, or none.
    eng::Handle<Actor> GetTarget();
    /// The ground centre of the targets at the first one's height; zero without targets.
    eng::Vec3 GetTargetCentrePos();
};

}  // namespace BattleClientLib
