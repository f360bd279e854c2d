// The presentation states of NPCs and players, the floating numbers' pacing and the local
// player's walk checks, in real frames.

#include "actors/character_manager.h"
#include "actors/hud/damage_tips_new.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/player.h"
#include "actors/states/fsm_check.h"
#include "actors/states/fsm_npc_hero_display.h"
#include "actors/states/fsm_npc_leave.h"
#include "actors/states/fsm_npc_show.h"
#include "actors/timeline/damage_effect.h"
#include "core/events/event_manager.h"
#include "engine/animation/animation_clip.h"
#include "engine/math/random.h"
#include "gameplay/states_fixture.h"
#include "protocol/share_model.h"
#include "world/map/camp_map_controller.h"

namespace {

using namespace statestest;
using S = BattleClientLib::FsmStateType;

// An NPC with the presentation states, each followed by IDLE once it ends. A state that moves on
// to something else has to replace that follow-up itself.
class PresentationTest : public StatesTest {
protected:
    eng::Handle<Recording<NPCActor>> npc;
    void SetUp() override {
        StatesTest::SetUp();
        npc = Make<NPCActor, NPCInfo>(50, ActorType::NPC);
        for (S type : {S::IDLE, S::NPC_HIT, S::RUN, S::NPC_HERO_DISPLAY, S::NPC_HERO_LEAVE, S::NPC_HERO_SHOW})
            npc->fsmManager->AddFsmState(type);
        npc->followUps = {{S::NPC_HERO_SHOW, S::IDLE},
                          {S::NPC_HERO_LEAVE, S::IDLE},
                          {S::NPC_HIT, S::IDLE},
                          {S::NPC_HERO_DISPLAY, S::IDLE}};
        npc->isCreatedActor = true;
    }
    // The cast is valid because set-up makes this actor with an NPCInfo record.
    NPCInfo &Info() { return static_cast<NPCInfo &>(*npc->mInfo); }
};

TEST_F(PresentationTest, ADisplayNpcGoesFromItsShowStraightIntoItsDisplayLoop) {
    Info().npcType = NPCType::CampNPC;
    Info().displayId = 1;  // std|celebr|def
    Info().isDisplay = true;
    npc->fsmManager->SetNextFsmStateType(S::NPC_HERO_SHOW, true, eng::Value(true));
    Frames(1);
    auto &show = static_cast<BattleClientLib::FSMNPCShow &>(*npc->fsmManager->CurFsmState());
    // The entering frame has already been taken off: 0.8 + 0.2 - 0.0625 = 0.9375 s.
    EXPECT_FLOAT_EQ(show.effectTime, 0.8f + 0.2f - kFrame) << "the model's show effect row, and 0.2 s";
    int frames = 1;
    while (Current(npc) == S::NPC_HERO_SHOW && frames < 40) Frames(1), ++frames;
    EXPECT_EQ(Current(npc), S::NPC_HERO_DISPLAY) << "the pending IDLE was replaced";
    auto &display = static_cast<BattleClientLib::FSMNPCHeroDisplay &>(*npc->fsmManager->CurFsmState());
    EXPECT_EQ(display.animList, (std::vector<std::string>{"std", "celebr", "def"}));
}

TEST_F(PresentationTest, TheDisplayLoopNeverStartsAtTheLastEntryAndCyclesInOrder) {
    Info().npcType = NPCType::CampNPC;
    Info().displayId = 1;
    std::set<int> firsts;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        eng::Random::InitState(seed);
        // From the second seed on the NPC is already in this state, so the restart flag is needed
        // to make it draw its first entry again.
        npc->fsmManager->SetNextFsmStateTypeImmediate(S::NPC_HERO_DISPLAY, true);
        firsts.insert(static_cast<BattleClientLib::FSMNPCHeroDisplay &>(*npc->fsmManager->CurFsmState())
                          .curPlayAniIndex);
    }
    // The list has three entries, so 2 is the last index and must not turn up in 40 seeds.
    EXPECT_EQ(firsts, (std::set<int>{0, 1}));
    auto &display = static_cast<BattleClientLib::FSMNPCHeroDisplay &>(*npc->fsmManager->CurFsmState());
    EXPECT_GE(display.randomTime, 6);
    EXPECT_LE(display.randomTime, 10);
    int start = display.curPlayAniIndex;
    npc->Take();
    // Without clips each animation holds for the random time.
    Frames(int(display.randomTime / kFrame) + 2);
    auto calls = npc->Take();
    std::string next = display.animList[std::size_t((start + 1) % 3)];
    EXPECT_NE(std::find(calls.begin(), calls.end(), "play " + next), calls.end()) << next;
    npc->object()->SetActive(false);
    // Ticked directly, so the result does not depend on whether frames reach an inactive object.
    npc->Tick(kFrame);
    EXPECT_TRUE(display.isEnd) << "a hidden NPC ends its display";
}

