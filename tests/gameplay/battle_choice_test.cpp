// Target choice, skill changes, battle positions, guide triggers and the hit
// configuration's timeline, over the sample battle.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "battle/battle_guide_manager.h"
#include "battle/plot_trigger.h"
#include "battle/records/hero_info.h"
#include "battle/skill_hit_config.h"
#include "battle/skill_library.h"
#include "core/settings/constants.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/battle_fixture.h"
#include "net/net_fixture.h"
#include "support/test_env.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_manager.h"

using namespace battletest;
using Brenic::Share::Common::Battle::SkillType;
using CustomEventSystem::EventManager;
using net_test::EventCounter;

namespace {

// The camp, filter and target count noted beside these ids decide the expected lists below, so a
// change to the sample skills has to be followed there.
constexpr std::int32_t kGuard = 100103;   // Self, defence
constexpr std::int32_t kMend = 100104;    // Ally, lowest hp ratio, one target
constexpr std::int32_t kRally = 100105;   // SelfCamp, passive
constexpr std::int32_t kSmite = 100106;   // Enemy, most hp, one target
constexpr std::int32_t kCleave = 100107;  // Enemy, least hp, two targets

// Ids come out in the map's own order, which is the order of insertion: touching kSlime before
// kEnemyHero lists them that way, although the candidates list them the other way round.
// Comparisons against these lists therefore check order as well as content.
std::vector<std::int32_t> TargetIds(const BattleClientLib::SkillManager::ActorMap &map) {
    std::vector<std::int32_t> ids;
    for (const auto &[id, actor] : map) ids.push_back(id);
    return ids;
}

class ChoiceTest : public BattleTest {
protected:
    std::shared_ptr<BattleClientLib::SkillManager> skills;

    // The skill list is filled before Enter, since the hero and its skill manager are fetched only
    // once the units are in battle. The order matters too: kWhirl at index 1 is what the skill
    // change test finds as Skill1 and in skillIds[1].
    void SetUp() override {
        BattleTest::SetUp();
        auto units = SampleUnits();
        units[0].SkillList() = {kSlash, kWhirl, kGuard, kMend, kRally, kSmite, kCleave};
        ASSERT_TRUE(Enter(units));
        skills = Get(kHero)->skillManager;
    }
};

}  // namespace

