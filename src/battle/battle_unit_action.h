#pragma once
/// The records of one unit's action in a battle.

#include <cstdint>

#include "battle/battle_types.h"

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

}  // namespace BattleClientLib
