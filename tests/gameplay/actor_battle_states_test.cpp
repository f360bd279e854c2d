// The battle states of heroes and monsters in real frames: a cast's hit moments, the end
// of a hero's cast turning into its way back, charges that last as their distance says,
// hits that morph or kill, and units waiting for damage.

#include "actors/states/fsm_hero_move.h"
#include "actors/states/fsm_hit_state.h"
#include "actors/states/fsm_skill_client.h"
#include "actors/states/fsm_wait_damage.h"
#include "battle/battle_manager.h"
#include "battle/battle_types.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "battle/records/hero_info.h"
#include "battle/skill.h"
#include "battle/skill_hit_config.h"
#include "core/events/event_manager.h"
#include "gameplay/states_fixture.h"
#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"

namespace {

using namespace statestest;
using S = BattleClientLib::FsmStateType;

// Gives the tests one hero that is also the acting unit: the hero and the unit action share the id
// 7, which the states compare when they decide whose turn ends or charges. Times are checked in
// frames of 0.0625 s, so 0.25 s is frame 4, and a state that ends in one frame is usually replaced
// in the next.
class BattleStatesTest : public StatesTest {
protected:
    eng::Handle<Recording<HeroActor>> hero;
    std::shared_ptr<BattleClientLib::BattleUnitAction> action =
        std::make_shared<BattleClientLib::BattleUnitAction>();

    void SetUp() override {
        StatesTest::SetUp();
        hero = Make<HeroActor, BattleClientLib::HeroInfo>(7, ActorType::Hero);
        for (S type : {S::IDLE, S::BORN, S::ATTACK_IDLE, S::DEAD, S::HERO_CHARGE, S::HERO_BACK, S::SKILL,
                       S::RUN, S::HIT, S::HERO_INTERVENE, S::WIN_POSE, S::CELEDR, S::WAIT_DAMAGE})
            hero->fsmManager->AddFsmState(type);
        // The state that follows when the one on the left ends by itself. Several tests expect
        // something else, such as HERO_BACK after SKILL, and so prove that the ending state
        // replaced this default.
        hero->followUps = {{S::SKILL, S::ATTACK_IDLE},
                           {S::HIT, S::ATTACK_IDLE},
                           {S::WAIT_DAMAGE, S::ATTACK_IDLE},
                           {S::HERO_BACK, S::IDLE},
                           {S::HERO_CHARGE, S::IDLE}};
        battle = Battle::BattleManager::Inst();
        ASSERT_TRUE(battle);
        action->actorId = 7;
        action->curActor = hero;
        battle->curUnitAction = action;
    }
    eng::Handle<Battle::BattleManager> battle;

    /// A skill of the sample's first skill row with the given times of its hit entries.
    std::shared_ptr<BattleClientLib::Skill> SkillWith(float endAnimTime) {
        auto model = std::make_shared<BattleClientLib::SkillModelClient>();
        model->StartAnim = "skill";
        model->EndAnim = "skill_end";
        model->EndAnimTime = endAnimTime;
        return std::make_shared<BattleClientLib::Skill>(model, 1);
    }
    // Starts the cast and runs its first frame, so a caller's own count begins at frame 2. The
    // triggers can be put in only after that frame, because the state object is set up when it is
    // entered.
    void Cast(const std::shared_ptr<BattleClientLib::Skill> &skill,
              std::optional<std::vector<float>> triggers = std::nullopt) {
        hero->fsmManager->SetNextFsmStateType(S::SKILL, true, eng::Value::Box(skill));
        Frames(1);
        // The cast is unchecked, so the frame above must really have brought the hero into SKILL.
        auto &state = static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState());
        if (triggers) {
            // The hit configuration of the sample skill, as its asset would give it.
            state.skillEffectTimeList = triggers;
            state.skillEffectCountMax = std::int32_t(triggers->size());
            // Without a hit configuration the first update has already fired one moment and
            // counted it. Unless the count goes back to 0, the first trigger of the list would be
            // passed over.
            state.skillEffectCount = 0;
            // As long as the sample's 1.2 s start clip.
            state.skillLeftTime = 1.2f;
        }
    }
};