TEST_F(ChoiceTest, CandidatesFollowTheTargetCampAndTheTeam) {
    // The ally camp leaves the caster out while the own camp includes it: kMend offers kHero2
    // alone, kRally both heroes.
    const struct {
        std::int32_t skill;
        std::vector<std::int32_t> candidates;
    } cases[] = {
        {kSlash, {kEnemyHero, kSlime, kSlime2}},  // the own flying weapon is no target
        {kGuard, {kHero}},
        // Every battle hero carries the local role as owner: the team keeps the enemy out.
        {kRally, {kHero, kHero2}},
        {kMend, {kHero2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TargetIds(skills->GetSkillTargets(c.skill)), c.candidates) << c.skill;

    // A hidden enemy is no target of a single-target skill, unless the caster sees hidden units.
    Get(kSlime)->AddBuff(5, 1, 2, 0);
    // Buff 5 hides kSlime, so kSlash is left with the enemy hero and kSlime2, while kCleave below
    // still counts all three.
    EXPECT_EQ(TargetIds(skills->GetSkillTargets(kSlash)), (std::vector<std::int32_t>{kEnemyHero, kSlime2}));
    EXPECT_EQ(TargetIds(skills->GetSkillTargets(kCleave)).size(), 3u)
        << "a two-target skill sees hidden units";
    // Buff 7 on the caster lets it see hidden units, which brings kSlime back among the candidates
    // of kSlash.
    Get(kHero)->AddBuff(7, 1, 2, 0);
    EXPECT_EQ(TargetIds(skills->GetSkillTargets(kSlash)).size(), 3u);
    // Candidates are worked out on each call, so setting hp to 0 is enough to drop kSlime2. kSlime
    // stays hidden but is still listed, because the caster's buff 7 remains.
    Get(kSlime2)->mInfo->SetHp(0, 1000);
    EXPECT_EQ(TargetIds(skills->GetSkillTargets(kSlash)), (std::vector<std::int32_t>{kEnemyHero, kSlime}))
        << "the dead are no candidates";
}

TEST_F(ChoiceTest, TheDefaultChoiceFollowsTheSkillsFilter) {
    // Among the enemies kSlime becomes the weakest at 400 of 1000 and kSlime2 the strongest at 950
    // of 1000, with kEnemyHero ranked between them. The least and most hp filters thus have
    // distinct answers.
    Get(kSlime)->mInfo->SetHp(400, 1000);
    Get(kSlime2)->mInfo->SetHp(950, 1000);
    Get(kHero2)->mInfo->SetHp(200, 800);
    const struct {
        std::int32_t skill;
        std::vector<std::int32_t> chosen;
    } cases[] = {
        {kSlash, {kEnemyHero}},                    // Target, one: the first candidate
        {kSmite, {kSlime2}},                       // most hp
        {kCleave, {kSlime, kEnemyHero, kSlime2}},  // least hp first; more than one: all
        {kMend, {kHero2}},
    };
    for (const auto &c : cases) {
        // Each call replaces the previous choice, so the cases can run one after another on the
        // same manager without clearing it.
        skills->FilterTargets(c.skill);
        EXPECT_EQ(skills->GetSkillTargetIdList(), c.chosen) << c.skill;
    }
    skills->FilterTargets(kWhirl);  // Random, three of three
    // The order of a random choice is not fixed, so only its size is checked.
    EXPECT_EQ(skills->GetSkillTargetIdList().size(), 3u);

    Get(kHero)->AddBuff(6, 1, 2, 0);  // taunted
    skills->FilterTargets(kSlash);
    EXPECT_TRUE(skills->curSkillTargetDic.empty()) << "a taunted unit gets no default choice";
    skills->FilterTargets(kSmite);
    EXPECT_EQ(skills->curSkillTargetDic.size(), 1u) << "the hp filters still choose";

    battle->SetIsAutoBattle(true);
    // kSmite has just shown that it chooses even for a taunted unit, so the empty result here
    // comes from automatic battle.
    skills->FilterTargets(kSmite);
    EXPECT_TRUE(skills->curSkillTargetDic.empty());
}

TEST_F(ChoiceTest, ATouchReplacesTheLastChoiceAndIsRemembered) {
    EventCounter selected("ON_SELECT_SKILL_TARGET");
    // Filtering sets up the skill and its candidates but also chooses all three enemies by
    // default; the clear lets the touches start from an empty choice.
    skills->FilterTargets(kCleave);
    skills->curSkillTargetDic.clear();
    skills->OnChangeSkillTarget(Get(kSlime));
    skills->OnChangeSkillTarget(Get(kSlime2));
    // Both places are taken by kSlime and kSlime2, so the third touch replaces the latest one and
    // leaves kSlime and kEnemyHero.
    skills->OnChangeSkillTarget(Get(kEnemyHero));
    EXPECT_EQ(TargetIds(skills->curSkillTargetDic), (std::vector<std::int32_t>{kSlime, kEnemyHero}));
    skills->OnChangeSkillTarget(Get(kHero2));  // not a candidate
    // Three accepted touches make three events; the refused touch on kHero2 adds none.
    EXPECT_EQ(selected.count(), 3);
    auto model = BattleClientLib::SkillLibrary::GetSkillModel(kCleave);
    // A remembered choice is looked up by target camp and target count together. The same camp
    // with a count of 1 finds nothing, so a single-target skill does not inherit a two-target
    // choice.
    auto saved = battle->GetSaveSkillTargets(std::int32_t(model->SkillTargetCamp), 2);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (std::vector<std::int32_t>{kSlime, kEnemyHero}));
    EXPECT_FALSE(battle->GetSaveSkillTargets(std::int32_t(model->SkillTargetCamp), 1));
    EXPECT_FALSE(skills->CheckIsSkillSelectTarget()) << "two targets are not picked by touch";
    skills->FilterTargets(kSlash);
    EXPECT_TRUE(skills->CheckIsSkillSelectTarget());
}

TEST_F(ChoiceTest, ASkillChangedBackAndForthKeepsOneEntryInItsSlot) {
    EXPECT_EQ(skills->GetNormalSkill(SkillType::Skill1)->Id, kWhirl);
    // kCleave is already one of the hero's seven skills, so this change meets an id that is in the
    // list twice over: in its own place and as the replacement for kWhirl.
    Get(kHero)->ReplaceSkill(kWhirl, kCleave);
    EXPECT_EQ(skills->GetNormalSkill(SkillType::Skill1)->Id, kCleave);
    // The capture starts after the first change, so the lines checked belong to the change back
    // alone.
    support::LogCapture log;
    Get(kHero)->ReplaceSkill(kCleave, kWhirl);
    EXPECT_EQ(skills->GetNormalSkill(SkillType::Skill1)->Id, kWhirl);
    EXPECT_TRUE(log.lines().empty()) << "changing back is no error";
    // A change swaps the entry and neither adds nor drops one: after the round trip there are
    // still seven, and the unit's own id list agrees with the manager at index 1.
    EXPECT_EQ(skills->skillList.size(), 7u);
    EXPECT_EQ(Get(kHero)->mInfo->skillIds[1], kWhirl);

    // A refresh's skill change applies through the battle manager.
    Message::Model::UnitBattleRefresh refresh;
    refresh.InstanceId(kHero);
    // The map goes from the old skill id to the new one.
    refresh.SkillChanges().insert_or_assign(kWhirl, kCleave);
    battle->RefreshBattleUnitInfo(refresh);
    EXPECT_EQ(skills->GetNormalSkill(SkillType::Skill1)->Id, kCleave);
}

TEST_F(BattleTest, PositionsOfChargesSlotsAndHumanoidMonsters) {
    // The second argument mirrors the position: x changes sign from -0.8 to 0.8 while y stays 1.
    EXPECT_EQ(fighting->GetHeroChargePos(1, false), CommonUtility::Vec2(-0.8f, 1));
    EXPECT_EQ(fighting->GetHeroChargePos(1, true), CommonUtility::Vec2(0.8f, 1));
    EXPECT_EQ(fighting->GetHeroChargePos(2, true), CommonUtility::Vec2(0, 0)) << "a ranged hero stays";
    // Position index 2 in the dungeon row becomes index 1 below, so slots 1 to 5 map to indexes 0
    // to 4. Index 5 is past the end and gives the origin.
    EXPECT_EQ(fighting->GetHeroPosByIndex(5, false), CommonUtility::Vec2(0, 0));
    fighting->InitDungeon(2001);
    EXPECT_FALSE(fighting->IsFlyActor(kFly));

    support::LogCapture log;
    // Each unit tries one placement rule, and Enter still succeeds although some are refused. The
    // last argument of units 41 and 43 is their dungeon monster row; unit 42 has none. Unit 44
    // asks for hero slot 6, and units 45 and 46 are two flying weapons of the same team, of which
    // the first one wins.
    ASSERT_TRUE(Enter({Unit(41, 3, 4002, 2, 0, 500, {kSlash}, 300103), Unit(42, 3, 4003, 2, 0, 500, {kSlash}),
                       Unit(43, 3, 4001, 2, 0, 500, {kSlash}, 999), Unit(44, 2, 1001, 1, 6, 500),
                       Unit(45, 1, 1003, 1, 0, 100), Unit(46, 1, 1003, 1, 0, 100)}));
    EXPECT_EQ(Pos(41), fighting->GetHeroPosByIndex(1, true)) << "GenPosIndex 2, mirrored for team 2";
    EXPECT_EQ(Pos(42), fighting->GetHeroPosByIndex(0, true)) << "no dungeon row: slot 0, nothing logged";
    // Unit 42 was sent with kSlash alone; kMend is appended behind it.
    EXPECT_EQ(CharacterManager::Inst()->GetActorInfo(42)->skillIds,
              (std::vector<std::int32_t>{kSlash, kMend}))
        << "a humanoid's pet skill joins its own skills";
    EXPECT_FALSE(Get(43)) << "an ordinary monster without its dungeon row is not made";
    EXPECT_TRUE(log.Contains("DungeonMonsterConfig.xlsx Not Find. ID =999"));
    EXPECT_FALSE(Get(44)) << "a hero slot outside 1-5 is refused";
    EXPECT_TRUE(Get(45));
    EXPECT_FALSE(Get(46)) << "one flying weapon per team";
    EXPECT_TRUE(fighting->IsFlyActor(45));
}

TEST_F(BattleTest, AGuideTriggerFiresOnceAtItsThreshold) {
    ASSERT_TRUE(Enter(SampleUnits()));
    auto guide = Battle::BattleGuideManager::Inst();
    support::LogCapture log;
    guide->InitBattleGuideConfig(DataProperty::DataListManager::Inst().GetData("BattleGuide", 1));
    ASSERT_EQ(guide->triggerList.size(), 2u) << "101 and 102; the empty piece is skipped";
    // Triggers keep the order of the table row, so index 0 is trigger 101 and index 1 is trigger
    // 102.
    auto hp = std::dynamic_pointer_cast<Battle::HpLessPlotTrigger>(guide->triggerList[0]);
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->targetBaseId, 4001);
    EXPECT_FLOAT_EQ(hp->hpLess, 0.5f);

    net_test::EventCounter guides("START_GUIDE");
    // The guide is stepped here with its triggers already loaded, which shows that it is
    // OnStartBattle, not the loading, that sets them going.
    Steps(3);
    EXPECT_EQ(guides.count(), 0) << "nothing runs before the battle starts";
    guide->OnStartBattle();
    Steps(3);
    ASSERT_EQ(hp->target, Get(kSlime)) << "the first monster of base id 4001 is watched";
    // The threshold is inclusive: 501 of 1000 is 0.501 and stays quiet, while 500 of 1000 is
    // exactly 0.5 and fires.
    Get(kSlime)->mInfo->SetHp(501, 1000);
    Steps(3);
    EXPECT_EQ(guides.count(), 0);
    Get(kSlime)->mInfo->SetHp(500, 1000);
    Steps(3);
    EXPECT_EQ(guides.count(), 1);
    // Healing to full and dropping to 100 crosses the threshold a second time, which would raise
    // the count to 2 if the trigger were still checked.
    Get(kSlime)->mInfo->SetHp(1000, 1000);
    Steps(2);
    Get(kSlime)->mInfo->SetHp(100, 1000);
    Steps(3);
    EXPECT_EQ(guides.count(), 1) << "a finished trigger is never evaluated again";

    auto born = std::dynamic_pointer_cast<Battle::MonsterBorningPlotTrigger>(guide->triggerList[1]);
    // The birth trigger receives the newborn's base id as its argument and finishes only on its
    // own, 4001.
    born->CheckCondition(eng::Value(4002));
    EXPECT_FALSE(born->isFinish);
    born->CheckCondition(eng::Value(4001));
    EXPECT_TRUE(born->isFinish);
    EXPECT_EQ(guides.count(), 1) << "a dialog trigger starts no guide step";

    // An unknown id gives a null trigger and a log line, so callers have to test the result.
    EXPECT_FALSE(Battle::PlotTriggerFactory::CreateTrigger(555));
    EXPECT_TRUE(log.Contains("PlotTrigger.xml找不到对应的触发器配置 TriggerId:555"));
    guide->OnLeaveBattle();
    EXPECT_TRUE(guide->triggerList.empty());
    // The test's own shared pointer keeps the trigger alive after the guide has emptied its list,
    // so the result reset on leaving can still be read.
    EXPECT_EQ(hp->result, -1);

    // A piece that is no number names no trigger and is logged; the others are made.
    auto table = support::DataDir() / "GuideCheck.csv";
    // The temporary stream closes at the end of this statement, so the table is fully written
    // before ParseCSV opens it. Its Triggers cell splits at the double bars into 103, x1 and 102,
    // which leaves two triggers.
    std::ofstream(table) << ",GuideCheck,guided battles\nID,Name,Triggers\nint,string,string\n"
                            "1,Typo,103||x1||102\n";
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table.string(), ""));
    guide->InitBattleGuideConfig(DataProperty::DataListManager::Inst().GetData("GuideCheck", 1));
    EXPECT_EQ(guide->triggerList.size(), 2u);
    EXPECT_TRUE(log.Contains("Triggers 不是整数: x1"));
    guide->OnLeaveBattle();
}

