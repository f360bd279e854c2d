// The battle play-back driven by the server's messages over real frames: entry and
// positions, damages at their hit moments, cast lists, called monsters, round ends,
// leaving mid-battle, and messages about units that do not exist.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "actors/timeline/base_effect.h"
#include "actors/timeline/effect_engine.h"
#include "actors/timeline/effect_info.h"
#include "battle/records/battle_records.h"
#include "battle/records/hero_info.h"
#include "battle/skill_hit_config.h"
#include "engine/io/files.h"
#include "engine/scene/transform.h"
#include "gameplay/battle_fixture.h"
#include "net/net_fixture.h"
#include "online/net_game_req.h"
#include "protocol/dungeon_request.h"
#include "support/test_env.h"

using namespace battletest;
using CustomEventSystem::EventManager;
using net_test::EventCounter;

TEST_F(BattleTest, EntryCreatesEverySideAndMirrorsTeamTwo) {
    EventLog init("ON_INIT_DUNGEON");
    EventLog records("ON_REFRESH_UNIT_BATTLE_INFO");
    support::LogCapture log;
    auto units = SampleUnits();
    units.emplace_back().InstanceId(90);  // a unit without its record
    ASSERT_TRUE(Enter(units, 2));
    EXPECT_TRUE(log.Contains("单位 90 缺少 UnitInfo"));

    ASSERT_EQ(init.values().size(), 1u);
    EXPECT_EQ(init.values()[0].AsText(), R"({"DungeonId":2001,"TeamType":1,"Round":1,"State":2})");
    EXPECT_EQ(records.UnitIds(),
              (std::vector<std::int32_t>{kHero, kHero2, kFly, kEnemyHero, kSlime, kSlime2}));
    EXPECT_EQ(battle->atkList.size(), 3u);
    EXPECT_EQ(battle->defList.size(), 3u);

    // Slots of team 1 as authored; team 2 point-mirrored about the centre (0, 1).
    EXPECT_EQ(Pos(kHero), CommonUtility::Vec2(-2, 1));
    EXPECT_EQ(Pos(kHero2), CommonUtility::Vec2(-3.2f, -0.6f));
    EXPECT_EQ(Pos(kEnemyHero), CommonUtility::Vec2(2, 1));
    EXPECT_EQ(Pos(kSlime), CommonUtility::Vec2(2, 1)) << "monsters stand where their row says, unmirrored";
    EXPECT_EQ(Pos(kFly), CommonUtility::Vec2(-5.8f, 1));
    EXPECT_EQ(CharacterManager::Inst()->GetActorInfo(kHero)->lookAngle, -50);
    EXPECT_EQ(CharacterManager::Inst()->GetActorInfo(kEnemyHero)->lookAngle, -130);
    EXPECT_TRUE(fighting->IsFlyActor(kFly));
    EXPECT_FALSE(fighting->IsFlyActor(kHero));
    EXPECT_TRUE(battle->IsTurnBattleCamera(kEnemyHero));
    EXPECT_FALSE(battle->IsTurnBattleCamera(kHero));
    EXPECT_FALSE(battle->IsTurnBattleCamera(kSlime)) << "a monster model is never mirrored";
    EXPECT_EQ(battle->InitDungeonState(), Battle::DungeonState::Started);
}

TEST_F(BattleTest, ARefusedEntryShowsItsTipAndLoadsNothing) {
    EventLog errors("ON_ENTER_DUNGEON_ERROR");
    Enter(SampleUnits(), 1, 7);
    ASSERT_EQ(errors.values().size(), 1u);
    EXPECT_EQ(errors.values()[0].AsInt(), 7);
    EXPECT_EQ(Eval("tips[1]"), "7");
    EXPECT_FALSE(Get(kHero));
}