TEST_F(BattleStatesTest, HitMomentsFireOncePerFrameInTheirOrder) {
    Cast(SkillWith(0.5f), std::vector<float>{0.2f, 0.2f, 0.6f});
    auto &state = static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState());
    std::vector<int> frameOf;
    // Starts at 2 because Cast has used up frame 1. Frame 14 is 0.875 s, past the last trigger at
    // 0.6 s and still within the 1.2 s the state was given.
    for (int frame = 2; frame <= 14; ++frame) {
        int before = state.skillEffectCount;
        Frames(1);
        // Notes a frame once however far the count rose in it. Two moments in one frame would
        // therefore leave fewer than three entries, although the count itself would still reach 3.
        if (state.skillEffectCount > before) frameOf.push_back(frame);
    }
    EXPECT_EQ(state.skillEffectCount, 3);
    // 0.2 s is reached at frame 4 (0.25 s): the second moment of 0.2 s fires one frame later.
    EXPECT_EQ(frameOf, (std::vector<int>{4, 5, 10}));
}

TEST_F(BattleStatesTest, WithoutAHitConfigurationOneMomentFiresAndAHerosCastEndsIntoItsWayBack) {
    Cast(SkillWith(0.5f));
    auto &state = static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState());
    EXPECT_EQ(state.skillEffectCount, 1) << "one moment in its first update";
    EXPECT_EQ(state.skillEffectCountMax, 0);
    // Start clip 1.2 s in the table, but the clip length is what counts: none here, so
    // the state lasts 0.2 s.
    Frames(4);
    // Cast ran one frame and the line above four, 0.3125 s together. The 0.2 s are used up by
    // frame 4, at 0.25 s, which leaves one frame for the change of state.
    EXPECT_EQ(Current(hero), S::HERO_BACK) << "the pending ATTACK_IDLE was turned into HERO_BACK";
}

TEST_F(BattleStatesTest, ADeathPendingAtTheEndOfACastWinsOverTheWayBack) {
    Cast(SkillWith(0.5f));
    hero->fsmManager->SetNextFsmStateType(S::DEAD);
    // One frame is enough: this is 0.125 s into a cast of 0.2 s, so the death does not wait for
    // the cast to run out.
    Frames(1);
    EXPECT_EQ(Current(hero), S::DEAD);
}

TEST_F(BattleStatesTest, ACastWithoutASkillEndsAtOnceAndStillEndsThePetsTurn) {
    hero->mInfo->isHavePetActiveSkill = true;
    std::vector<std::string> raised;
    // The callback writes into a local vector, so it has to be removed before the test returns;
    // the event manager outlives the test body.
    eng::Callback<void(const eng::Value &)> onEnd([&](const eng::Value &) { raised.push_back("end"); });
    CustomEventSystem::EventManager::AddListener("REQ_CLIENT_ACTION_END", onEnd);
    // No boxed skill is passed along, so the state is entered with nothing to cast. It must still
    // go through its ending, or the pet's turn would stay open.
    hero->fsmManager->SetNextFsmStateType(S::SKILL, true);
    Frames(1);
    EXPECT_TRUE(hero->fsmManager->CurFsmState()->isEnd);
    EXPECT_EQ(
        static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState()).skillEffectCount, 0);
    // The state ended in its first frame; the change to the next one comes a frame later.
    Frames(1);
    EXPECT_EQ(Current(hero), S::HERO_CHARGE)
        << "a pet's turn starts the acting unit's charge, not the way back";
    EXPECT_EQ(raised.size(), 1u);
    // The ending uses up the flag, so a later cast of the hero does not count as the pet's again.
    EXPECT_FALSE(hero->mInfo->isHavePetActiveSkill);
    CustomEventSystem::EventManager::RemoveListener("REQ_CLIENT_ACTION_END", onEnd);
}