TEST_F(BattleTest, AWatchedMonsterDiesAfterItsDialogAndABornMonsterOpensOne) {
    ASSERT_TRUE(Enter(SampleUnits()));
    auto slime = Get(kSlime);

    // A trigger that goes away lets its monster die.
    auto lone =
        std::dynamic_pointer_cast<Battle::HpLessPlotTrigger>(Battle::PlotTriggerFactory::CreateTrigger(101));
    ASSERT_TRUE(lone);
    // A check without an argument is enough for the trigger to find its monster and hold it as
    // target; from then on that monster's death is held off.
    lone->CheckCondition();
    ASSERT_EQ(lone->target, slime);
    slime->mInfo->SetHp(0, 1000);
    slime->CheckDead();
    EXPECT_EQ(Requested(kSlime), FsmStateType::BASE) << "its death is held off";
    // Disposing gives up the hold and lets the waiting death through immediately, with no further
    // CheckDead call.
    lone->Dispose();
    EXPECT_EQ(Requested(kSlime), FsmStateType::DEAD);
    lone.reset();
    // The dead request and the zero hp are undone so that the second half starts with a living
    // monster and a fresh trigger.
    ClearRequest(kSlime);
    slime->mInfo->SetHp(1000, 1000);

    auto guide = Battle::BattleGuideManager::Inst();
    guide->InitBattleGuideConfig(DataProperty::DataListManager::Inst().GetData("BattleGuide", 1));
    guide->OnStartBattle();
    Steps(2);
    slime->mInfo->SetHp(0, 1000);
    slime->CheckDead();
    EXPECT_EQ(Requested(kSlime), FsmStateType::BASE);
    // The event carries the dialog id as text. Only the id that belongs to the trigger, 9001,
    // releases the monster; 7001 belongs to trigger 102.
    EventManager::Dispatch("ON_PLOT_DIALOG_END", eng::Value("7001"));
    EXPECT_EQ(Requested(kSlime), FsmStateType::BASE) << "another dialog's end";
    EventManager::Dispatch("ON_PLOT_DIALOG_END", eng::Value("9001"));
    EXPECT_EQ(Requested(kSlime), FsmStateType::DEAD) << "the end of the trigger's own dialog";

    // A called monster of base id 4001 is born: trigger 102 opens dialog 7001, once.
    EventLog dialogs("SET_PLOT_DIALOG");
    ASSERT_TRUE(Reply(12134, CallSlime()));
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    // 110 steps of 0.02 s are 2.2 s, enough for the called monster to be in battle.
    Steps(110);
    ASSERT_TRUE(Get(kCalled));
    // The log was opened after the first trigger's dialog had ended, so its single entry is the
    // one opened by the birth.
    ASSERT_EQ(dialogs.values().size(), 1u);
    EXPECT_EQ(dialogs.values()[0].AsInt(), 7001);
    EXPECT_TRUE(guide->triggerList[1]->isFinish);
    guide->OnLeaveBattle();
}