TEST_F(PresentationTest, EachDisplayAnimationHoldsForItsClipAndALoopForTheRandomTime) {
    Info().npcType = NPCType::CampNPC;
    Info().displayId = 1;  // std|celebr|def
    auto clips = npc->object()->AddComponent<AnimClipPath>();
    npc->animClips = clips;
    for (auto [name, seconds, loop] : {std::tuple{"std", 1.0f, true}, std::tuple{"celebr", 0.5f, false},
                                       std::tuple{"def", 0.25f, false}}) {
        auto clip = std::make_shared<eng::AnimationClip>();
        clip->set_name(name);
        clip->length(seconds);
        clip->loop = loop;
        clips->anims.push_back(clip);
    }
    // A fixed seed makes the starting entry and the random time the same in each run.
    eng::Random::InitState(3);
    npc->fsmManager->SetNextFsmStateType(S::NPC_HERO_DISPLAY, true);
    Frames(1);
    auto &display = static_cast<BattleClientLib::FSMNPCHeroDisplay &>(*npc->fsmManager->CurFsmState());
    // Walk the loop from wherever it started: each entry's hold, in list order.
    std::vector<std::string> order;
    std::vector<float> holds;
    // Four entries of a list of three, so the walk passes the wrap from the last back to the first
    // wherever it starts.
    for (int i = 0; i < 4; ++i) {
        order.push_back(display.animList[std::size_t(display.curPlayAniIndex)]);
        holds.push_back(display.changeTime);
        int before = display.curPlayAniIndex;
        // 400 frames are 25 s, more than the longest random hold of 10 s; the limit only matters
        // if the loop stops advancing.
        for (int f = 0; f < 400 && display.curPlayAniIndex == before; ++f) Frames(1);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        // "std" loops, so its clip length of 1 s is ignored and the random time counts; the other
        // two hold for exactly their clip.
        float expected = order[i] == "std" ? display.randomTime : order[i] == "celebr" ? 0.5f : 0.25f;
        EXPECT_FLOAT_EQ(holds[i], expected) << order[i];
        if (i > 0) {
            auto at = std::find(display.animList.begin(), display.animList.end(), order[i - 1]);
            auto next = std::next(at) == display.animList.end() ? display.animList.begin() : std::next(at);
            EXPECT_EQ(order[i], *next) << "in list order, after the last the first";
        }
    }
}

TEST_F(PresentationTest, AnNpcWithoutADeadRowLeavesAfterAFifthOfASecond) {
    npc->baseModelName = "Nobody";
    npc->fsmManager->SetNextFsmStateType(S::NPC_HERO_LEAVE, false, eng::Value(false));
    Frames(1);
    auto &leave = static_cast<BattleClientLib::FSMNPCLeave &>(*npc->fsmManager->CurFsmState());
    EXPECT_TRUE(leave.leaveEffect.empty());
    // Four frames in all are 0.25 s, the first step past 0.2 s. The state has ended but is still
    // current, because the follow-up comes one tick later.
    Frames(3);
    EXPECT_EQ(Current(npc), S::NPC_HERO_LEAVE);
    EXPECT_TRUE(leave.isEnd) << "0.25 s > 0.2 s";

    npc->baseModelName = "Player_M_01";  // "dead": 1.2 s and effect 1000004
    // The NPC is still in the ended leave state, so the request has to allow a restart. The same
    // state object is entered again, which keeps the reference above good.
    npc->fsmManager->SetNextFsmStateType(S::NPC_HERO_LEAVE, true, eng::Value(false));
    Frames(1);
    EXPECT_EQ(leave.leaveEffect, std::vector<std::int32_t>{1000004});
    // 1.2 s of the row plus 0.2 s, less the entering frame: 1.3375 s.
    EXPECT_FLOAT_EQ(leave.effectTime, 1.4f - kFrame);
}