TEST_F(BattleTest, AStateRefreshReappliesEveryUnitAndCreatesNone) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog states("ON_DUNGEON_STATE_REFRESH");
    EventLog records("ON_REFRESH_UNIT_BATTLE_INFO");
    support::LogCapture log;
    Message::MsgDungeonStateRefresh msg;
    msg.Dungeon(Dungeon(2001, 3, 2));
    msg.TeamType(1);
    msg.ElapsedTime(12.5);
    auto hero = std::make_unique<Message::Model::UnitBattleInfo>(Unit(kHero, 2, kKnight, 1, 1, 400));
    hero->BuffList().Add(Buff(3));
    msg.UnitList().Add(std::move(hero));
    msg.UnitList().Add(std::make_unique<Message::Model::UnitBattleInfo>(Unit(kSlime, 3, 4001, 2, 0, 0)));
    auto bare = std::make_unique<Message::Model::UnitBattleInfo>();
    bare->InstanceId(90);
    bare->TeamType(2);
    msg.UnitList().Add(std::move(bare));
    msg.UnitList().Add(std::make_unique<Message::Model::UnitBattleInfo>(Unit(77, 3, 4001, 2, 0, 10)));
    ASSERT_TRUE(Reply(12214, msg));

    ASSERT_EQ(states.values().size(), 1u);
    EXPECT_EQ(states.values()[0].AsText(), R"({"DungeonId":2001,"Round":3,"State":2,"Time":12.5})");
    EXPECT_EQ(records.UnitIds(), (std::vector<std::int32_t>{kHero, kSlime, 77}))
        << "a unit without its record is left out";
    EXPECT_TRUE(log.Contains("单位 90 缺少 UnitInfo"));
    EXPECT_EQ(Get(kHero)->mInfo->hp, 400);
    EXPECT_TRUE(Get(kHero)->buffIdDict.contains(3));
    EXPECT_EQ(Requested(kSlime), FsmStateType::DEAD) << "the full state ends in a death check";
    EXPECT_FALSE(Get(77)) << "a state refresh creates no character";
    EXPECT_EQ(fighting->curActorData.size(), 1u);
    EXPECT_EQ(fighting->enemyActorData.size(), 2u);
    EXPECT_EQ(battle->atkList.size(), 3u) << "the unit lists stay as the entry made them";

    // Called directly, a unit without its record is logged and changes no character.
    Message::Model::UnitBattleInfo recordless;
    recordless.InstanceId(kHero);
    battle->UpdateActorInfo(recordless);
    EXPECT_EQ(Get(kHero)->mInfo->hp, 400);
    EXPECT_TRUE(log.Contains("单位 11 缺少 UnitInfo"));

    Reply(12214, Message::MsgDungeonStateRefresh());
    EXPECT_EQ(states.values().size(), 1u) << "without its dungeon record nothing is raised";
    EXPECT_TRUE(log.Contains("MsgDungeonStateRefresh 缺少 Dungeon"));
}

TEST_F(BattleTest, AMechanicalEntryRecordsItsUnitsOnlyAndEntriesWithoutADungeonAreIgnored) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog init("ON_INIT_DUNGEON");
    EventLog records("ON_REFRESH_UNIT_BATTLE_INFO");
    Message::MsgMechanicalResEnterDungeon mechanical;
    mechanical.Dungeon(Dungeon(2002, 4, 1));
    mechanical.TeamType(2);
    mechanical.UnitList().Add(std::make_unique<Message::Model::UnitBattleInfo>(Unit(41, 3, 4001, 1, 0, 10)));
    ASSERT_TRUE(Reply(12148, mechanical));
    ASSERT_EQ(init.values().size(), 1u);
    EXPECT_EQ(init.values()[0].AsText(), R"({"DungeonId":2002,"TeamType":2,"Round":4,"State":1})");
    EXPECT_EQ(records.values().size(), 1u);
    EXPECT_EQ(fighting->Round(), 4);
    EXPECT_FALSE(Get(41)) << "no character is created";
    EXPECT_TRUE(Get(kHero)) << "the battle's characters stay";
    EXPECT_EQ(battle->atkList.size(), 4u) << "the unit lists are not cleared";

    // Entries that name no dungeon change nothing; a next wave without one is logged.
    support::LogCapture log;
    Reply(12148, Message::MsgMechanicalResEnterDungeon());
    Reply(12132, Message::ResNextDungeon());
    Message::ResNextDungeon next;
    next.DungeonInfo(std::make_unique<Message::ResEnterDungeon>());
    Reply(12132, next);
    EXPECT_EQ(init.values().size(), 1u);
    EXPECT_EQ(records.values().size(), 1u);
    EXPECT_TRUE(log.Contains("ResNextDungeon 缺少 DungeonInfo"));
    EXPECT_EQ(log.Count("ResNextDungeon 缺少 Dungeon"), 2) << "the second without its record";

    // A next entry carries a whole entry: it plays as one.
    Message::ResNextDungeon wave;
    auto entry = std::make_unique<Message::ResEnterDungeon>(
        EnterMessage({Unit(51, 3, 4001, 2, 0, 500, {kSlash}, 300101)}));
    wave.DungeonInfo(std::move(entry));
    ASSERT_TRUE(Reply(12132, wave));
    EXPECT_EQ(init.values().size(), 2u);
    EXPECT_TRUE(Get(51));
    EXPECT_EQ(battle->defList.size(), 1u) << "a new entry starts new unit lists";
}

