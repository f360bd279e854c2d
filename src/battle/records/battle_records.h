#pragma once
/// The battle data handed to the battle panels: one unit as it enters the battle and one
/// unit's change in one battle step, with 64-bit numbers as decimal text and lists as
/// delimited text, so that the scripts read them without 64-bit arithmetic.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/skill_library.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace Message {
class MsgOperationBegin;
class MsgCastSkillEnd;
}  // namespace Message

namespace Message::Model {
class UnitBattleInfo;
class UnitBattleRefresh;
}  // namespace Message::Model

namespace BattleClientLib {

class REFLECTED BattleUnitInfo {
public:
    std::int32_t id = 0;
    std::int32_t instanceId = 0;
    std::string name;
    std::int32_t unitType = 0;
    std::string roleGuid;
    std::int32_t quality = 0;
    std::int32_t teamType = 0;
    /// Empty without hit point information.
    std::string hp;
    std::string maxHp;
    std::string shieldHp;
    std::int32_t mana = 0;
    /// -1 without mana or order information.
    std::int32_t manaExp = -1;
    std::int32_t orderRound = -1;
    std::int32_t orderNum = -1;
    /// "id|stack" per buff.
    std::vector<std::string> buffInfoList;
    std::string skillList;
    std::string skillSetList;
    std::string buffListStr;
    std::string tacticalEquipSkillSetList;
    std::string tacticalEquips;
    std::string tacticalEquipSkillCastedList;
    std::int32_t queuePosIndex = 0;
    std::int32_t BodyId = 0;
    std::int32_t HairId = 0;
    std::int32_t HeadId = 0;
    std::int32_t MaskId = 0;
    std::int32_t FashionId = 0;
    std::int32_t HeroFashionId = 0;
    std::int32_t sex = 0;
    bool isRefreshInfo = false;

    BattleUnitInfo() = default;
    explicit BattleUnitInfo(const Message::Model::UnitBattleInfo &info);
};

class REFLECTED BattleRefreshInfo {
public:
    std::int32_t instanceId = 0;
    std::string hp;
    std::string maxHp;
    std::string shieldHp;
    /// 0 with mana information, else -1.
    std::int32_t mana = -1;
    std::int32_t manaExp = -1;
    std::int32_t orderRound = -1;
    std::int32_t orderNum = -1;
    bool isRefreshInfo = true;
    std::string tacticalEquipSkillCastedList;
    /// "skill:mana" per entry, joined with "|".
    std::string skillCostManas;

    BattleRefreshInfo() = default;
    explicit BattleRefreshInfo(const Message::Model::UnitBattleRefresh &info);
};

/// Everything one unit's action did: its skill, targets, buffs, damages and deaths, as
/// the battle video summary hands it to the scripts.
class REFLECTED ClientOperationData {
public:
    using Buffs = eng::OrderedMap<std::int32_t, std::shared_ptr<BuffData>>;

    std::int32_t instanceId = 0;
    /// The last other unit whose refresh carried a cast skill; 0 if none.
    std::int32_t otherInstanceId = 0;
    std::int32_t round = 0;
    std::int32_t skillId = 0;
    std::vector<std::int32_t> targetIdList;
    /// Per damaged unit: [hit type of its first damage, sum of its skill damages, sum of
    /// its other damages that name a skill].
    eng::OrderedMap<std::int32_t, std::vector<std::int64_t>> skillDamageDic;
    eng::OrderedMap<std::int32_t, Buffs> addBuff;
    eng::OrderedMap<std::int32_t, Buffs> removeBuff;
    eng::OrderedMap<std::int32_t, std::int64_t> buffDamageDic;
    /// Working sums of one refresh's buff damages per unit and buff.
    eng::OrderedMap<std::int32_t, eng::OrderedMap<std::int32_t, std::int64_t>> buffDamageDic2;
    /// Per unit, one "unit|buff|sum" per buff per refresh.
    eng::OrderedMap<std::int32_t, std::vector<std::string>> buffDamageDic3;
    std::vector<std::int32_t> deadList;

    ClientOperationData() = default;
    explicit ClientOperationData(const Message::MsgOperationBegin &data);
    explicit ClientOperationData(const Message::MsgCastSkillEnd &data);
    void UpdateCastSkillEnd(const Message::MsgCastSkillEnd &data);
    void UpdateBattleRefresh(const Message::Model::UnitBattleRefresh *battleRefresh);
};

}  // namespace BattleClientLib