TEST_F(BattleTest, TheGuideShowsHidesAndPlacesOnlyTheFirstOwnHeroOfItsId) {
    ASSERT_TRUE(Enter(SampleUnits()));
    auto guide = Battle::BattleGuideManager::Inst();
    guide->SetHeroShow(false, kArcher);
    EXPECT_FALSE(Get(kHero2)->object()->activeSelf());
    // kHero and kEnemyHero share this base id, so the enemy staying visible shows that the search
    // stops at the own hero.
    guide->SetHeroShow(false, kKnight);
    EXPECT_FALSE(Get(kHero)->object()->activeSelf());
    EXPECT_TRUE(Get(kEnemyHero)->object()->activeSelf()) << "only the first hero of that id";
    guide->SetHeroShow(true, kKnight);
    EXPECT_TRUE(Get(kHero)->object()->activeSelf());

    guide->SetHeroPos(kArcher, 1.5f, -2.5f);
    // The second battle coordinate becomes world z: (1.5, -2.5) puts the object at x 1.5 and z
    // -2.5.
    EXPECT_EQ(Pos(kHero2), CommonUtility::Vec2(1.5f, -2.5f));
    EXPECT_FLOAT_EQ(Get(kHero2)->transform()->position().x, 1.5f);
    EXPECT_FLOAT_EQ(Get(kHero2)->transform()->position().z, -2.5f) << "put there at once";
    Get(kHero)->mInfo->SetHp(0, 1000);
    guide->SetHeroPos(kKnight, 7, 7);
    EXPECT_NE(Pos(kHero), CommonUtility::Vec2(7, 7)) << "a dead hero is not placed";

    // The question is answered from the player's current actor, not from the units in battle, so
    // kKnight is refused although such a hero is on the field.
    PLAYER::CurrentActorInfo()->baseId = 1001;
    EXPECT_TRUE(guide->IsPlayerHero(1001));
    EXPECT_FALSE(guide->IsPlayerHero(kKnight));
}