TEST_F(BattleTest, AnOperationBeginMarksItsUnitAndMakesItTheActingOne) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog actors("ON_SET_ACTION_ACTOR");
    Message::MsgOperationBegin msg;
    msg.CurOperationInstanceId(kHero2);
    msg.IsNeeSkip(true);
    msg.HavePetActiveSkill(true);
    ASSERT_TRUE(Reply(12210, msg));
    ASSERT_EQ(actors.values().size(), 1u);
    EXPECT_EQ(actors.values()[0].AsInt(), kHero2);
    EXPECT_TRUE(Get(kHero2)->mInfo->isSkipBattleAction);
    EXPECT_TRUE(Get(kHero2)->mInfo->isHavePetActiveSkill);
    EXPECT_EQ(battle->GetCurOperationInstanceId(), kHero2);
    EXPECT_EQ(battle->NetActionState(), Battle::BattleManager::ActionState::OperationBegin);
    EXPECT_EQ(battle->curUnitAction->actorId, kHero2);
    EXPECT_EQ(Requested(kHero2), FsmStateType::BASE) << "a hero that skips its turn does not charge";
}

TEST_F(BattleTest, ACheckEndAppliesItsRefreshesAtOnceAndIsAnsweredOnlyInAReplay) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog records("ON_REFRESH_UNIT_BATTLE_INFO");
    EventCounter answers("REQ_CLIENT_ACTION_END");
    support::LogCapture log;
    auto check = [&] {
        Message::MsgOperationBeginCheckEnd msg;
        auto &hero = msg.RefreshUnits().Add();
        hero.InstanceId(kHero);
        hero.Hp(Hp(700));
        hero.OtherDamages().Add(Damage(30, 0, 0));
        hero.AddBuffList().Add(Buff(3));
        hero.SkillChanges().insert_or_assign(kWhirl, 100107);
        msg.RefreshUnits().Add().InstanceId(78);
        return Reply(12230, msg);
    };
    ASSERT_TRUE(check());
    EXPECT_EQ(Get(kHero)->mInfo->hp, 700);
    EXPECT_TRUE(Get(kHero)->buffIdDict.contains(3));
    EXPECT_FALSE(Get(kHero)->mInfo->isWaitingDamage) << "no waiting state";
    EXPECT_EQ(Requested(kHero), FsmStateType::BASE);
    EXPECT_TRUE(records.values().empty()) << "no script record";
    EXPECT_EQ(Get(kHero)->mInfo->skillIds[1], kWhirl) << "no skill change";
    EXPECT_TRUE(log.Contains("[BattleManager.DoDamage]: 找不到目标 id:78"));
    EXPECT_EQ(answers.count(), 0) << "live, the server waits for nothing";

    battle->IsVideo(true);
    ASSERT_TRUE(check());
    battle->IsVideo(false);
    EXPECT_EQ(answers.count(), 1) << "a replay answers it natively";
}

TEST_F(BattleTest, DamagesComeAtTheirMomentsAndBuffsOnlyWithTheLast) {
    ASSERT_TRUE(Enter(SampleUnits()));
    ASSERT_TRUE(OperationBegin(kHero));
    EXPECT_EQ(Requested(kHero), FsmStateType::HERO_CHARGE) << "a living hero charges at its turn";

    Cast cast;
    cast.push_back(Caster(kHero, kWhirl, {kSlime}));
    auto target = Target(kSlime, 100);
    target->SkillDamages().Add(Damage(300, kWhirl, 1));
    target->SkillDamages().Add(Damage(200, kWhirl, 2));
    target->SkillDamages().Add(Damage(250, kWhirl, 2));  // the later damage of a moment wins
    target->SkillDamages().Add(Damage(400, kWhirl, 3));
    target->SkillDamages().Add(Damage(999, kSlash, 1));  // another skill's damage is dropped
    target->AddBuffList().Add(Buff(3));
    cast.push_back(std::move(target));
    auto bystander = Target(kSlime2, 0);
    bystander->SkillDamages().Add(Damage(600, kWhirl, 3));
    cast.push_back(std::move(bystander));
    std::vector<Cast> casts;
    casts.push_back(std::move(cast));
    ASSERT_TRUE(CastEnd(kHero, std::move(casts)));

    // The hero is still charging: the action begins when the charge ends.
    EXPECT_TRUE(battle->IsChargeEndBeginAction());
    auto slime = Get(kSlime);
    EXPECT_EQ(slime->mInfo->hp, 100) << "hp is absolute and set when the cast starts";
    auto action = battle->curUnitAction;
    action->BeginAction();
    EXPECT_EQ(Requested(kHero), FsmStateType::SKILL);

    EventLog hits("ON_BATTLE_HIT");
    auto shown = [&] {
        std::vector<std::string> texts;
        for (const auto &value : hits.values()) texts.push_back(value.AsText());
        hits.values().clear();
        return texts;
    };
    action->DoSkillEffect(1, 3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"31|300"}));
    action->DoSkillEffect(2, 3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"31|250"})) << "the later damage of a moment wins";
    EXPECT_TRUE(slime->buffIdDict.empty()) << "buffs wait for the last moment";
    EXPECT_EQ(Requested(kSlime2), FsmStateType::BASE);
    action->DoSkillEffect(3, 3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"31|400", "32|600"}));
    EXPECT_TRUE(slime->buffIdDict.contains(3));
    EXPECT_EQ(Requested(kSlime2), FsmStateType::DEAD) << "a unit hit but not targeted is death-checked last";
    EXPECT_EQ(Requested(kSlime), FsmStateType::BASE) << "a target waits for its last hit";
}