TEST_F(BattleStatesTest, AMeleeChargeMovesTheHeroAndLastsItsRunTimeAndATenth) {
    auto fighting = BattleClientLib::FightingManager::Inst();
    ASSERT_TRUE(fighting);
    fighting->heroChargeNearPos = {5, 0};
    // The start position sets the run time: from 0 to 5 at 25 units a second is 0.2 s, and the
    // added 0.1 s makes 0.3 s.
    hero->mPosition = {0, 0};
    hero->fsmManager->SetNextFsmStateType(S::HERO_CHARGE, true);
    Frames(1);
    auto &charge = static_cast<BattleClientLib::FSMHeroCharge &>(*hero->fsmManager->CurFsmState());
    EXPECT_FLOAT_EQ(charge.stateTime, 0.3f) << "5 units at 25 a second, and 0.1 s";
    EXPECT_EQ(hero->mInfo->dPos, (CommonUtility::Vec2{5, 0}));
    auto calls = hero->Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "move start 1"), calls.end()) << "a Charge run";
    auto info = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(hero->mInfo);
    // Counts the frame already run above. The 0.3 s are not yet over at frame 4 (0.25 s) but are
    // at frame 5 (0.3125 s), and the change in frame 6 ends the loop; the limit of 20 keeps a
    // charge that hangs from blocking the test.
    int frames = 1;
    while (Current(hero) == S::HERO_CHARGE && frames < 20) Frames(1), ++frames;
    EXPECT_EQ(frames, 6) << "ended at 0.3125 s, followed by IDLE a tick later";
    EXPECT_TRUE(info->isInAttackPos);

    // A ranged hero does not move: 0.1 s charge, 0.2 s back.
    hero->mInfo->attackType = ActorAttackType::RNAGED;
    hero->fsmManager->SetNextFsmStateType(S::HERO_BACK, true);
    Frames(1);
    EXPECT_FLOAT_EQ(static_cast<BattleClientLib::FSMHeroBack &>(*hero->fsmManager->CurFsmState()).stateTime,
                    0.2f);
    calls = hero->Take();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "move start 2"), calls.end());
}

TEST_F(BattleStatesTest, ALastHitMorphsOnceAndTheHitStartsTheActorsCharge) {
    Battle::HitData hit;
    hit.hitAnimName = "hit";
    // Equal to two frames, so without the morph the hit would be over when the state is looked at
    // below. It is still HIT there because the morph's 0.25 s were added.
    hit.animTime = 0.125f;
    hero->morphOnce = true;
    hero->morphTime = 0.25f;
    battle->NetActionState(Brenic::Share::Common::Battle::NetActionState::OperationBegin);
    hero->fsmManager->SetNextFsmStateTypeImmediate(S::HIT, true, eng::Value::Box(hit), eng::Value(true));
    Frames(2);
    EXPECT_EQ(Current(hero), S::HIT);
    auto &state = static_cast<BattleClientLib::FsmHitState &>(*hero->fsmManager->CurFsmState());
    EXPECT_TRUE(state.isCheckMorph);
    EXPECT_FLOAT_EQ(state.hitTime, 0.375f) << "grew by the morph animation";
    // Six frames in all are 0.375 s, exactly the lengthened hit time. The state has ended but is
    // still the current one, which is why the next check reads the pending type.
    Frames(4);
    EXPECT_TRUE(state.isEnd);
    // HIT would normally lead to ATTACK_IDLE. HERO_CHARGE is pending instead because the battle is
    // in OperationBegin and the unit action belongs to this hero.
    EXPECT_EQ(hero->fsmManager->NextStateType(), S::HERO_CHARGE)
        << "the hit ended during the actor's operation";
    EXPECT_FALSE(hero->mInfo->isHeroMorph);
}