TEST_F(BattleTest, TheGuideSoundsComeAtTheirTimes) {
    auto guide = Battle::BattleGuideManager::Inst();
    // The guide does no work before the battle starts, so its sound timer needs this call.
    guide->OnStartBattle();
    guide->PlayCameraAnim(1, 5);
    // Steps are 0.02 s long. Stage 1 still holds at step 156, or 3.12 s, and stage 2 begins at
    // step 157, or 3.14 s.
    Steps(156);  // 3.12 s
    EXPECT_EQ(guide->playSoundStage, 1);
    Steps(1);
    EXPECT_EQ(guide->playSoundStage, 2);
    Steps(82);  // 4.78 s
    EXPECT_TRUE(guide->isPlaySound);
    // These steps end at 241, or 4.82 s; the sound was still on at 4.78 s, and the timer is back
    // at 0 once it stops.
    Steps(2);
    EXPECT_FALSE(guide->isPlaySound);
    EXPECT_EQ(guide->playSoundTimer, 0);
}

TEST_F(BattleTest, HitMomentsFireOneAFrameAndABreakRestoresTheSpeed) {
    ASSERT_TRUE(Enter(SampleUnits()));
    auto config = std::make_shared<Battle::SkillHitConfig>();
    config->hitData.resize(2);
    config->hitData[0].triggerTime = 0.1f;
    config->hitData[1].triggerTime = 0.12f;
    config->InitHitConfig(Get(kHero));
    // Three calls bring the clock to 0.05, 0.1 and 0.15 s. The first reaches nothing, the second
    // reaches the moment at 0.1 s, and the third passes the one at 0.12 s. The index counts the
    // moments already fired, so the end comes when it equals their number.
    const float frame = 0.05f;
    config->Process(frame);
    EXPECT_EQ(config->curHitAnimIndex, 0);
    config->Process(frame);
    EXPECT_EQ(config->curHitAnimIndex, 1) << "the frame that reaches 0.1 s";
    EXPECT_FALSE(config->IsEnd());
    config->Process(frame);
    EXPECT_EQ(config->curHitAnimIndex, 2) << "the second moment waits for the next frame";
    EXPECT_TRUE(config->IsEnd());

    battle->SetBattleSpeed(2);
    // The break rewinds the index and the start time, and leaves the time scale at 1 although the
    // battle speed had just been set to 2.
    config->BreakSkillHitConfig();
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(config->curHitAnimIndex, 0);
    EXPECT_EQ(config->startTime, 0);
}