TEST_F(BattleTest, TwoCastsGiveOneActionEndAfterTheSecondAction) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog ends("ON_ACTOR_ACTION_END");
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(2);
    casts[0].push_back(Caster(kSlime, kSlash, {kHero}));
    casts[0].push_back(Target(kHero, 900));
    casts[1].push_back(Caster(kSlime2, kSlash, {kHero2}));
    casts[1].push_back(Target(kHero2, 700));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));

    ASSERT_TRUE(battle->curUnitAction);
    EXPECT_EQ(battle->curUnitAction->actorId, kSlime) << "a monster does not charge: its cast begins at once";
    EXPECT_FALSE(battle->CheckIsLastAction());
    EXPECT_TRUE(battle->IsKeepIntervenePosition(kSlime2)) << "the next cast's caster";
    EXPECT_FALSE(battle->IsKeepIntervenePosition(kSlime));
    PlayCast(0);
    Steps(5);  // the 0.2 s end delay at 0.02 s a frame
    EXPECT_TRUE(ends.values().empty());
    Steps(6);
    ASSERT_TRUE(battle->curUnitAction);
    EXPECT_EQ(battle->curUnitAction->actorId, kSlime2);
    EXPECT_TRUE(battle->CheckIsLastAction());
    EXPECT_FALSE(battle->IsKeepIntervenePosition(kSlime2)) << "no cast follows the last";
    PlayCast(0);
    Steps(11);
    ASSERT_EQ(ends.values().size(), 1u);
    EXPECT_EQ(ends.values()[0].AsInt(), kSlime2);
    EXPECT_EQ(Get(kHero2)->mInfo->hp, 700);
}

TEST_F(BattleTest, AnEmptyCastListBeginsAndEndsNothing) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog ends("ON_ACTOR_ACTION_END");
    ASSERT_TRUE(OperationBegin(kSlime));
    ASSERT_TRUE(CastEnd(kSlime, {}));
    EXPECT_EQ(battle->NetActionState(), Battle::BattleManager::ActionState::CastSkillEnd);
    Steps(11);
    // The acting unit's death state would report its end now.
    battle->OnEndAction(kSlime);
    EXPECT_TRUE(ends.values().empty());
}

TEST_F(BattleTest, ACastWithoutTargetsAppliesAtOnceAndEndsAfterTheDelay) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventLog ends("ON_ACTOR_ACTION_END");
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(1);
    auto self = Caster(kSlime, kSlash, {});
    self->Hp(Hp(1000));
    self->AddBuffList().Add(Buff(1));
    self->SkillDamages().Add(Damage(50, kSlash, 1));
    casts[0].push_back(std::move(self));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));
    EXPECT_TRUE(Get(kSlime)->buffIdDict.contains(1));
    EXPECT_EQ(Get(kSlime)->mInfo->hp, 1000) << "its skill damages are never shown";
    EXPECT_TRUE(battle->curUnitAction->IsEnd());
    Steps(11);
    EXPECT_EQ(ends.values().size(), 1u);
}

TEST_F(BattleTest, ATargetWithoutALastHitIsDeathCheckedWhenTheActionEnds) {
    ASSERT_TRUE(Enter(SampleUnits()));
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(kSlime, kSlash, {kHero2}));
    casts[0].push_back(Target(kHero2, 0));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));
    // No hit configuration: the skill state gives one moment (1, 0) and no hit reaction.
    PlayCast(0);
    EXPECT_EQ(Requested(kHero2), FsmStateType::BASE);
    Steps(11);
    EXPECT_EQ(Requested(kHero2), FsmStateType::DEAD) << "it must not stand on at 0 hp";
}

