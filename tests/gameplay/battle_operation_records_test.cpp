// The records the battle panels read: a unit as it enters and a unit's refresh as
// delimited texts, and the action records of a video: skills and targets, buffs added and
// removed, skill, other and buff damages, and deaths.

#include <gtest/gtest.h>

#include "battle/records/battle_records.h"
#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"

using BattleClientLib::ClientOperationData;
using Message::Model::DamageInfo;
using Message::Model::UnitBattleRefresh;

namespace {

// A damage names its origin by a skill id or a buff id, with 0 for the one it lacks; with 0 for
// both, the record passes over it.
DamageInfo &AddDamage(protocol::MessageList<DamageInfo> &list, std::int64_t value, std::int32_t skill,
                      std::int32_t buff, std::int32_t hitType = 1) {
    auto &damage = list.Add();
    damage.Value(value);
    damage.SkillId(skill);
    damage.BuffId(buff);
    damage.HitType(hitType);
    return damage;
}

// Add type 0 is a plain addition, which the record keeps; the tests pass another type to see an
// added buff skipped or a removed one kept all the same.
void AddBuff(protocol::MessageList<Message::Model::BuffInfo> &list, std::int32_t id, std::int32_t stack,
             std::int32_t addType = 0) {
    auto &buff = list.Add();
    buff.Id(id);
    buff.StackNum(stack);
    buff.DuringTime(2);
    buff.AddType(addType);
}

}  // namespace

TEST(OperationRecords, ACastEndGathersSkillTargetsBuffsDamagesAndDeaths) {
    Message::MsgCastSkillEnd end;
    end.CurOperationInstanceId(7);
    end.Round(3);
    auto &cast = end.CastSkills().Add();
    auto &caster = cast.UnitList().Add();
    // The caster's id equals the operating unit's, which is why its skill becomes the record's
    // skillId and otherInstanceId stays 0.
    caster.InstanceId(7);
    auto skill = std::make_unique<Message::Model::SkillInfo>();
    skill->SkillId(100101);
    skill->TargetId() = {9, 10};
    caster.CastSkill(std::move(skill));
    AddBuff(caster.AddBuffList(), 1, 2);
    AddBuff(caster.AddBuffList(), 1, 5);     // a second entry of one buff: the first wins
    AddBuff(caster.AddBuffList(), 6, 1, 1);  // not an addition of its own: skipped
    // The target sits in a second cast of the same message, so the record has to gather over the
    // whole list of casts and not just the first.
    auto &target = end.CastSkills().Add().UnitList().Add();
    target.InstanceId(9);
    // The two hits of the skill add up to 100 + 50 = 150, and the hit type kept is the first one,
    // 2, not the later 1.
    AddDamage(target.SkillDamages(), 100, 100101, 0, 2);
    AddDamage(target.SkillDamages(), 50, 100101, 0, 1);
    // A damage naming buff 40 counts for the buff even in the skill list. With the 12 from the
    // other list below it makes 30 + 12 = 42, written as unit|buff|sum: "9|40|42".
    AddDamage(target.SkillDamages(), 30, 0, 40);
    AddDamage(target.SkillDamages(), 999, 0, 0);  // neither skill nor buff: ignored
    AddDamage(target.OtherDamages(), 12, 0, 40);
    AddDamage(target.OtherDamages(), 8, 100101, 0);
    AddBuff(target.RemoveBuffList(), 5, 1, 3);
    auto hp = std::make_unique<Message::Model::HPInfo>();
    // An hp record with 0 left puts the unit on the dead list.
    hp->Hp(0);
    target.Hp(std::move(hp));

    ClientOperationData data(end);
    EXPECT_EQ(data.instanceId, 7);
    EXPECT_EQ(data.round, 3);
    EXPECT_EQ(data.skillId, 100101);
    EXPECT_EQ(data.otherInstanceId, 0);
    EXPECT_EQ(data.targetIdList, (std::vector<std::int32_t>{9, 10}));
    ASSERT_TRUE(data.addBuff.contains(7));
    // Of the three additions one is left: the second entry of buff 1 does not replace the stack of
    // 2, and buff 6 is skipped for its add type.
    ASSERT_EQ(data.addBuff.at(7).size(), 1u);
    EXPECT_EQ(data.addBuff.at(7).at(1)->stackNum, 2);
    ASSERT_TRUE(data.removeBuff.contains(9));
    EXPECT_TRUE(data.removeBuff.at(9).contains(5)) << "removals take every add type";
    EXPECT_EQ(data.skillDamageDic.at(9), (std::vector<std::int64_t>{2, 150, 8}))
        << "[first hit type, skill damages, other damages naming a skill]";
    EXPECT_EQ(data.buffDamageDic3.at(9), (std::vector<std::string>{"9|40|42"}));
    EXPECT_TRUE(data.buffDamageDic2.empty());
    EXPECT_TRUE(data.buffDamageDic.empty());
    EXPECT_EQ(data.deadList, (std::vector<std::int32_t>{9}));
}

