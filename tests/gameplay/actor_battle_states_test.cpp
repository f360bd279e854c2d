// The battle states of heroes and monsters in real frames: a cast's hit moments, the end
// of a hero's cast turning into its way back, charges that last as their distance says,
// hits that morph or kill, and units waiting for damage.

#include "actors/states/fsm_hero_move.h"
#include "actors/states/fsm_hit_state.h"
#include "actors/states/fsm_skill_client.h"
#include "actors/states/fsm_wait_damage.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "battle/records/hero_info.h"
#include "battle/skill.h"
#include "battle/skill_hit_config.h"
#include "core/events/event_manager.h"
#include "gameplay/states_fixture.h"
#include "protocol/share_model.h"

namespace {

using namespace statestest;
using S = BattleClientLib::FsmStateType;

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
    void Cast(const std::shared_ptr<BattleClientLib::Skill> &skill,
              std::optional<std::vector<float>> triggers = std::nullopt) {
        hero->fsmManager->SetNextFsmStateType(S::SKILL, true, eng::Value::Box(skill));
        Frames(1);
        auto &state = static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState());
        if (triggers) {
            // The hit configuration of the sample skill, as its asset would give it.
            state.skillEffectTimeList = triggers;
            state.skillEffectCountMax = std::int32_t(triggers->size());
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
    for (int frame = 2; frame <= 14; ++frame) {
        int before = state.skillEffectCount;
        Frames(1);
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
    EXPECT_EQ(Current(hero), S::HERO_BACK) << "the pending ATTACK_IDLE was turned into HERO_BACK";
}

TEST_F(BattleStatesTest, ADeathPendingAtTheEndOfACastWinsOverTheWayBack) {
    Cast(SkillWith(0.5f));
    hero->fsmManager->SetNextFsmStateType(S::DEAD);
    Frames(1);
    EXPECT_EQ(Current(hero), S::DEAD);
}

TEST_F(BattleStatesTest, ACastWithoutASkillEndsAtOnceAndStillEndsThePetsTurn) {
    hero->mInfo->isHavePetActiveSkill = true;
    std::vector<std::string> raised;
    eng::Callback<void(const eng::Value &)> onEnd([&](const eng::Value &) { raised.push_back("end"); });
    CustomEventSystem::EventManager::AddListener("REQ_CLIENT_ACTION_END", onEnd);
    hero->fsmManager->SetNextFsmStateType(S::SKILL, true);
    Frames(1);
    EXPECT_TRUE(hero->fsmManager->CurFsmState()->isEnd);
    EXPECT_EQ(
        static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState()).skillEffectCount, 0);
    Frames(1);
    EXPECT_EQ(Current(hero), S::HERO_CHARGE)
        << "a pet's turn starts the acting unit's charge, not the way back";
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_FALSE(hero->mInfo->isHavePetActiveSkill);
    CustomEventSystem::EventManager::RemoveListener("REQ_CLIENT_ACTION_END", onEnd);
}

TEST_F(BattleStatesTest, AMeleeChargeMovesTheHeroAndLastsItsRunTimeAndATenth) {
    auto fighting = BattleClientLib::FightingManager::Inst();
    ASSERT_TRUE(fighting);
    fighting->heroChargeNearPos = {5, 0};
    hero->mPosition = {0, 0};
    hero->fsmManager->SetNextFsmStateType(S::HERO_CHARGE, true);
    Frames(1);
    auto &charge = static_cast<BattleClientLib::FSMHeroCharge &>(*hero->fsmManager->CurFsmState());
    EXPECT_FLOAT_EQ(charge.stateTime, 0.3f) << "5 units at 25 a second, and 0.1 s";
    EXPECT_EQ(hero->mInfo->dPos, (CommonUtility::Vec2{5, 0}));
    auto calls = hero->Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "move start 1"), calls.end()) << "a Charge run";
    auto info = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(hero->mInfo);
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
    Frames(4);
    EXPECT_TRUE(state.isEnd);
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
    EXPECT_FLOAT_EQ(static_cast<BattleClientLib::FSMWaitDamage &>(*hero->fsmManager->CurFsmState()).waitTime,
                    1.5f - kFrame);
    Frames(23);
    EXPECT_EQ(Current(hero), S::WAIT_DAMAGE);
    Frames(2);
    EXPECT_FALSE(hero->mInfo->isWaitingDamage);
    EXPECT_EQ(Current(hero), S::HERO_CHARGE) << "the acting hero charges once its wait ends";
}

}  // namespace