TEST_F(BattleTest, CalledMonstersComeBeforeTheAnswerTwoSecondsLater) {
    ASSERT_TRUE(Enter(SampleUnits()));
    EventCounter calls("ON_CALL_MONSTERS");
    auto call = CallSlime();
    call.CurEnemyRound(2);
    ASSERT_TRUE(Reply(12134, call));
    EXPECT_TRUE(battle->IsWaitCallMonster());
    EXPECT_EQ(battle->CurEnemyRound(), 2);

    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    EXPECT_EQ(AcksWithin(40), 0);
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");  // a second end while the sequence runs
    EXPECT_EQ(AcksWithin(15), 0);
    EXPECT_TRUE(Get(kCalled)) << "the monster appears after 1 s";
    EXPECT_EQ(Pos(kCalled), CommonUtility::Vec2(3.4f, -0.6f));
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(AcksWithin(40), 0);
    EXPECT_EQ(AcksWithin(30), 1) << "exactly one answer, 2 s after the action end";
    EXPECT_FALSE(battle->IsWaitCallMonster());
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    EXPECT_EQ(AcksWithin(10), 1) << "later ends are answered at once";
}

TEST_F(BattleTest, CalledMonstersRunAtTheBattleSpeed) {
    ASSERT_TRUE(Enter(SampleUnits()));
    battle->SetBattleSpeed(2);
    Message::MsgCallMonsters call;
    ASSERT_TRUE(Reply(12134, call));
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    EXPECT_EQ(AcksWithin(45), 0);
    EXPECT_EQ(AcksWithin(15), 1);
    battle->ResetBattleSpeed();
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(battle->BattleSpeed(), 2);
    EXPECT_TRUE(battle->IsBattleSpeedUp());
}

TEST_F(BattleTest, LeavingMidSequenceCancelsTheWaits) {
    ASSERT_TRUE(Enter(SampleUnits()));
    ASSERT_TRUE(Reply(12134, CallSlime()));
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    Steps(10);
    battle->LeaveBattleScene();
    EXPECT_EQ(AcksWithin(120), 0);
    EXPECT_FALSE(Get(kCalled)) << "no monster of the old battle appears in the next scene";
    EXPECT_FALSE(battle->msgCall);

    // A shown round end whose answer is still waiting: leaving drops the answer too.
    battle->InitBattle(2001);
    battle->SetRoundEndMsg(std::make_shared<Message::MsgRoundEnd>());
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(kSlime, kSlash, {kHero}));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));
    PlayCast(0);
    Steps(11);
    ASSERT_FALSE(battle->IsLastActorInRound()) << "the round end is shown";
    battle->LeaveBattleScene();
    EXPECT_EQ(AcksWithin(30), 0);
}

TEST_F(BattleTest, ARoundEndRemovesBuffsTwiceAndIsAnsweredAtOnce) {
    ASSERT_TRUE(Enter(SampleUnits()));
    Get(kHero)->AddBuff(5, 1, 2, 0);
    EventLog removals("ON_REMOVE_BUFF");
    Message::MsgRoundEnd end;
    auto &refresh = end.UnitList().Add();
    refresh.InstanceId(kHero);
    refresh.RemoveBuffList().Add(Buff(5));
    ASSERT_TRUE(Reply(12208, end));
    EXPECT_FALSE(Get(kHero)->buffIdDict.contains(5));
    EXPECT_EQ(removals.values().size(), 2u);
    EXPECT_EQ(AcksWithin(5), 1);
}

TEST_F(BattleTest, AHeldRoundEndIsShownAfterTheActionAndAnswered02sLater) {
    ASSERT_TRUE(Enter(SampleUnits()));
    auto end = std::make_shared<Message::MsgRoundEnd>();
    auto &refresh = end->UnitList().Add();
    refresh.InstanceId(kHero2);
    refresh.Hp(Hp(640));
    battle->SetRoundEndMsg(end);
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(kSlime, kSlash, {kHero}));
    casts[0].push_back(Target(kHero, 950));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));
    PlayCast(0);
    EXPECT_EQ(AcksWithin(11), 0);
    EXPECT_EQ(Get(kHero2)->mInfo->hp, 640);
    EXPECT_EQ(AcksWithin(15), 1);
}