class CheckTest : public PresentationTest {
protected:
    eng::Handle<Recording<PCActor>> pc;
    std::vector<std::string> tips;
    void SetUp() override {
        PresentationTest::SetUp();
        pc = Make<PCActor, PlayerInfo>(1, ActorType::PC);
        pc->fsmManager->AddFsmState(S::CHECK);
        pc->fsmManager->AddFsmState(S::IDLE);
    }
};

TEST_F(CheckTest, AKickHitsAtItsDelaysReportsAndEnds) {
    // Taken from the state list, not from the current state, because the settings are checked
    // before the check is entered.
    auto &check = static_cast<BattleClientLib::FSMCheck &>(*pc->fsmManager->stateList.at(S::CHECK));
    EXPECT_EQ(check.hitDelay, (std::vector<float>{0.3f, 0.6f})) << "read once from the camp settings";
    EXPECT_FLOAT_EQ(check.sendCheckTime, 0.2f);
    EXPECT_EQ(check.hitEffectId, 1000003);
    auto clips = pc->object()->AddComponent<AnimClipPath>();
    pc->animClips = clips;
    auto kick = std::make_shared<eng::AnimationClip>();
    kick->set_name("kick");
    kick->length(1.0f);
    clips->anims.push_back(kick);
    auto camp = eng::Object::Create("Camp")->AddComponent<CampMapController>();
    // The kick finds its NPC by this id in the character registry, so it must match both the key
    // below and the NPC's own id of 50.
    camp->checkTargetId = 50;
    CharacterManager::Inst()->mNPCActorList[50] = eng::Handle<Actor>(npc);
    std::vector<float> reportedAt;
    // The listener refers to locals of this test, so it has to be removed before they go out of
    // scope.
    eng::Callback<void(const eng::Value &)> onEnd(
        [&](const eng::Value &) { reportedAt.push_back(check.elapsedTime); });
    CustomEventSystem::EventManager::AddListener("PLAYER_CHECK_ANIM_END", onEnd);
    pc->fsmManager->SetNextFsmStateType(S::CHECK, true);
    std::vector<float> hitsAt;
    float endedAt = -1;
    for (int frame = 0; frame < 24 && endedAt < 0; ++frame) {
        int before = check.hitIndex;
        Frames(1);
        // Comparing hitIndex before and after the frame gives the time of each hit as the state's
        // own clock saw it.
        if (check.hitIndex > before) hitsAt.push_back(check.elapsedTime);
        if (check.isEnd) endedAt = check.elapsedTime;
    }
    // At 0.0625 s a frame: the first frames past 0.3, 0.6 and 0.8 s, and the end at 1.0 s.
    EXPECT_EQ(hitsAt, (std::vector<float>{0.3125f, 0.625f}));
    // The report is due 0.2 s before the end of the 1 s clip, at 0.8 s, and frame 13 is the first
    // past it. Exact comparison works because 0.0625 is a power of two and adds up without
    // rounding.
    EXPECT_EQ(reportedAt, std::vector<float>{0.8125f});
    EXPECT_FLOAT_EQ(endedAt, 1.0f);
    auto npcCalls = npc->Take();
    EXPECT_EQ(std::count(npcCalls.begin(), npcCalls.end(), "play hit"), 2) << "each hit flinches the NPC";
    EXPECT_EQ(Current(npc), S::IDLE) << "the end of the check stands the NPC";
    CustomEventSystem::EventManager::RemoveListener("PLAYER_CHECK_ANIM_END", onEnd);
}

/// A number widget that notes what it shows, with the frame it showed it in.
class NotedTips : public DamageTipsNew {
public:
    // Shared by all widgets, because they are made inside the templates and the test has no chance
    // to hand each one its list. Null means nothing is noted.
    static inline std::vector<std::string> *shown = nullptr;
    void SetValue(std::int64_t value) override { Note(std::to_string(value)); }
    void SetValue(const std::string &value) override { Note(value); }

private:
    void Note(const std::string &text) {
        // The frame number comes first, then one space, then the text; Texts() and the frame
        // checks split at that first space.
        if (shown) shown->push_back(std::to_string(eng::Time::frameCount()) + " " + text);
    }
};

