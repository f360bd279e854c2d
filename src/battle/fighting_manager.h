#pragma once
/// The fixed geometry of the battle scene: the hero slots, the melee charge point, the
/// offset of a unit that steps in, and which unit is each team's flying weapon.

#include <cstdint>
#include <map>

#include "core/math/vec2.h"
#include "core/singleton/singleton.h"

enum class ActorAttackType : std::int32_t;

namespace BattleClientLib {

class FightingManager : public core::Singleton<FightingManager> {
public:
    CommonUtility::Vec2 cameraTargetPos;
    CommonUtility::Vec2 heroPosList[5];
    CommonUtility::Vec2 heroChargeNearPos;
    CommonUtility::Vec2 pvpCentrePos;
    CommonUtility::Vec2 interveneOffsetPos;
    /// Team type to the instance id of that team's flying weapon.
    std::map<std::int32_t, std::int32_t> flyDic;

    bool IsFlyActor(std::int32_t instanceId) const;
    /// The melee charge point, mirrored when turned; zero for a ranged hero.
    CommonUtility::Vec2 GetHeroChargePos(ActorAttackType attackType, bool isTurn) const;
    /// Slot index of the attacking side, mirrored when turned; zero outside 0 to 4.
    CommonUtility::Vec2 GetHeroPosByIndex(std::int32_t index, bool isTurn) const;
    CommonUtility::Vec2 InterveneOffsetPos() const { return interveneOffsetPos; }
};

}  // namespace BattleClientLib