TEST_F(BattleTest, CastResultsForAUnitStillTakingDamageWaitForIt) {
    ASSERT_TRUE(Enter(SampleUnits()));
    Message::MsgOperationBegin begin;
    begin.CurOperationInstanceId(kSlime);
    auto hit = std::make_unique<Message::Model::UnitBattleRefresh>();
    hit->InstanceId(kSlime);
    hit->OtherDamages().Add(Damage(100, 0, 0));
    begin.RefreshInfo(std::move(hit));
    ASSERT_TRUE(Reply(12210, begin));
    EXPECT_TRUE(Get(kSlime)->mInfo->isWaitingDamage);
    EXPECT_EQ(Requested(kSlime), FsmStateType::WAIT_DAMAGE);

    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(kSlime, kSlash, {kHero}));
    casts[0].push_back(Target(kHero, 600));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));
    EXPECT_TRUE(battle->IsCacheCastSkillEndMsg(kSlime));
    EXPECT_EQ(Get(kHero)->mInfo->hp, 1000) << "held until the waiting ends";

    // The waiting state's end: the flag clears, held results play.
    Get(kSlime)->mInfo->isWaitingDamage = false;
    battle->UseCacheCastSkillEndMsg();
    EXPECT_FALSE(battle->IsCacheCastSkillEndMsg(kSlime));
    EXPECT_EQ(Get(kHero)->mInfo->hp, 600);
}

TEST_F(BattleTest, SkipAndResultSettleTheLivingAndTheWinnersCelebrate) {
    ASSERT_TRUE(Enter(SampleUnits()));
    Get(kHero2)->mInfo->SetHp(0, 800);
    Message::MsgSkipBattleUnitInfos skip;
    skip.UnitsHp().insert_or_assign(kSlime, 0);
    skip.UnitsHp().insert_or_assign(kHero2, 500);
    ASSERT_TRUE(Reply(12118, skip));
    EXPECT_EQ(Get(kSlime)->mInfo->hp, 0);
    EXPECT_EQ(Requested(kSlime), FsmStateType::DEAD);
    battle->OnBattleResult(true);
    EXPECT_EQ(Requested(kHero), FsmStateType::CELEDR);
    EXPECT_EQ(Requested(kFly), FsmStateType::BASE) << "the flying weapon does not celebrate";
    EXPECT_EQ(Requested(kEnemyHero), FsmStateType::BASE) << "team 1 celebrates";
}

TEST_F(BattleTest, MessagesAboutMissingUnitsAreLoggedAndThePlayBackGoesOn) {
    ASSERT_TRUE(Enter(SampleUnits()));
    support::LogCapture log;
    EventLog ends("ON_ACTOR_ACTION_END");
    ASSERT_TRUE(OperationBegin(77));
    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(77, kSlash, {kHero, 78}));
    casts[0].push_back(Target(kHero, 880));
    casts[0].push_back(Target(78, 1));
    ASSERT_TRUE(CastEnd(77, std::move(casts)));
    EXPECT_TRUE(log.Contains("找不到行动角色 id:77"));
    EXPECT_EQ(Get(kHero)->mInfo->hp, 880);
    Steps(11);
    EXPECT_EQ(ends.values().size(), 1u) << "an action without its unit still ends";

    Message::MsgRoundBegin round;
    round.Round(2);
    round.UnitList().Add().InstanceId(79);
    ASSERT_TRUE(Reply(12206, round));
    EXPECT_TRUE(log.Contains("找不到目标 id:79"));

    // A body that is not the message throws to the dispatch, which logs it; the next
    // message plays as before.
    auto stream = NetWork::NetMsgInStream::Get();
    static const std::uint8_t garbage[] = {0x0A, 0xFF, 0xFF, 0xFF, 0xFF};
    stream->Reset(garbage, 0, int(sizeof garbage));
    EXPECT_THROW(NET::ParseServerMsg(12200, 0, stream), eng::Error);
    ASSERT_TRUE(OperationBegin(kHero));
    EXPECT_EQ(battle->curUnitAction->actorId, kHero);
}

TEST_F(BattleTest, TheVideoRequestsReadTheIdAfterTheHash) {
    EventManager::Dispatch("REQ_BATTLE_VIDEO", eng::Value("arena#77"));
    support::LogCapture log;
    EventManager::Dispatch("REQ_BATTLE_VIDEO", eng::Value("arena"));
    EXPECT_TRUE(log.Contains("arena"));
    auto frames = ReceiveFrames(peer, 1);
    Steps(10);
    auto later = Received(peer);
    frames.insert(frames.end(), later.begin(), later.end());
    ASSERT_EQ(frames.size(), 1u) << "a name without \"#<number>\" sends nothing";
    EXPECT_EQ(frames[0].id, 12121u);
    auto request = Message::ReqBattleVideo::Parser.ParseFrom(
        std::string_view(reinterpret_cast<const char *>(frames[0].body.data()), frames[0].body.size()));
    EXPECT_EQ(request->VideoGuid(), 77);
}