/// Number templates carry the noting widget.
struct TipTemplates : EffectTemplates {
    int tips = 0;
    eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
        // rfind with position 0 matches only at the start of the path. Other templates go to the
        // base and are not counted.
        if (path.rfind("UI/Widget/Battle/DamageTips/", 0) != 0)
            return EffectTemplates::InstantiateTemplate(path);
        ++tips;
        auto obj = eng::Object::Create(path);
        obj->AddComponent<NotedTips>();
        return obj;
    }
};

class DamageTest : public StatesTest {
protected:
    eng::Handle<Recording<MonsterActor>> monster;
    std::shared_ptr<TipTemplates> tipTemplates = std::make_shared<TipTemplates>();
    std::vector<std::string> shown;
    void SetUp() override {
        // Set before the base set-up, so that the noting templates are in place when it runs.
        templates = tipTemplates;
        StatesTest::SetUp();
        monster = Make<MonsterActor, MonsterInfo>(20, ActorType::Monster, "Monster_Slime_01");
        NotedTips::shown = &shown;
    }
    void TearDown() override {
        // Cleared before the base takes the scene down, so that no widget can write into a list
        // that is about to be destroyed.
        NotedTips::shown = nullptr;
        StatesTest::TearDown();
    }
    /// What was shown, without the frame numbers.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const std::string &line : shown) texts.push_back(line.substr(line.find(' ') + 1));
        return texts;
    }
};

TEST_F(DamageTest, NumbersAlternateTheirSidesAndMissesAndBlocksHaveNone) {
    using T = Engine::DamageEffectType;
    using Side = Engine::DamageAnimType;
    auto tips = monster->DamageEffect();
    for (T type : {T::NORMAL_DAMAGE, T::CRI_DAMAGE, T::MISS, T::NORMAL_DAMAGE, T::BLOCK})
        tips->AddDamageEffect(monster, 5, type, 1);
    // Damage over time waits in a queue of its own even with no delay, so all three are still
    // there.
    for (int i = 0; i < 3; ++i) tips->AddDamageEffect(monster, 1, T::BURN_DAMAGE, 0);
    std::vector<Side> sides;
    for (auto &entry : tips->damageList) sides.push_back(entry->animType);
    EXPECT_EQ(sides, (std::vector<Side>{Side::Left, Side::Right, Side::NONE, Side::Left, Side::NONE}));
    sides.clear();
    for (auto &entry : tips->otherDamageQueue) sides.push_back(entry->animType);
    EXPECT_EQ(sides, (std::vector<Side>{Side::Left, Side::Right, Side::Left})) << "their own alternation";
}

TEST_F(DamageTest, DamageOverTimeIsPacedAndTipsComeBackFromTheirPool) {
    using T = Engine::DamageEffectType;
    auto tips = monster->DamageEffect();
    tips->AddDamageEffect(monster, 10, T::NORMAL_DAMAGE, 0);
    tips->AddDamageEffect(monster, 12, T::CRI_DAMAGE, 0);
    for (int i = 0; i < 3; ++i) tips->AddDamageEffect(monster, 20 + i, T::BLEED_DAMAGE, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "12@"})) << "hits show at once";
    shown.clear();
    // One damage over time every 0.3 s: released at 0.3125, 0.625 and 0.9375 s (frames 5, 10, 15).
    Frames(16);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"#20", "#21", "#22"}));
    EXPECT_EQ(shown.front().substr(0, shown.front().find(' ')), "5");
    EXPECT_EQ(shown.back().substr(0, shown.back().find(' ')), "15");
    int made = tipTemplates->tips;
    // The first tips are back in the pool after their countdown: new ones reuse them.
    Frames(60);
    shown.clear();
    tips->AddDamageEffect(monster, 30, T::NORMAL_DAMAGE, 0.1f);
    tips->AddDamageEffect(monster, 31, T::NORMAL_DAMAGE, 0.1f);
    // Two frames are 0.125 s, so both 0.1 s delays run out in the second one. Only one normal
    // number, the 10, was shown before, so only one tip can be reused.
    Frames(2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"30", "31"})) << "both due in one step";
    EXPECT_EQ(tipTemplates->tips, made + 1) << "the first from the pool, the second new beside it";
    tips->AddDamageEffect(monster, 1, T::NONE, 0);
    EXPECT_EQ(shown.size(), 2u) << "no template, nothing shown";
}