TEST(BattleNature, ValuesTruncateTowardZeroAndStopAtTheRange) {
    // Converting a double outside the 64-bit range, or a NaN, to an integer is undefined in C++,
    // so these inputs need an answer before any cast. 1e30 is far above the largest value, about
    // 9.2e18, and becomes that limit; NaN becomes 0.
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {1e30, std::numeric_limits<std::int64_t>::max()},
                 {-1e30, std::numeric_limits<std::int64_t>::min()},
                 {std::nan(""), 0}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(BattleClientLib::BattleUnitAction::TruncateNature(value), expected) << value;
}

TEST_F(BattleTest, AGroundLightEndsWhenItsCurveReachesOne) {
    auto map = MapManager::Inst();
    auto ground = eng::Object::Create("MapEditorTools");
    // Builds a configuration with one light step, no transition time and the given curve, bound to
    // kHero. The units must have entered before it is called, because it fetches the hero.
    auto light = [](eng::Curve curve) {
        auto config = std::make_shared<Battle::SkillHitConfig>();
        config->lightData.resize(1);
        config->lightData[0].transitionTime = 0;
        config->lightData[0].curve = curve;
        config->InitHitConfig(Get(kHero));
        return config;
    };
    ASSERT_TRUE(Enter(SampleUnits()));

    auto lonely = light(eng::Curve::Linear(0, 0, 1, 1));
    for (int frame = 0; frame < 5; ++frame) lonely->Process(0.02f);
    EXPECT_FALSE(lonely->IsEnd()) << "without a colour controller the step never ends";

    map->mapColorCtrl = ground->AddComponent<MapColorController>();
    // The first frame starts the step. On the second, the zero transition counts as complete, the
    // curve gives 1, and the step ends.
    auto quick = light(eng::Curve::Linear(0, 0, 1, 1));
    quick->Process(0.02f);
    EXPECT_TRUE(quick->curSkillLightData) << "started on the first frame";
    quick->Process(0.02f);
    EXPECT_TRUE(quick->IsEnd()) << "a zero transition reaches its target at once";

    // The end depends on the curve's value and not on elapsed time: this curve stops at 0.5, so
    // twenty frames do not finish it.
    auto shy = light(eng::Curve::Linear(0, 0, 1, 0.5f));
    for (int frame = 0; frame < 20; ++frame) shy->Process(0.02f);
    EXPECT_FALSE(shy->IsEnd()) << "a curve that ends below 1 never ends";
    // The map manager is shared through Inst(), so the controller of this test's ground is taken
    // out again.
    map->mapColorCtrl = {};
}