TEST_F(BattleTest, TheSampleScriptAnswersEachScriptStepOnce) {
    std::ifstream in(support::SourceDir() / "sample/content/scripts/Battle/BattleFlow.lua");
    std::string flow((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::WriteFileAtomically(package / "resources/Lua/Battle/BattleFlow.lua", flow);
    Lua().DoString("Flow = require 'Battle/BattleFlow'; Flow.Start()", "=test");
    ASSERT_TRUE(Enter(SampleUnits()));
    EXPECT_EQ(Eval("Flow.units[19].unitType"), "1") << "the records reach the script";

    const struct {
        const char *event;
        eng::Value arg;
        int acks;
    } steps[] = {
        {"ON_BATTLEANIM_START", {}, 1},
        {"ON_BATTLEANIM_START", {}, 0},  // once per step
        {"ON_BATTLE_START", {}, 1},
        {"ON_CHANGE_ROUND", eng::Value(1), 1},
        {"ON_SET_ACTION_ACTOR", eng::Value(kFly), 0},
        {"ON_ACTOR_ACTION_END", eng::Value(kFly), 0},  // the flying weapon is answered natively
        {"ON_SET_ACTION_ACTOR", eng::Value(kSlime), 0},
        {"ON_ACTOR_ACTION_END", eng::Value(kSlime), 1},
        {"ON_ACTOR_ACTION_END", eng::Value(kSlime), 0},
        {"ON_CHANGE_ROUND", eng::Value(2), 1},
    };
    for (const auto &step : steps) {
        EventManager::Dispatch(step.event, step.arg);
        EXPECT_EQ(AcksWithin(5), step.acks) << step.event;
    }
    Lua().DoString("Flow.Stop()", "=test");
    EventManager::Dispatch("ON_CHANGE_ROUND", eng::Value(3));
    EXPECT_EQ(AcksWithin(5), 0) << "a stopped battle answers nothing";
}

TEST_F(BattleTest, TheTargetsCentreCountsOnlyTheTargetsThatExist) {
    ASSERT_TRUE(Enter(SampleUnits()));
    Get(kSlime)->transform()->position(eng::Vec3{2, 0.5f, 1});
    Get(kSlime2)->transform()->position(eng::Vec3{4, 0, 3});
    ASSERT_TRUE(OperationBegin(kHero2));
    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(kHero2, kSlash, {kSlime, 99, kSlime2}));
    ASSERT_TRUE(CastEnd(kHero2, std::move(casts)));
    auto action = battle->curUnitAction;
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetTargetCentrePos(), (eng::Vec3{3, 0.5f, 2}))
        << "the gone unit 99 does not pull it in";
    EXPECT_EQ(action->GetTarget(), Get(kSlime));
    EXPECT_EQ(action->GetTargets().size(), 2u);
}

TEST_F(BattleTest, AFashionCasterShowsItsVariantAndLeavesTheSharedHitMomentAsAuthored) {
    auto &tables = DataProperty::DataListManager::Inst();
    ASSERT_TRUE(tables.ParseCSV("BattleEffect.csv",
                                ",BattleEffect,\nID,Name,Path,Delay,Life,EffectType,Dummy,Attach,EffectPos\n"
                                "int,string,string,float,float,int,string,int,string\n"
                                "1,Spark,Effect/Battle/Spark,0,0.5,1,,1,\n"
                                "7,Spark_Gold,Effect/Battle/Spark,0,0.5,1,,1,\n"));
    ASSERT_TRUE(tables.ParseCSV("FashionSkillEffect.csv",
                                ",FashionSkillEffect,\nID,EffectId,FashionId,NewEffect\n"
                                "int,int,int,int\n1,1,5,7\n"));
    ASSERT_TRUE(Enter(SampleUnits()));
    ASSERT_TRUE(OperationBegin(kHero));
    Cast cast;
    cast.push_back(Caster(kHero, kSlash, {kSlime}));
    auto target = Target(kSlime, 100);
    target->SkillDamages().Add(Damage(0, kSlash, 1, 3));  // dodged: the miss effect shows
    cast.push_back(std::move(target));
    std::vector<Cast> casts;
    casts.push_back(std::move(cast));
    ASSERT_TRUE(CastEnd(kHero, std::move(casts)));
    auto action = battle->curUnitAction;
    ASSERT_TRUE(action);
    Get(kHero)->mInfo->modelData.heroFashionId = 5;

    // The moment belongs to the hit configuration that every caster of this model and
    // skill shares; a caster without the fashion must still find the authored name.
    Battle::HitData moment;
    moment.missEffName = "Spark";
    action->SetTargetHitAnim(1, moment);
    EXPECT_EQ(moment.missEffName, "Spark");
    auto engine = Get(kSlime)->mEffEngine;
    ASSERT_TRUE(engine);
    std::vector<std::string> shown;
    for (const auto *list : {&engine->mAddList, &engine->mProcessList})
        for (const auto &effect : *list) shown.push_back(effect->mInfo ? effect->mInfo->Name : "");
    EXPECT_EQ(shown, (std::vector<std::string>{"Spark_Gold"})) << "the target shows the caster's variant";
}

