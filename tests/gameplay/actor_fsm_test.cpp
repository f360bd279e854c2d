// The per-character state machine: the request rules, the switch with its redirects, and
// states entering and leaving in order in real frames.

#include "actors/states/fsm_idle_state.h"
#include "gameplay/states_fixture.h"

namespace {

using namespace statestest;
using BattleClientLib::FsmStateType;
using S = FsmStateType;

// One hero with a fixed set of registered states. A request for a state outside this set is
// refused, which the request table relies on.
class FsmTest : public StatesTest {
protected:
    eng::Handle<Recording<HeroActor>> hero;
    void SetUp() override {
        StatesTest::SetUp();
        hero = Make<HeroActor, BattleClientLib::HeroInfo>(7, ActorType::Hero);
        for (S type : {S::IDLE, S::BORN, S::ATTACK_IDLE, S::DEAD, S::HERO_CHARGE, S::HERO_BACK, S::SKILL,
                       S::RUN, S::HIT, S::HERO_INTERVENE, S::WIN_POSE, S::CELEDR, S::WAIT_DAMAGE})
            hero->fsmManager->AddFsmState(type);
    }
    BattleClientLib::FsmManager &Fsm() { return *hero->fsmManager; }
};

// Each row sets the pending state directly, past the request rules, so no row depends on the one
// before. A request of lower priority than the pending one is refused and leaves it in place; an
// equal or higher one replaces it.
TEST_F(FsmTest, RequestsPassByPriorityAndKeepTheFirstParameters) {
    struct Case {
        S pending;
        S request;
        bool accepted;
        S pendingAfter;
    };
    const Case cases[] = {
        {S::SKILL, S::RUN, false, S::SKILL},    // 100 below a pending 200
        {S::SKILL, S::DEAD, true, S::DEAD},     // 999 replaces it
        {S::RUN, S::IDLE, true, S::IDLE},       // equal priority replaces
        {S::BASE, S::CHASE, false, S::BASE},    // no state object
        {S::BASE, S::COLLECT, false, S::BASE},  // not registered for a hero
    };
    for (const Case &c : cases) {
        Fsm().nextStateType = c.pending;
        EXPECT_EQ(Fsm().SetNextFsmStateType(c.request, true), c.accepted) << int(c.request);
        EXPECT_EQ(Fsm().nextStateType, c.pendingAfter) << int(c.request);
    }
    Fsm().nextStateType = S::BASE;
    EXPECT_TRUE(Fsm().SetNextFsmStateType(S::RUN, true, eng::Value(1)));
    // Asking again for the pending state is accepted and returns true, yet the parameter stays
    // that of the first request.
    EXPECT_TRUE(Fsm().SetNextFsmStateType(S::RUN, true, eng::Value(2)));
    EXPECT_EQ(Fsm().nextStateParam.AsInt(), 1) << "the second request's parameters are dropped";
}

TEST_F(FsmTest, ASameStateRestartsOnlyWhenAskedAndADeadCharacterRefusesAll) {
    Fsm().SetNextFsmStateTypeImmediate(S::CELEDR);
    ASSERT_EQ(Current(hero), S::CELEDR);
    EXPECT_FALSE(Fsm().SetNextFsmStateType(S::CELEDR, false));
    // Empties the record of calls, so that the next Take shows only what the restart did.
    hero->Take();
    Fsm().SetNextFsmStateTypeImmediate(S::CELEDR, true);
    EXPECT_EQ(hero->Take(), std::vector<std::string>({"play celebr"})) << "started again in place";

    Fsm().SetNextFsmStateTypeImmediate(S::DEAD);
    ASSERT_EQ(Current(hero), S::DEAD);
    hero->mInfo->hp = 0;
    EXPECT_FALSE(Fsm().SetNextFsmStateType(S::DEAD, true));
    EXPECT_FALSE(Fsm().SetNextFsmStateType(S::BORN, true));
    // Only the hp changes while the state stays DEAD, so it is the hp that decides the refusal:
    // the BORN request refused at 0 passes at 1.
    hero->mInfo->hp = 1;
    EXPECT_TRUE(Fsm().SetNextFsmStateType(S::BORN, true));
}

TEST_F(FsmTest, ARefusedImmediateRequestStillSwitchesToWhatWasPending) {
    Fsm().SetNextFsmStateType(S::DEAD, true);
    // RUN (100) loses against the pending DEAD (999), but the immediate call still performs the
    // switch and leaves BASE, meaning nothing pending.
    Fsm().SetNextFsmStateTypeImmediate(S::RUN, true);
    EXPECT_EQ(Current(hero), S::DEAD);
    EXPECT_EQ(Fsm().NextStateType(), S::BASE);
    Fsm().SetNextFsmStateTypeImmediate(S::IDLE);
    EXPECT_EQ(Current(hero), S::IDLE) << "nothing pending: the request itself";
}

TEST_F(FsmTest, AnIdleEndsInItsFirstTickAndResetsTransitionOnlyOnALongTick) {
    hero->fsmManager->SetNextFsmStateType(S::IDLE);
    Frames(1);
    // The cast holds only because the frame above made IDLE the current state. The reference is
    // used again after the restart, since the manager keeps its state objects.
    auto &idle = static_cast<BattleClientLib::FsmIdleState &>(*hero->fsmManager->CurFsmState());
    EXPECT_TRUE(idle.isEnd);
    EXPECT_TRUE(idle.isResetTransition) << "a short tick keeps NoTransition";
    Frames(3);
    EXPECT_EQ(Current(hero), S::IDLE) << "no follow-up for an ended idle";
    hero->fsmManager->SetNextFsmStateType(S::CELEDR);
    hero->fsmManager->SetNextFsmStateType(S::IDLE, true);
    // Ticked by hand because a frame is only 0.0625 s, which leaves the flag set; 0.15 s is long
    // enough to clear it.
    hero->Tick(0.15f);
    EXPECT_FALSE(idle.isResetTransition);
}

TEST_F(FsmTest, TheKindsFollowUpTakesOverInTheTickAfterAStateEnds) {
    hero->followUps = {{S::WIN_POSE, S::IDLE}, {S::BORN, S::IDLE}};
    hero->fsmManager->SetNextFsmStateType(S::WIN_POSE);
    Frames(1);
    ASSERT_EQ(Current(hero), S::WIN_POSE);
    // No clip: 0.2 s, the delayed "celebr" start, then the end.
    int frames = 1;
    while (!hero->fsmManager->CurFsmState()->isEnd && frames < 20) Frames(1), ++frames;
    // Three frames give 0.1875 s, still under 0.2 s, and the fourth gives 0.25 s. The limit of 20
    // keeps the loop from hanging if the state never ends.
    EXPECT_EQ(frames, 4) << "0.2 s at 0.0625 s a frame";
    EXPECT_EQ(Current(hero), S::WIN_POSE);
    Frames(1);
    EXPECT_EQ(Current(hero), S::IDLE);
    auto calls = hero->Take();
    // Counted instead of compared as a whole list, since other calls may be recorded over these
    // frames.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "born start"), 1) << "the win pose's animation started";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "born end"), 0) << "the win pose has no end action";
}

}  // namespace