TEST_F(BattleStatesTest, AUnitWaitsHalfASecondForEachOtherDamageAndOneMore) {
    Message::Model::UnitBattleRefresh refresh;
    refresh.InstanceId(7);
    refresh.OtherDamages().Add();
    refresh.OtherDamages().Add();
    hero->mInfo->isWaitingDamage = true;
    hero->fsmManager->SetNextFsmStateType(
        S::WAIT_DAMAGE, true, eng::Value::Box(std::make_shared<Message::Model::UnitBattleRefresh>(refresh)));
    Frames(1);
    // Two other damages and one more make three halves of a second. The first update has already
    // taken off one frame, which leaves 1.4375 s.
    EXPECT_FLOAT_EQ(static_cast<BattleClientLib::FSMWaitDamage &>(*hero->fsmManager->CurFsmState()).waitTime,
                    1.5f - kFrame);
    // With the first frame these make 24, or 1.5 s to the dot. The state is still the current one
    // then; the two frames that follow let it end and be replaced.
    Frames(23);
    EXPECT_EQ(Current(hero), S::WAIT_DAMAGE);
    Frames(2);
    EXPECT_FALSE(hero->mInfo->isWaitingDamage);
    EXPECT_EQ(Current(hero), S::HERO_CHARGE) << "the acting hero charges once its wait ends";
}

/// A unit action that counts its begins, as the battle starts it after a charge.
class CountedAction : public BattleClientLib::BattleUnitAction {
public:
    int begun = 0;
    // Counts in place of running the action, so a test sees that the charge made the call without
    // the action's own effects mixing in.
    void BeginAction() override { ++begun; }
};

/// Counts the raises of one event while it lives.
struct Raised {
    std::string name;
    int count = 0;
    // The callback holds the address of this object, so a Raised has to stay where it was built: a
    // copy would go on counting into the first one.
    eng::Callback<void(const eng::Value &)> listener{[this](const eng::Value &) { ++count; }};
    explicit Raised(std::string event) : name(std::move(event)) {
        CustomEventSystem::EventManager::AddListener(name, listener);
    }
    ~Raised() { CustomEventSystem::EventManager::RemoveListener(name, listener); }
    // Reads and clears in one step, so the next check counts from zero and the cases of a table do
    // not add up.
    int Take() { return std::exchange(count, 0); }
};

TEST_F(BattleStatesTest, ADeathWaitsForItsDissolveThenEndsTheOwnersActionWhenTheBattleSaysSo) {
    using Net = Brenic::Share::Common::Battle::NetActionState;
    Raised actionEnd("ON_ACTOR_ACTION_END");
    auto oneCast = std::make_shared<Message::MsgCastSkillEnd>();
    oneCast->CastSkills().Add();
    // Sets the cast list and the action anew for each death, so that a case does not depend on
    // what the one before left in the battle. The 25 frames are 1.5625 s.
    auto die = [&] {
        battle->curCastSkillList = oneCast;
        battle->curUnitAction = action;
        hero->fsmManager->SetNextFsmStateType(S::DEAD, true);
        Frames(25);  // past the 1.2 s death clip
    };

    // Holds the death open after its clip has run out. Until this is false again, neither the "on
    // dead" call nor the end of the action may come.
    hero->deadDissolution = true;
    action->castSkillId = 0;
    die();
    ASSERT_EQ(Current(hero), S::DEAD);
    EXPECT_FALSE(hero->fsmManager->CurFsmState()->isEnd) << "the dissolve still runs";
    auto calls = hero->Take();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "on dead"), calls.end());
    EXPECT_EQ(actionEnd.Take(), 0);
    hero->deadDissolution = false;
    Frames(1);
    EXPECT_TRUE(hero->fsmManager->CurFsmState()->isEnd);
    calls = hero->Take();
    // Counts instead of searching, since a second "on dead" would be as wrong as none.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "on dead"), 1);
    EXPECT_EQ(actionEnd.Take(), 1);

    // Which deaths end the battle's current action.
    const struct {
        Net state;
        std::int32_t castSkillId, actorId;
        int ends;
    } cases[] = {{Net::OperationBegin, 5, 7, 1}, {Net::CastSkillEnd, 5, 7, 1},
                 {Net::None, 0, 7, 1},           {Net::None, 5, 7, 0},
                 {Net::CallMonsters, 5, 7, 0},   {Net::OperationBegin, 5, 8, 0}};
    // The rows show two conditions. The action must belong to the dead hero: actor 8 ends nothing
    // even in OperationBegin. And either the battle is in OperationBegin or CastSkillEnd, or no
    // skill is being cast: None with skill 0 ends the action, None with skill 5 does not.
    for (const auto &c : cases) {
        battle->NetActionState(c.state);
        action->castSkillId = c.castSkillId;
        action->actorId = c.actorId;
        die();
        // This alone could still be true from the death before. The count on the next line shows
        // that this death ran its own ending.
        EXPECT_TRUE(hero->fsmManager->CurFsmState()->isEnd);
        EXPECT_EQ(actionEnd.Take(), c.ends) << int(c.state) << " " << c.castSkillId << " " << c.actorId;
    }
    action->actorId = 7;
    battle->NetActionState(Net::None);
}