TEST_F(BattleTest, GroundLightsCentreOnTheTargetsTheCasterOrTheirPoint) {
    ASSERT_TRUE(Enter(SampleUnits()));
    auto map = MapManager::Inst();
    auto ground = eng::Object::Create("MapEditorTools");
    map->mapColorCtrl = ground->AddComponent<MapColorController>();
    // The heroes' centre is (-3, 0.5, 2): x is (-2 - 4) / 2 and z is (1 + 3) / 2, while y comes
    // out as 0.5 and not as the mean 0.25.
    Get(kHero)->transform()->position(eng::Vec3{-2, 0.5f, 1});
    Get(kHero2)->transform()->position(eng::Vec3{-4, 0, 3});
    Get(kSlime)->transform()->position(eng::Vec3{5, 0, 6});
    ASSERT_TRUE(OperationBegin(kSlime));
    std::vector<Cast> casts(1);
    // This cast makes kSlime the acting unit with both heroes as targets, and it is from here that
    // the light placed on hit targets takes its centre.
    casts[0].push_back(Caster(kSlime, kSlash, {kHero, kHero2}));
    ASSERT_TRUE(CastEnd(kSlime, std::move(casts)));

    using Battle::SkillLightPosType;
    const eng::Vec3 point{9, 0, 9};
    // Runs four light steps, one for each placement and one with the value 7, and collects the
    // position each step took when it started. The value 7 yields the origin and not the
    // configured point.
    auto centres = [&](std::int32_t caster) {
        auto config = std::make_shared<Battle::SkillHitConfig>();
        for (auto type : {SkillLightPosType::HIT_TARGET_POS, SkillLightPosType::CASTER_POS,
                          SkillLightPosType::NORMAL_POS, SkillLightPosType(7)}) {
            Battle::SkillLightData step;
            step.lightPosType = type;
            step.lightWorldPos = point;
            config->lightData.push_back(step);
        }
        config->InitHitConfig(Get(caster));
        std::vector<eng::Vec3> seen;
        // A step starts, ends on the next frame (no transition), and the next starts after.
        for (int frame = 0; frame < 12 && seen.size() < 4; ++frame) {
            // The step current before the call is kept so that a new one can be told from one that
            // is still running. The limit of 12 frames ends the loop even if a step never
            // finishes.
            auto running = config->curSkillLightData;
            config->Process(0.02f);
            if (config->curSkillLightData && config->curSkillLightData != running)
                seen.push_back(config->curSkillLightData->inputWorldPos);
        }
        return seen;
    };
    EXPECT_EQ(centres(kSlime), (std::vector<eng::Vec3>{{-3, 0.5f, 2}, {5, 0, 6}, point, {0, 0, 0}}))
        << "the acting caster's light sits on its targets' centre";
    EXPECT_EQ(centres(kHero2), (std::vector<eng::Vec3>{point, {-4, 0, 3}, point, {0, 0, 0}}))
        << "another unit's action gives no targets: the light keeps its point";
    map->mapColorCtrl = {};
}