TEST_F(BattleTest, InAReplayTheSampleScriptAnswersOnlyWhatNoNativeStepAnswers) {
    std::ifstream in(support::SourceDir() / "sample/content/scripts/Battle/BattleFlow.lua");
    std::string flow((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::WriteFileAtomically(package / "resources/Lua/Battle/BattleFlow.lua", flow);
    Lua().DoString("Flow = require 'Battle/BattleFlow'; Flow.Start()", "=test");
    ASSERT_TRUE(Enter(SampleUnits()));
    battle->IsVideo(true);

    const struct {
        const char *event;
        eng::Value arg;
        int acks;
    } steps[] = {
        {"ON_BATTLEANIM_START", {}, 0},  // a replay's first record waits for the start wait
        {"ON_BATTLE_START", {}, 1},
        {"ON_CHANGE_ROUND", eng::Value(1), 1},
        {"ON_SET_ACTION_ACTOR", eng::Value(kSlime), 0},  // a monster's turn is answered natively
        {"ON_ACTOR_ACTION_END", eng::Value(kSlime), 1},
        {"ON_SET_ACTION_ACTOR", eng::Value(kCalled), 1},  // a unit the video never brought in
        {"ON_ACTOR_ACTION_END", eng::Value(kCalled), 1},
    };
    for (const auto &step : steps) {
        EventManager::Dispatch(step.event, step.arg);
        EXPECT_EQ(AcksWithin(5), step.acks) << step.event;
    }
    Lua().DoString("Flow.Stop()", "=test");
}

TEST_F(BattleTest, AnAllyStepsInAndAUnitRefreshedTwiceKeepsItsFirstLists) {
    ASSERT_TRUE(Enter(SampleUnits()));
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(1);
    auto caster = Caster(kSlime, kSlash, {kHero2});
    caster->CastSkill()->OldTargetId(kHero);  // kHero2 stands in for kHero
    casts[0].push_back(std::move(caster));
    auto first = Target(kHero2, 300);
    first->SkillDamages().Add(Damage(100, kSlash, 1, 3));  // dodged
    first->SkillDamages().Add(Damage(50, kSlash, 2));
    first->OtherDamages().Add(Damage(7, 0, 0));
    casts[0].push_back(std::move(first));
    auto again = Target(kHero2, 300);
    again->SkillDamages().Add(Damage(60, kSlash, 2));  // skill damages accumulate
    again->OtherDamages().Add(Damage(9, 0, 0));        // the rest keeps the first lists
    again->AddBuffList().Add(Buff(1));
    casts[0].push_back(std::move(again));
    auto wolf = Target(kEnemyHero, 900);
    wolf->AddBuffList().Add(Buff(4));
    casts[0].push_back(std::move(wolf));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));

    auto action = battle->curUnitAction;
    ASSERT_TRUE(action);
    EXPECT_EQ(Requested(kHero2), FsmStateType::HERO_INTERVENE);
    EXPECT_EQ(action->interveneId, kHero2);
    EXPECT_EQ(Get(kEnemyHero)->mInfo->morphBuffId, 4) << "a morph buff is found as it is recorded";
    EXPECT_EQ(Get(kHero2)->mInfo->morphBuffId, -1);
    EXPECT_TRUE(action->IsHitMiss(1));
    EXPECT_FALSE(action->IsHitMiss(2));

    EventLog hits("ON_BATTLE_HIT");
    action->DoSkillEffect(1, 2);
    action->DoSkillEffect(2, 2);
    std::vector<std::string> shown;
    for (const auto &value : hits.values()) shown.push_back(value.AsText());
    EXPECT_EQ(shown, (std::vector<std::string>{"12|100", "12|60", "12|7"}));
    EXPECT_FALSE(Get(kHero2)->buffIdDict.contains(1)) << "its first, empty, buff list holds";
    EXPECT_TRUE(Get(kEnemyHero)->buffIdDict.contains(4));

    // At the cast's end the ally leaves its place beside the protected hero for its slot.
    Get(kHero2)->IsIntervene(true);
    Get(kHero2)->mInfo->dPos = {9, 9};
    EventCounter castEnds("ON_CAST_SKILL_END");
    action->OnCastSkillEnd();
    EXPECT_FALSE(Get(kHero2)->IsIntervene());
    EXPECT_EQ(Get(kHero2)->mInfo->dPos, fighting->GetHeroPosByIndex(1, false));
    EXPECT_EQ(castEnds.count(), 1);
}