TEST_F(DamageTest, AfterAResetTheFirstBuffShowsAtOnceAndTheNextOneEveryHalfSecond) {
    auto tips = monster->DamageEffect();
    tips->ResetBuff();
    for (int id : {1, 2, 3}) tips->AddBuffTips(monster, id, Engine::DamageEffectType::BUFF);
    EXPECT_EQ(tips->buffQueue.size(), 2u) << "the first one at once";
    // 7 frames are 0.4375 s and the eighth makes exactly 0.5 s, so reaching the interval is enough
    // to release the next one.
    Frames(7);
    EXPECT_EQ(tips->buffQueue.size(), 2u);
    Frames(1);
    EXPECT_EQ(tips->buffQueue.size(), 1u) << "at 0.5 s";
    Frames(8);
    EXPECT_TRUE(tips->buffQueue.empty());
}

class PlayerTest : public StatesTest {};

TEST_F(PlayerTest, TheEndRangeOfAClientWalkIsMeasuredSquared) {
    auto pc = Make<PCActor, PlayerInfo>(1, ActorType::PC);
    pc->viewPosition = {0, 0, 0};
    // With a range of 2 the limit is 4: 1.9 squared is 3.61 and passes, 2.1 squared is 4.41 and
    // does not. Against an unsquared 2 the first point would fail too.
    PLAYER::SetClientFindPathState(2, nullptr);
    EXPECT_TRUE(PLAYER::CheckMoveDestRange(pc, {1.9f, 0}));
    EXPECT_FALSE(PLAYER::CheckMoveDestRange(pc, {0, 2.1f}));
    // A null character is never in range, even at the target itself.
    EXPECT_FALSE(PLAYER::CheckMoveDestRange({}, {0, 0}));
    PLAYER::StopClientFindPathState();
    EXPECT_FALSE(PLAYER::IsFindPathInClient);
}

// The lookup goes from the player's record through the registry to the unit, and a failed try is
// not remembered, so each step can be checked in turn on the same record.
TEST_F(PlayerTest, ANewInstanceIdEndsTheOwnRunInPlaceAndTheRecordTakesTheUnit) {
    auto pc = Make<PCActor, PlayerInfo>(1, ActorType::PC);
    pc->fsmManager->AddFsmState(S::RUN);
    pc->fsmManager->AddFsmState(S::IDLE);
    pc->followUps = {{S::RUN, S::IDLE}};
    PLAYER::CurrentActorInfo(pc->mInfo);
    EXPECT_FALSE(PLAYER::CurrentActor()) << "not in the registry yet, and not cached";
    auto characters = CharacterManager::Inst();
    ASSERT_TRUE(characters);
    characters->mActorList[1] = eng::Handle<Actor>(pc);
    EXPECT_FALSE(PLAYER::CurrentActor()) << "registered but not built";
    pc->isCreatedActor = true;
    EXPECT_EQ(PLAYER::CurrentActor(), eng::Handle<PCActor>(pc)) << "found by the record's id";
    pc->fsmManager->SetNextFsmStateTypeImmediate(S::RUN, true);
    Message::Model::UnitInfo unit;
    unit.InstanceId(2);
    unit.Id(5);
    PLAYER::UpdatePlayer(unit);
    EXPECT_EQ(Current(pc), S::RUN);
    EXPECT_TRUE(pc->fsmManager->CurFsmState()->isEnd) << "ended in place";
    // The record takes the InstanceId (2), not the Id (5); the change from 1 is what ended the
    // run.
    EXPECT_EQ(pc->mInfo->id, 2);
    Frames(1);
    EXPECT_EQ(Current(pc), S::IDLE);
    // The record and the cached unit are global to PLAYER, so both are cleared, or later tests
    // would still see this character.
    PLAYER::CurrentActorInfo(nullptr);
    PLAYER::ClearCurActor();
    PLAYER::UpdatePlayer(unit);  // no record: nothing
}

}  // namespace