TEST_F(BattleStatesTest, AChargeEndsIntoTheActionAsTheVideoOrTheLiveBattleWants) {
    // Takes the place of the fixture's action for this test. It needs the id 7 as well, or the
    // hero would not be the acting unit.
    auto counted = std::make_shared<CountedAction>();
    counted->actorId = 7;
    counted->curActor = hero;
    auto fighting = BattleClientLib::FightingManager::Inst();
    ASSERT_TRUE(fighting);
    auto info = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(hero->mInfo);
    hero->mInfo->attackType = ActorAttackType::RNAGED;  // a 0.1 s charge in place
    Raised reqEnd("REQ_CLIENT_ACTION_END"), showUI("ON_SHOW_ACTION_UI");
    const struct {
        const char *what;
        // What decides a case. A charge whose end begins the action does just that, and in a video
        // the request to end the turn is then left out. Otherwise a video asks for the end if the
        // turn is the hero's own and no weapon of its is flying, while a live battle shows the
        // panel for team 0 and not for team 2.
        bool video, fly, beginsAtEnd;
        std::int32_t current, team;
        int reqEnds, uis, begins;
    } cases[] = {
        {"a video's charge ends its own turn", true, false, false, 7, 0, 1, 0, 0},
        {"a video's charge whose end begins the action", true, false, true, 7, 0, 0, 0, 1},
        {"a video's charge of another unit's turn", true, false, false, 3, 0, 0, 0, 0},
        {"a video's flying weapon", true, true, false, 7, 0, 0, 0, 0},
        {"a live own hero shows the action panel", false, false, false, 7, 0, 0, 1, 0},
        {"a live enemy hero does not", false, false, false, 7, 2, 0, 0, 0},
        {"a live charge whose end begins the action", false, false, true, 7, 2, 0, 0, 1},
    };
    for (const auto &c : cases) {
        battle->IsVideo(c.video);
        battle->SetIsWaitChargeEnd(c.beginsAtEnd);
        battle->SetCurOperationInstanceId(c.current);
        battle->curUnitAction = counted;
        fighting->flyDic.clear();
        // The value is the id of the unit whose weapon flies; 7 makes it this hero's.
        if (c.fly) fighting->flyDic[1] = 7;
        info->teamType = c.team;
        // Cleared before the charge, so the check below proves that this charge set it and not an
        // earlier case.
        info->isInAttackPos = false;
        counted->begun = 0;
        hero->fsmManager->SetNextFsmStateType(S::HERO_CHARGE, true);
        // The 0.1 s charge is over by frame 2, at 0.125 s; the other two frames leave room for the
        // change of state.
        Frames(4);
        EXPECT_NE(Current(hero), S::HERO_CHARGE) << c.what;
        EXPECT_TRUE(info->isInAttackPos) << c.what;
        EXPECT_EQ(reqEnd.Take(), c.reqEnds) << c.what;
        EXPECT_EQ(showUI.Take(), c.uis) << c.what;
        EXPECT_EQ(counted->begun, c.begins) << c.what;
        // The wish to begin the action holds for one charge and is used up by it. If it stayed
        // set, the next charge would begin an action too.
        EXPECT_FALSE(battle->IsChargeEndBeginAction()) << c.what;
    }
    fighting->flyDic.clear();
    battle->IsVideo(false);
}

