/*
 * Flattens battle messages into plain records for the panels. BattleUnitInfo and BattleRefreshInfo
 * are filled once by their constructors, and an optional part the message lacks leaves its fields
 * at their defaults. ClientOperationData accumulates instead: each refresh passes through
 * UpdateBattleRefresh, which adds to the same maps and lists and clears only its working sums. The
 * acting unit's id must be set before that call, since it decides whose cast counts as the
 * action's skill.
 */
#include "battle/records/battle_records.h"

#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"

namespace BattleClientLib {

namespace {

// For numbers, as each item goes through std::to_string. An empty list gives an empty text, and 5
// and 6 with "|" give "5|6".
template <class List>
std::string Join(const List &items, const char *separator) {
    std::string text;
    bool first = true;
    for (const auto &item : items) {
        if (!first) text += separator;
        text += std::to_string(item);
        first = false;
    }
    return text;
}

std::string JoinTexts(const std::vector<std::string> &items, const char *separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
    return text;
}

}  // namespace

BattleUnitInfo::BattleUnitInfo(const Message::Model::UnitBattleInfo &info) {
    instanceId = info.InstanceId();
    teamType = info.TeamType();
    queuePosIndex = info.QueuePos();
    // Without unit information the id, name, looks and hit points keep their defaults, so hp stays
    // an empty text, which differs from "0".
    if (auto unit = info.UnitInfo()) {
        id = unit->Id();
        name = unit->Name();
        unitType = unit->UnitType();
        roleGuid = std::to_string(unit->RoleGuid());
        quality = unit->Quality();
        sex = unit->Sex();
        if (auto hpInfo = unit->Hp()) {
            hp = std::to_string(hpInfo->Hp());
            maxHp = std::to_string(hpInfo->HpMax());
            shieldHp = std::to_string(hpInfo->Shield());
        }
        if (auto model = unit->Model()) {
            BodyId = model->BodyId();
            HairId = model->HairId();
            HeadId = model->HeadId();
            MaskId = model->MaskId();
            FashionId = model->FashionId();
            HeroFashionId = model->HeroFashionId();
        }
    }
    if (auto manaInfo = info.Mana()) manaExp = manaInfo->ManaExp();
    if (auto order = info.Order()) {
        orderRound = order->Round();
        orderNum = order->OrderNum();
    }
    for (const auto &buff : info.BuffList())
        buffInfoList.push_back(std::to_string(buff.Id()) + "|" + std::to_string(buff.StackNum()));
    skillList = Join(info.SkillList(), "|");
    // Needs buffInfoList complete from the loop above: "7|2" and "9|1" become "7|2,9|1".
    buffListStr = JoinTexts(buffInfoList, ",");
    tacticalEquipSkillSetList = Join(info.TacticalEquipSkillSetList(), "|");
    std::vector<std::string> equips;
    // Three separators nest here: key 3 with mana cost 20 and skills 101 and 102 gives
    // "3|20|101:102", without skills just "3|20", and "@" parts one equip from the next.
    for (const auto &[key, equip] : info.TacticalEquips()) {
        std::string item = std::to_string(key) + "|" + std::to_string(equip->CostMana());
        if (!equip->ModelSkills().empty()) item += "|" + Join(equip->ModelSkills(), ":");
        equips.push_back(std::move(item));
    }
    tacticalEquips = JoinTexts(equips, "@");
    tacticalEquipSkillCastedList = Join(info.TacticalEquipSkillCastedList(), "|");
}

BattleRefreshInfo::BattleRefreshInfo(const Message::Model::UnitBattleRefresh &info) {
    instanceId = info.InstanceId();
    if (auto hpInfo = info.Hp()) {
        hp = std::to_string(hpInfo->Hp());
        maxHp = std::to_string(hpInfo->HpMax());
        shieldHp = std::to_string(hpInfo->Shield());
    }
    if (auto manaInfo = info.Mana()) {
        mana = 0;
        manaExp = manaInfo->ManaExp();
    }
    if (auto order = info.Order()) {
        orderRound = order->Round();
        orderNum = order->OrderNum();
    }
    tacticalEquipSkillCastedList = Join(info.TacticalEquipSkillCastedList(), "|");
    std::vector<std::string> costs;
    for (const auto &[skill, mana_] : info.SkillCostManas())
        costs.push_back(std::to_string(skill) + ":" + std::to_string(mana_));
    skillCostManas = JoinTexts(costs, "|");
}

ClientOperationData::ClientOperationData(const Message::MsgOperationBegin &data) {
    instanceId = data.CurOperationInstanceId();
    // A message without a refresh passes null, which UpdateBattleRefresh ignores, leaving only the
    // id set.
    UpdateBattleRefresh(data.RefreshInfo().get());
}

ClientOperationData::ClientOperationData(const Message::MsgCastSkillEnd &data) { UpdateCastSkillEnd(data); }

// Can be called again on the same record: the id and round are overwritten, while targets, buffs,
// damages and deaths pile up.
void ClientOperationData::UpdateCastSkillEnd(const Message::MsgCastSkillEnd &data) {
    instanceId = data.CurOperationInstanceId();
    round = data.Round();
    for (const auto &cast : data.CastSkills())
        for (const auto &unit : cast.UnitList()) UpdateBattleRefresh(&unit);
}

namespace {

// The first entry of a buff id wins; a later one for the same map changes neither its stack count
// nor its duration.
void AddBuffs(ClientOperationData::Buffs &into, const Message::Model::BuffInfo &buff) {
    if (!into.contains(buff.Id()))
        into.emplace(buff.Id(), std::make_shared<BuffData>(buff.Id(), buff.StackNum(), buff.DuringTime()));
}

}  // namespace

void ClientOperationData::UpdateBattleRefresh(const Message::Model::UnitBattleRefresh *battleRefresh) {
    if (!battleRefresh) return;
    const auto &r = *battleRefresh;
    const std::int32_t u = r.InstanceId();
    if (auto cast = r.CastSkill()) {
        // Only the acting unit's cast sets skillId. Another unit's cast leaves that unit's id
        // instead, but the targets of both go into one list, duplicates included.
        if (u == instanceId)
            skillId = cast->SkillId();
        else
            otherInstanceId = u;
        targetIdList.insert(targetIdList.end(), cast->TargetId().begin(), cast->TargetId().end());
    }
    // The add type is tested before addBuff[u] is touched, so skipped buffs leave no empty map
    // behind for the unit.
    for (const auto &buff : r.AddBuffList())
        if (buff.AddType() == 0) AddBuffs(addBuff[u], buff);
    for (const auto &buff : r.RemoveBuffList()) AddBuffs(removeBuff[u], buff);
    for (const auto &d : r.SkillDamages()) {
        // A damage that names a skill counts for the skill even if it names a buff too, and one
        // that names neither is dropped. Two skill hits of 100 and 50, the first with hit type 2,
        // give [2, 150, 0].
        if (d.SkillId() != 0) {
            auto *list = skillDamageDic.get(u);
            if (list)
                (*list)[1] += d.Value();
            else
                skillDamageDic.emplace(u, {d.HitType(), d.Value(), 0});
        } else if (d.BuffId() != 0) {
            buffDamageDic2[u][d.BuffId()] += d.Value();
        }
    }
    for (const auto &d : r.OtherDamages()) {
        if (d.SkillId() == 0) {
            if (d.BuffId() != 0) buffDamageDic2[u][d.BuffId()] += d.Value();
            continue;
        }
        // Other damages that name a skill sum into the list's third element; a unit
        // without a list starts one with their hit type and no skill damage.
        auto *list = skillDamageDic.get(u);
        // A further 30 turns [2, 150, 0] into [2, 150, 30]; the hit type stays that of the first
        // damage.
        if (list)
            (*list)[2] += d.Value();
        else
            skillDamageDic.emplace(u, {d.HitType(), 0, d.Value()});
    }
    // Must follow both damage loops, since they share these sums: 30 and 20 from buff 7 on unit 3
    // come out as one "3|7|50". Clearing afterwards keeps the next refresh from reporting the same
    // damage again.
    if (buffDamageDic2.contains(u)) {
        for (const auto &[unit, buffs] : buffDamageDic2)
            for (const auto &[buff, sum] : buffs)
                buffDamageDic3[unit].push_back(std::to_string(unit) + "|" + std::to_string(buff) + "|" +
                                               std::to_string(sum));
        buffDamageDic2.clear();
    }
    // A refresh without hit point information says nothing about death. Each refresh with hp below
    // 1 adds an entry, so a unit can be listed more than once.
    if (auto hp = r.Hp(); hp && hp->Hp() < 1) deadList.push_back(u);
}

}  // namespace BattleClientLib
