// Character records: the unit mapping per kind, the looks of heroes and monsters, NPC
// task markers, fish points, owner tests and the client's instance ids.

#include <gtest/gtest.h>

#include <limits>

#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/records/hero_info.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "gameplay/records_fixture.h"

namespace {

using recordstest::RecordsTest;

// One unit is read as a plain actor, a player and a monster, then under another id as a hero, so
// the differences in speed, kind and angle come from the record types and not from the message.
TEST_F(RecordsTest, UnitMappingPerKind) {
    auto unit = recordstest::Unit(21, 1, 4001);
    unit.RoleGuid(555);
    unit.GuildName("Oak");
    // Current and shield points go in below zero and must come out as 0, while the maximum of 1 is
    // kept.
    recordstest::SetHp(unit, -3, 1, -2);

    ActorInfo bare(unit);
    EXPECT_TRUE(bare.IsHero()) << "the raw unit type 1 stays the kind";
    EXPECT_EQ(bare.speed, 4.0f);
    EXPECT_EQ(bare.maxHp, 1);
    EXPECT_EQ(bare.hp, 0);
    EXPECT_EQ(bare.shieldHp, 0);
    EXPECT_EQ(bare.cPos, CommonUtility::Vec2(3, 4));
    EXPECT_EQ(bare.dPos, CommonUtility::Vec2(3, 4));
    // The uid comes from the role guid, while baseId below comes from the unit's config id.
    EXPECT_EQ(bare.uid, 555);
    EXPECT_EQ(bare.baseId, 4001);

    PlayerInfo player(unit);
    EXPECT_TRUE(player.IsPC());
    EXPECT_EQ(player.guildName, "Oak");
    EXPECT_EQ(player.speed, 4.0f);

    MonsterInfo monster(unit);
    EXPECT_TRUE(monster.IsMonster());
    EXPECT_EQ(monster.speed, 0) << "monsters keep speed 0";
    EXPECT_EQ(monster.name, "史莱姆");
    EXPECT_EQ(monster.lookAngle, -130);
    EXPECT_TRUE(monster.isBorning && monster.isBattleMode);

    unit.Id(3002);
    // Values within range this time, to show that they pass through unchanged.
    recordstest::SetHp(unit, 50, 80, 5);
    BattleClientLib::HeroInfo hero(unit);
    EXPECT_TRUE(hero.IsHero());
    EXPECT_EQ(hero.speed, 0);
    EXPECT_EQ(hero.lookAngle, -50);
    EXPECT_EQ(hero.attackType, ActorAttackType::RNAGED);
    EXPECT_EQ(hero.hp, 50);
    EXPECT_EQ(hero.maxHp, 80);

    ActorInfo hpLess;
    // Both limits at once: -5 is raised to 0 and a maximum of 0 to 1, which keeps a division of hp
    // by maxHp defined.
    hpLess.SetHp(-5, 0);
    EXPECT_EQ(hpLess.hp, 0);
    EXPECT_EQ(hpLess.maxHp, 1);
    EXPECT_EQ(hpLess.baseId, -1);
    EXPECT_TRUE(hpLess.isVisable && hpLess.isCheckViewPosY);
}

TEST_F(RecordsTest, UnitLooksFromHeroCardsFashionsAndPets) {
    auto card = recordstest::Unit(1, 2, 3001);
    // The message carries back part 9, yet the look below must hold 0: a hero card's look comes
    // from its model and not from this field.
    card.Model()->BackId(9);
    ActorInfo hero(card);
    hero.InitModelData(card);
    EXPECT_EQ(hero.modelData.bodyId, 1) << "the card's human model";
    EXPECT_EQ(hero.modelData.hairId, 1);
    EXPECT_EQ(hero.modelData.maskId, -1);
    EXPECT_EQ(hero.modelData.backId, 0);

    card.Model()->HeroFashionId(7);
    // Runs on the same record again, so the fashion's body 2 has to overwrite the body 1 left by
    // the first call.
    hero.InitModelData(card);
    EXPECT_EQ(hero.modelData.bodyId, 2) << "the fashion row";
    EXPECT_EQ(hero.modelData.weaponId, 2);

    // A player body under hero fashion 7 and sex 1 morphs into body 2; a pet of quality 2
    // maps to class 1, whose model is pet part 1.
    auto player = recordstest::Unit(2, 1, 1001);
    player.Model()->BodyId(1);
    player.Model()->HeroFashionId(7);
    player.Sex(1);
    auto pet = std::make_unique<Message::Model::BattlePetInfo>();
    pet->Id(11);
    pet->Quality(2);
    // The unit takes ownership of the pet, and the local pointer is empty from here on.
    player.PetInfo(std::move(pet));
    PlayerInfo record(player);
    record.InitModelData(player);
    EXPECT_EQ(record.modelData.bodyId, 2);
    EXPECT_EQ(record.modelData.petModelIds, "601");
    EXPECT_EQ(record.sex, 1);

    // Only the sex changes. Fashion 7 stays set but has no morph row for sex 0, so the body falls
    // back to the message's own 1 instead of keeping the 2 from the call before.
    player.Sex(0);
    record.InitModelData(player);
    EXPECT_EQ(record.modelData.bodyId, 1) << "no morph row for that sex";
    // With -1 there is no fashion to morph by, so the id passed in comes straight back.
    record.modelData.heroFashionId = -1;
    EXPECT_EQ(record.GetFashionMorphModelId(1), 1);
}

// Uses no fixture, and clears the tables first because an earlier test may have left them loaded.
// A missing table then counts as no morph: 7 goes in and 7 comes out.
TEST(RecordsWithoutTables, AFashionWithoutItsTableKeepsTheBody) {
    DataProperty::DataListManager::Inst().ClearAllData();
    ActorInfo record;
    record.modelData.heroFashionId = 0;
    EXPECT_EQ(record.GetFashionMorphModelId(7), 7);
}

// Four monster rows take four ways: a whole model with no parts, a human look, the look of a hero
// card, and no row at all.
TEST_F(RecordsTest, MonsterLooksFromTheirTables) {
    auto unit = recordstest::Unit(10000, 3, 4001);
    MonsterInfo whole(unit);
    whole.InitMonsterModelData(1);
    EXPECT_EQ(whole.modelData.bodyModelId, 501) << "a whole-model monster";
    EXPECT_TRUE(whole.modelData.isUseMirror);
    EXPECT_EQ(whole.modelData.bodyId, 0);

    // The id must change before the next record is built. InitMonsterModelData is not given the
    // unit and works from what the constructor stored.
    unit.Id(4002);
    MonsterInfo human(unit);
    human.InitMonsterModelData(2);
    EXPECT_EQ(human.modelData.bodyId, 1);
    EXPECT_EQ(human.modelData.maskId, 0) << "negative parts become 0";
    EXPECT_EQ(human.modelData.backId, 0);
    EXPECT_EQ(human.modelData.petId, 1);
    // Here the look carries the monster's own id; the next monster, which borrows a hero card,
    // carries the card's id instead.
    EXPECT_EQ(human.modelData.actorBaseId, 4002);

    unit.Id(4003);
    MonsterInfo asHero(unit);
    asHero.InitMonsterModelData(2);
    EXPECT_EQ(asHero.modelData.actorBaseId, 3001) << "the hero card's id";
    EXPECT_EQ(asHero.modelData.bodyId, 1);
    EXPECT_EQ(asHero.modelData.petId, 0);

    unit.Id(4999);
    MonsterInfo unknown(unit);
    unknown.InitMonsterModelData(2);
    EXPECT_EQ(unknown.modelData.bodyId, 0) << "missing rows leave the look alone";
}

// The same two kinds of row as above, reached through a hero record. The instance ids from 10001
// up lie in the range that IsMonsterId accepts.
TEST_F(RecordsTest, HumanoidMonsterHeroLooks) {
    BattleClientLib::HeroInfo noCard(0, 10001, 0);
    noCard.InitMonsterHeroModelData(4002);
    EXPECT_EQ(noCard.baseId, 0) << "an absent hero card";
    EXPECT_EQ(noCard.modelData.bodyId, 1);
    EXPECT_EQ(noCard.modelData.maskId, 0);
    EXPECT_EQ(noCard.modelData.petId, 1);

    BattleClientLib::HeroInfo card(0, 10002, 0);
    // The record starts with base id 0 and takes over the card's 3001. Its mask stays at -1,
    // whereas the human look of 4002 has negative parts raised to 0.
    card.InitMonsterHeroModelData(4003);
    EXPECT_EQ(card.baseId, 3001);
    EXPECT_EQ(card.attackType, ActorAttackType::MELEE);
    EXPECT_EQ(card.modelData.backId, 0);
    EXPECT_EQ(card.modelData.maskId, -1) << "a hero card's look keeps its parts";

    // Has to exist before the call below, whose log line is checked. After that line the look is
    // left at its zero values.
    support::LogCapture log;
    BattleClientLib::HeroInfo broken(0, 10003, 0);
    broken.InitMonsterHeroModelData(4004);
    EXPECT_TRUE(log.Contains("HumanModelConfig 找不到 id: 4004"));
    EXPECT_EQ(broken.modelData.bodyId, 0);

    BattleClientLib::HeroInfo own(1, -1000, 3001);
    own.SetHeroModelData(ModelFashionDataUtil::GetModelDataByStr("3001,1,1,0,0,1,0,3,1"));
    EXPECT_EQ(own.modelData.petId, -1);
    EXPECT_EQ(own.modelData.mountId, 0) << "mount -1, then body 1's default mount 0";
}

// The player and the monster share uid 77 on purpose: equal numbers are not enough, and the kind
// of record decides too. The hero matches through ownUid, whichever side asks.
TEST_F(RecordsTest, OwnersAndEnemies) {
    auto player = std::make_shared<PlayerInfo>();
    player->uid = 77;
    auto monster = std::make_shared<MonsterInfo>();
    monster->uid = 77;
    auto hero = std::make_shared<BattleClientLib::HeroInfo>(9, -1000, 3001);
    hero->ownUid = 77;
    EXPECT_FALSE(player->IsOwnActor(monster));
    EXPECT_TRUE(player->IsOwnActor(hero));
    EXPECT_FALSE(player->IsOwnActor(nullptr));
    EXPECT_TRUE(hero->IsOwnActor(player));

    auto zeroOwner = std::make_shared<BattleClientLib::HeroInfo>(0, -1001, 3001);
    auto zeroUid = std::make_shared<PlayerInfo>();
    // Two zeros would compare equal, but 0 stands for no owner, so the match must be refused.
    EXPECT_FALSE(zeroOwner->IsOwnActor(zeroUid));

    monster->teamType = 2;
    hero->teamType = 1;
    EXPECT_TRUE(monster->IsEnemy());
    EXPECT_FALSE(hero->IsEnemy());
}

TEST_F(RecordsTest, PlayerRecordsOfLoginAndClient) {
    Message::Model::RoleBaseInfo role;
    // Larger than 32 bits can hold, so a uid narrowed anywhere on the way would fail the
    // comparison below.
    role.RoleGuid(1234567890123LL);
    role.RoleName("Ann");
    role.CommanderSex(1);
    auto model = std::make_unique<Message::Model::ModelInfo>();
    model->BodyId(1);
    model->FashionId(2);
    role.ModelInfo(std::move(model));
    PlayerInfo own(role);
    EXPECT_EQ(own.id, PlayerInfo::kLoginId);
    EXPECT_EQ(own.uid, 1234567890123LL);
    // The fashion id 2 wins over the body id 1 set beside it.
    EXPECT_EQ(own.modelData.bodyId, 2);
    EXPECT_EQ(own.modelData.mountId, 3) << "no tactical mount: the body's default";
    // The message sets no hit points, so this is the value a login record starts with.
    EXPECT_EQ(own.hp, 100);
    EXPECT_TRUE(own.IsPC());

    PlayerInfo client(5, "Bob", 42, 3, 1, 2, 0, 1001, "1001,1,1", eng::Vec2{6, 7});
    EXPECT_EQ(client.id, 42);
    EXPECT_EQ(client.baseId, 1001);
    EXPECT_EQ(client.modelData.actorBaseId, -1);
    EXPECT_EQ(client.modelData.hairModelIds, "201");
    EXPECT_EQ(client.cPos, CommonUtility::Vec2(6, 7));
    // This constructor fills only the current position. A record made from a unit starts with both
    // positions on the unit's own, as the mapping test shows with (3, 4).
    EXPECT_EQ(client.dPos, CommonUtility::Vec2(0, 0));
}

TEST_F(RecordsTest, NpcTaskMarkers) {
    NPCInfo npc(1, 3);
    EXPECT_EQ(npc.baseId, 1);
    EXPECT_FALSE(npc.IsGate());
    npc.SetAllTask("");
    EXPECT_FALSE(npc.isTaskNPC);
    EXPECT_TRUE(npc.allTasks.empty());
    // Splits at the colons into "12", "", "15" and "x". The empty piece and the one that is no
    // number are dropped, which leaves 12 and 15.
    npc.SetAllTask("12::15:x");
    EXPECT_TRUE(npc.isTaskNPC);
    EXPECT_TRUE(npc.allTasks.contains(12) && npc.allTasks.contains(15));
    EXPECT_EQ(npc.allTasks.size(), 2u) << "a bad id is skipped";
    // One shared task is enough: 3 is not the NPC's, but 15 is.
    EXPECT_TRUE(npc.IsShowTaskNPC({3, 15}));
    EXPECT_FALSE(npc.IsShowTaskNPC({}));
    EXPECT_TRUE(npc.IsNpcBorn(15, {15}));
    // Task 0 is refused even though the list contains it.
    EXPECT_FALSE(npc.IsNpcBorn(0, {0}));

    using S = TaskTipState;
    // The strongest tip wins in the order complete, accept, doing, none, wherever it stands:
    // accept beats doing as the second entry in the first row and as the first entry in the third.
    const struct {
        std::vector<std::pair<int, S>> tips;
        S strongest;
    } cases[] = {{{{1, S::DOING_TASK}, {2, S::ACCEPT_TASK}}, S::ACCEPT_TASK},
                 {{{1, S::ACCEPT_TASK}, {2, S::COMPLETE_TASK}}, S::COMPLETE_TASK},
                 {{{1, S::ACCEPT_TASK}, {2, S::DOING_TASK}}, S::ACCEPT_TASK},
                 {{{1, S::NO_TASK}}, S::NO_TASK},
                 {{}, S::NO_TASK}};
    for (const auto &c : cases) {
        // A fresh record for each row, because tips add up on the one they are set on.
        NPCInfo marked(2, 0);
        for (auto [task, state] : c.tips) marked.SetTaskTip(task, state);
        EXPECT_EQ(marked.GetCurTaskTip(), c.strongest);
        // The id does not follow the strongest tip. In the first row the marker is ACCEPT_TASK,
        // which belongs to task 2, yet the current id is 1. With no tips it is -1.
        EXPECT_EQ(marked.GetCurTaskId(), c.tips.empty() ? -1 : c.tips.front().first);
    }
    // Removing a task that was never set must not leave an entry behind; the next two calls then
    // remove one that was.
    npc.SetTaskTip(7, S::REMOVE_TASK);
    EXPECT_TRUE(npc.curTasks.empty());
    npc.SetTaskTip(7, S::DOING_TASK);
    npc.SetTaskTip(7, S::REMOVE_TASK);
    EXPECT_TRUE(npc.curTasks.empty());

    npc.SetHideActorTaskList();
    EXPECT_EQ(npc.hideActorTasks, (std::vector<std::int32_t>{12, 15}));
    EXPECT_FALSE(npc.CheckIsHideNpc());
    // The manager is shared, so the record's answer changes without the record being touched. One
    // of its tasks being current, here 15 out of 12 and 15, is enough to hide it.
    CharacterManager::Inst()->curTaskIdDic[15] = 15;
    EXPECT_TRUE(npc.CheckIsHideNpc());
}

TEST_F(RecordsTest, PlotNpcsSkipTheDistanceCheck) {
    NPCInfo npc(3, 0);
    EXPECT_FALSE(npc.IsSkipCheckVisible()) << "no plot";
    npc.plotId = 8;
    // The answer depends on the player's static plot id as well as the NPC's own 8: at 0 the check
    // is skipped, at 9 it is not.
    PLAYER::plotId = 0;
    EXPECT_TRUE(npc.IsSkipCheckVisible());
    PLAYER::plotId = 9;
    EXPECT_FALSE(npc.IsSkipCheckVisible());
    // The explicit flag wins over the plots, which had just given false.
    npc.SetSkipCheckVisible(true);
    EXPECT_TRUE(npc.IsSkipCheckVisible());
    // This is the most negative float. The limit called min would be the smallest positive one,
    // and a real height could lie below that.
    EXPECT_EQ(npc.height, std::numeric_limits<float>::lowest());
}

// The two failing boxes come first, while both points are still zero; after box 1 has filled them,
// a zero check would no longer show that a failed lookup leaves them alone. Box -1 is tried before
// the log capture starts, and 99 must log.
TEST_F(RecordsTest, FishPointsComeFromTheirBox) {
    FishInfo fish(5, 2);
    fish.InitPosData(-1);
    EXPECT_EQ(fish.startPos, eng::Vec3{});
    EXPECT_EQ(fish.endPos, eng::Vec3{});

    support::LogCapture log;
    fish.InitPosData(99);
    EXPECT_TRUE(log.Contains("FishBoxPosition is Null：99"));
    EXPECT_EQ(fish.endPos, eng::Vec3{});

    fish.InitPosData(1);
    // Bounds and not exact values, since a point may fall anywhere within its box.
    EXPECT_GE(fish.endPos.x, 6988.0f);
    EXPECT_LE(fish.endPos.x, 6989.0f);
    EXPECT_GE(fish.startPos.x, 7004.0f);
    EXPECT_LE(fish.startPos.y, 5.0f);
    EXPECT_GE(fish.startPos.z, 15.5f);
}

TEST(ActorInstanceIds, WrapAtTheirEnds) {
    // The counters are static and may have moved already, so each one is set before it is used.
    ActorInstanceId::CurZoneInstanceId = 1;
    std::int32_t last = 0;
    // Starting at 1, the 200 calls hand out 1 to 200, and the next call starts again at 1.
    for (int i = 0; i < 200; ++i) last = ActorInstanceId::GetZoneInstanceId();
    EXPECT_EQ(last, 200);
    EXPECT_EQ(ActorInstanceId::GetZoneInstanceId(), 1);

    // Ally ids count downwards. The counter is put on its last value, which is still handed out
    // before it wraps to -1000.
    ActorInstanceId::CurAllyInstanceId = -9999;
    EXPECT_EQ(ActorInstanceId::GetAllyInstanceId(), -9999);
    EXPECT_EQ(ActorInstanceId::GetAllyInstanceId(), -1000);
    // Enemy ids count upwards, and here too the end value is handed out before the wrap to 10000.
    ActorInstanceId::CurEnemyInstanceId = 100000;
    EXPECT_EQ(ActorInstanceId::GetEnemyInstanceId(), 100000);
    EXPECT_EQ(ActorInstanceId::GetEnemyInstanceId(), 10000);

    // Both ends of each range belong to it, matching what the counters hand out: heroes from -1000
    // down to -9999, monsters from 10000 up to 100000. One step outside is neither.
    const struct {
        std::int32_t id;
        bool hero, monster;
    } cases[] = {{-1000, true, false}, {-9999, true, false},  {-999, false, false},  {-10000, false, false},
                 {10000, false, true}, {100000, false, true}, {100001, false, false}};
    for (auto c : cases) {
        EXPECT_EQ(ActorInstanceId::IsHeroId(c.id), c.hero) << c.id;
        EXPECT_EQ(ActorInstanceId::IsMonsterId(c.id), c.monster) << c.id;
    }
}

TEST_F(RecordsTest, ScriptsMakeAndFillRecords) {
    eng::LuaState lua;
    // The classes have to be registered before the script runs, because it names them directly.
    eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll();
    // The results are left without "local" so that GetGlobal can find them afterwards, while the
    // records themselves stay local to the chunk. The leading "=" in the chunk name makes Lua show
    // the rest as it stands in error messages.
    lua.DoString(
        "local npc = NPCInfo.New(4, 2)\n"
        "npc:SetAllTask('3:8')\n"
        "npc:SetTaskTip(8, TaskTipState.ACCEPT_TASK)\n"
        "tip = npc:GetCurTaskTip() == TaskTipState.ACCEPT_TASK\n"
        "isTask = npc.isTaskNPC\n"
        "local pc = PcClientData.New()\n"
        "mount = pc.mountId\n"
        "pc.level = 12\n"
        "level = pc.level\n"
        "heroId = ActorInstanceId.IsHeroId(-1000)\n"
        "local look = ActorModelData.New()\n"
        "look:InitActorModelData(1, 2, 1, 0, 0, 0, 0, 0, 0)\n"
        "body = look.bodyModelId\n",
        "=records");
    EXPECT_TRUE(lua.GetGlobal("tip").AsBool());
    EXPECT_TRUE(lua.GetGlobal("isTask").AsBool());
    // Read before the script assigns anything to the record, so this is the default as Lua sees
    // it.
    EXPECT_EQ(lua.GetGlobal("mount").AsInt(), -1);
    EXPECT_EQ(lua.GetGlobal("level").AsInt(), 12);
    EXPECT_TRUE(lua.GetGlobal("heroId").AsBool());
    // 102 is none of the arguments, so filling the look from Lua also works out the model id from
    // the part ids.
    EXPECT_EQ(lua.GetGlobal("body").AsInt(), 102);
}

}  // namespace