TEST_F(BattleStatesTest, TheWayBackEndsByFlightMorphOrArrivalAndRunsWithoutItsLoopInDefence) {
    using BattleBuff = Brenic::Share::Common::Battle::BuffType;
    auto fighting = BattleClientLib::FightingManager::Inst();
    ASSERT_TRUE(fighting);
    auto info = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(hero->mInfo);
    Raised reqEnd("REQ_CLIENT_ACTION_END");
    hero->mPosition = {5, 0};
    // Puts back what an earlier way back has changed: the attack place and the action's end mark.
    // Without this the later checks could pass on old values. Taking the recorded calls first
    // leaves just those of the new state for the test to search.
    auto back = [&] {
        info->isInAttackPos = true;
        action->isEndAction = false;
        battle->curUnitAction = action;
        hero->Take();
        hero->fsmManager->SetNextFsmStateType(S::HERO_BACK, true);
        Frames(1);
    };

    // A flying weapon leaves the field at once and ends its own turn.
    fighting->flyDic[1] = 7;
    back();
    auto calls = hero->Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "inactive"), calls.end());
    Frames(1);
    EXPECT_NE(Current(hero), S::HERO_BACK);
    EXPECT_EQ(reqEnd.Take(), 1);
    EXPECT_TRUE(action->IsEnd()) << "the battle's action ends with the way back";
    EXPECT_FALSE(info->isInAttackPos);
    // The flight has to be gone before the morph is tried, or the way back could end for the wrong
    // reason.
    fighting->flyDic.clear();

    // A morphed hero stays where it is and stays in its attack place.
    info->isHeroMorph = true;
    back();
    Frames(1);
    EXPECT_NE(Current(hero), S::HERO_BACK);
    EXPECT_TRUE(info->isInAttackPos);
    EXPECT_TRUE(action->IsEnd());
    // Tells the morph from the flight: both end the action, but the flight also raises the
    // request. The earlier Take has cleared the count, so 0 stands for this way back alone.
    EXPECT_EQ(reqEnd.Take(), 0);
    info->isHeroMorph = false;

    // A melee hero runs back to its slot with the loop, and without it in defence.
    for (bool defending : {false, true}) {
        if (defending) hero->buffTypeDict[BattleBuff::Defense] = 1;
        // The run before has moved the hero, so it is put five units out again; from its slot
        // there would be no distance left to time.
        hero->mPosition = {5, 0};
        back();
        auto &state = static_cast<BattleClientLib::FSMHeroBack &>(*hero->fsmManager->CurFsmState());
        EXPECT_GT(state.stateTime, 0) << defending;
        calls = hero->Take();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "move start 2"), calls.end()) << "a Back run";
        // Compares two truths: the loop was played, and the hero is not defending. One line thus
        // demands the loop in the first round and forbids it in the second.
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "play back_loop") != calls.end(), !defending)
            << defending;
        int frames = 0;
        while (Current(hero) == S::HERO_BACK && frames < 40) Frames(1), ++frames;
        EXPECT_FALSE(info->isInAttackPos) << defending;
        EXPECT_TRUE(action->IsEnd()) << defending;
    }
    hero->buffTypeDict.clear();
}

}  // namespace