TEST_F(ChoiceTest, AClickReleasedOnAnEnemyMakesItTheTargetAndTwoFingersDoNothing) {
    // Picking looks for units on the actor layer, so the colliders moved to kCharacterLayer below
    // are hit only if the two are the same.
    ASSERT_EQ(CameraLayer::ACTOR_LAYER(), kCharacterLayer);
    auto eye = eng::Object::Create("BattleEye");
    eye->transform()->position(eng::Vec3{0, 0, -10});
    auto camera = eye->AddComponent<eng::Camera>();
    auto rig = eng::Object::Create("BattleRig")->AddComponent<BattleCameraController>();
    rig->mainUICameraRef = camera;
    battle->battleCamera = rig;
    for (std::int32_t id : {kEnemyHero, kSlime, kSlime2}) {
        auto collider = Get(id)->object()->transform()->Find("collider");
        ASSERT_TRUE(collider) << id;
        collider->object()->layer(kCharacterLayer);
        // The units stand in the plane z 0, ten in front of the camera, at least 3 apart in x
        // because their ids differ. A click on one therefore does not land on its neighbour.
        Get(id)->transform()->position(eng::Vec3{float(id - 30) * 3, 0, 0});
    }
    // The hero aims its single-target attack; picking by touch is on.
    ASSERT_TRUE(OperationBegin(kHero));
    skills->FilterTargets(kSlash);
    // Sent without an argument, this event turns picking on for the single-target skill; sent with
    // true, further down, it turns it off.
    EventManager::Dispatch("ON_SELECT_SKILL_TARGET");
    ASSERT_TRUE(battle->IsInputSwitch());

    // A click quicker than a frame, its press and release in one frame's events, picks too.
    const eng::Vec3 onSlime = camera->WorldToScreenPoint(Get(kSlime)->transform()->position());
    eng::Input::InjectMouseMove({onSlime.x, onSlime.y});
    eng::Input::InjectMouseButton(0, true);
    eng::Input::InjectMouseButton(0, false);
    Steps(2);
    // The default choice of kSlash is the first candidate, kEnemyHero, so finding kSlime here
    // shows that the click replaced it.
    EXPECT_EQ(skills->GetSkillTargetIdList(), (std::vector<std::int32_t>{kSlime})) << "a quick click picks";

    const eng::Vec3 onSlime2 = camera->WorldToScreenPoint(Get(kSlime2)->transform()->position());
    eng::Input::InjectMouseMove({onSlime2.x, onSlime2.y});
    // Press and release are now a frame apart, which tells them apart: the choice stays on kSlime
    // after the press and moves to kSlime2 with the release.
    eng::Input::InjectMouseButton(0, true);
    Steps(1);
    EXPECT_EQ(skills->GetSkillTargetIdList(), (std::vector<std::int32_t>{kSlime})) << "a press picks nothing";
    eng::Input::InjectMouseButton(0, false);
    Steps(1);
    EXPECT_EQ(skills->GetSkillTargetIdList(), (std::vector<std::int32_t>{kSlime2})) << "the release picks";

    eng::Input::isMobile(true);
    // Both fingers land on kSlime while kSlime2 is the current choice, so a pick by either of them
    // would show.
    eng::Input::InjectTouch(0, eng::TouchPhase::Began, {onSlime.x, onSlime.y});
    eng::Input::InjectTouch(1, eng::TouchPhase::Began, {onSlime.x, onSlime.y});
    Steps(1);
    eng::Input::InjectTouch(0, eng::TouchPhase::Ended, {onSlime.x, onSlime.y});
    eng::Input::InjectTouch(1, eng::TouchPhase::Ended, {onSlime.x, onSlime.y});
    Steps(1);
    // Touch mode belongs to the shared input state, so it is switched off before the result is
    // checked.
    eng::Input::isMobile(false);
    EXPECT_EQ(skills->GetSkillTargetIdList(), (std::vector<std::int32_t>{kSlime2}))
        << "two fingers pick nothing";

    // The switch goes off when the choice is closed and when the casts start playing.
    EventManager::Dispatch("ON_SELECT_SKILL_TARGET", eng::Value(true));
    EXPECT_FALSE(battle->IsInputSwitch());
    // Picking is opened again so that the final check sees the casts close it, not the event
    // before.
    EventManager::Dispatch("ON_SELECT_SKILL_TARGET");
    ASSERT_TRUE(battle->IsInputSwitch());
    std::vector<Cast> casts(1);
    casts[0].push_back(Caster(kHero, kSlash, {kSlime2}));
    casts[0].push_back(Target(kSlime2, 300));
    ASSERT_TRUE(CastEnd(kHero, std::move(casts)));
    EXPECT_FALSE(battle->IsInputSwitch());
}