TEST(OperationRecords, AnOperationBeginStartsTheRecordAndLaterRefreshesAddToIt) {
    Message::MsgOperationBegin begin;
    begin.CurOperationInstanceId(4);
    auto refresh = std::make_unique<UnitBattleRefresh>();
    refresh->InstanceId(4);
    AddDamage(refresh->SkillDamages(), 30, 0, 40);
    begin.RefreshInfo(std::move(refresh));
    ClientOperationData data(begin);
    // The begin message is given no round and its refresh no skill, so both stay 0.
    EXPECT_EQ(data.round, 0);
    EXPECT_EQ(data.skillId, 0);
    EXPECT_EQ(data.buffDamageDic3.at(4), (std::vector<std::string>{"4|40|30"}));

    // Another unit's cast is remembered as the other actor; a unit without hp stays alive.
    UnitBattleRefresh other;
    // Unit 5 is not the operating unit 4, so its cast fills otherInstanceId and the target list
    // but leaves skillId at 0.
    other.InstanceId(5);
    auto skill = std::make_unique<Message::Model::SkillInfo>();
    skill->SkillId(3);
    skill->TargetId() = {4};
    other.CastSkill(std::move(skill));
    data.UpdateBattleRefresh(&other);
    UnitBattleRefresh again;
    again.InstanceId(4);
    // Buff damages are summed within one refresh only. The same 30 arriving in a second refresh is
    // appended as another "4|40|30" and not merged into a 60.
    AddDamage(again.SkillDamages(), 30, 0, 40);
    // No skill damage came before it, so this entry creates the unit's list and gives it its hit
    // type: 3, a skill sum of 0 and the other sum of 6.
    AddDamage(again.OtherDamages(), 6, 9, 0, 3);  // a skill's other damage on a unit without a list
    data.UpdateBattleRefresh(&again);
    // A null refresh is ignored; the expectations below hold the same with or without it.
    data.UpdateBattleRefresh(nullptr);
    EXPECT_EQ(data.otherInstanceId, 5);
    EXPECT_EQ(data.skillId, 0);
    EXPECT_EQ(data.targetIdList, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(data.buffDamageDic3.at(4), (std::vector<std::string>{"4|40|30", "4|40|30"}));
    EXPECT_EQ(data.skillDamageDic.at(4), (std::vector<std::int64_t>{3, 0, 6}));
    // Neither unit's refresh carried an hp record, and a missing record must not be read as 0 hp.
    EXPECT_TRUE(data.deadList.empty());
}

TEST(ScriptRecords, UnitsAndRefreshesReachTheScriptsAsTheirTexts) {
    Message::Model::UnitBattleInfo unit;
    unit.InstanceId(12);
    unit.TeamType(2);
    unit.QueuePos(3);
    auto info = std::make_unique<Message::Model::UnitInfo>();
    info->Id(3001);
    info->Name("Knight");
    info->UnitType(2);
    // The id is far beyond 2 to the power 53, where a double can no longer hold each whole number,
    // so it must reach the text without passing through one.
    info->RoleGuid(-90071992547409931);
    auto hp = std::make_unique<Message::Model::HPInfo>();
    hp->Hp(123456789012345);
    hp->HpMax(200000000000000);
    hp->Shield(-1);
    info->Hp(std::move(hp));
    unit.UnitInfo(std::move(info));
    AddBuff(unit.BuffList(), 1, 2);
    AddBuff(unit.BuffList(), 5, 1);
    unit.SkillList() = {100101, 100102};
    // Indexing creates the entry. Equip 3 becomes "3|20|7:8", that is key, mana cost and skills,
    // while equip 4 has no skills and ends after its cost as "4|10"; an @ joins the two.
    unit.TacticalEquips()[3].CostMana(20);
    unit.TacticalEquips()[3].ModelSkills() = {7, 8};
    unit.TacticalEquips()[4].CostMana(10);
    unit.TacticalEquipSkillCastedList() = {9};

    BattleClientLib::BattleUnitInfo entered(unit);
    EXPECT_EQ(entered.roleGuid, "-90071992547409931");
    EXPECT_EQ(entered.hp, "123456789012345");
    EXPECT_EQ(entered.maxHp, "200000000000000");
    EXPECT_EQ(entered.shieldHp, "-1");
    EXPECT_EQ(entered.buffInfoList, (std::vector<std::string>{"1|2", "5|1"}));
    EXPECT_EQ(entered.buffListStr, "1|2,5|1");
    EXPECT_EQ(entered.skillList, "100101|100102");
    EXPECT_EQ(entered.skillSetList, "");
    EXPECT_EQ(entered.tacticalEquipSkillSetList, "");
    EXPECT_EQ(entered.tacticalEquips, "3|20|7:8@4|10");
    EXPECT_EQ(entered.tacticalEquipSkillCastedList, "9");
    EXPECT_EQ(entered.queuePosIndex, 3);
    // On entry, missing mana information gives mana 0 and only the experience -1; in a refresh, as
    // checked below, both are -1.
    EXPECT_EQ(entered.mana, 0);
    EXPECT_EQ(entered.manaExp, -1) << "no mana information";
    EXPECT_EQ(entered.orderRound, -1);
    EXPECT_EQ(entered.orderNum, -1);
    EXPECT_FALSE(entered.isRefreshInfo);

    // A refresh without hp, mana or order information, and one with all three.
    UnitBattleRefresh bare;
    bare.InstanceId(12);
    BattleClientLib::BattleRefreshInfo none(bare);
    // An empty text says that the refresh brought no hp, which a reader must tell apart from the
    // "0" of a unit with none left.
    EXPECT_EQ(none.hp, "");
    EXPECT_EQ(none.maxHp, "");
    EXPECT_EQ(none.mana, -1);
    EXPECT_EQ(none.manaExp, -1);
    EXPECT_EQ(none.orderRound, -1);
    EXPECT_EQ(none.orderNum, -1);
    EXPECT_EQ(none.skillCostManas, "");
    EXPECT_TRUE(none.isRefreshInfo);

    UnitBattleRefresh full;
    full.InstanceId(12);
    auto left = std::make_unique<Message::Model::HPInfo>();
    left->Hp(0);
    left->HpMax(1000);
    full.Hp(std::move(left));
    auto mana = std::make_unique<Message::Model::ManaInfo>();
    // Only the experience is set. Since a mana record exists, mana reads as its default 0 and not
    // as the -1 of a missing record.
    mana->ManaExp(35);
    full.Mana(std::move(mana));
    auto order = std::make_unique<Message::Model::OrderInfo>();
    order->Round(2);
    order->OrderNum(4);
    full.Order(std::move(order));
    // The larger key goes in first and also comes out first, so the text is not sorted by skill
    // id. A cost of 0 is still listed.
    full.SkillCostManas().insert_or_assign(100102, 30);
    full.SkillCostManas().insert_or_assign(100101, 0);
    full.TacticalEquipSkillCastedList() = {7, 8};
    BattleClientLib::BattleRefreshInfo all(full);
    EXPECT_EQ(all.hp, "0");
    EXPECT_EQ(all.maxHp, "1000");
    EXPECT_EQ(all.shieldHp, "0");
    EXPECT_EQ(all.mana, 0);
    EXPECT_EQ(all.manaExp, 35);
    EXPECT_EQ(all.orderRound, 2);
    EXPECT_EQ(all.orderNum, 4);
    EXPECT_EQ(all.skillCostManas, "100102:30|100101:0") << "in map order";
    EXPECT_EQ(all.tacticalEquipSkillCastedList, "7|8");
}
