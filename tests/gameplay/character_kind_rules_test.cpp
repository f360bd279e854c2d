// What the character kinds share through one helper each: the state choice (which states a
// kind leaves alone, which it follows with idle or attack idle once they have ended, and
// which it logs as not supported) and the show or hide of the model root with its shadow.

#include <optional>

#include "actors/kinds/fish_actor.h"
#include "actors/kinds/npc_actor.h"
#include "actors/shading/actor_shader_manager.h"
#include "battle/records/hero_info.h"
#include "gameplay/states_fixture.h"

namespace {

using namespace statestest;
using S = BattleClientLib::FsmStateType;

/// One current state of a kind and what its choice makes of it.
struct Case {
    S current;
    bool ended;
    /// The requested next state; BASE when nothing is requested.
    S requested;
    bool logged = false;
};

class KindRulesTest : public StatesTest {
protected:
    /// Runs the kind's own machine set-up, then its choice once for every case.
    template <class Kind, class Info = ActorInfo>
    void Check(ActorType type, const char *className, std::initializer_list<Case> cases) {
        auto actor = Make<Kind, Info>(11, type);
        actor->InitFSM();
        auto &fsm = *actor->fsmManager;
        for (const Case &c : cases) {
            auto state = std::make_shared<BattleClientLib::FsmBaseState>(eng::Handle<Actor>(actor));
            state->fsmStateType = c.current;
            state->isEnd = c.ended;
            fsm.curFsmState = state;
            fsm.nextStateType = S::BASE;
            support::LogCapture log;
            actor->FsmAIUpdate();
            EXPECT_EQ(fsm.NextStateType(), c.requested)
                << className << " in " << int(c.current) << (c.ended ? " (ended)" : "");
            EXPECT_EQ(log.Contains(std::string(className) + ".FsmAIUpdate"), c.logged)
                << className << " in " << int(c.current);
            if (c.logged) {
                EXPECT_TRUE(log.Contains(std::to_string(int(c.current)) + " not supported"));
            }
        }
    }
};

TEST_F(KindRulesTest, HeroesAndMonstersGoBackToAttackIdleAfterBattleStates) {
    Check<HeroActor, BattleClientLib::HeroInfo>(ActorType::Hero, "HeroActorFSM",
                                                {{S::CELEDR, true, S::BASE},
                                                 {S::HERO_BACK, false, S::BASE},
                                                 {S::HERO_BACK, true, S::IDLE},
                                                 {S::HIT, true, S::ATTACK_IDLE},
                                                 {S::CHASE, true, S::BASE, true}});
    Check<MonsterActor>(ActorType::Monster, "MonsterActorFSM",
                        {{S::ATTACK_IDLE, true, S::BASE},
                         {S::CHASE, true, S::IDLE},
                         {S::MONSTER_BORN, true, S::ATTACK_IDLE},
                         {S::HERO_BACK, true, S::BASE, true}});
}

TEST_F(KindRulesTest, ZoneKindsGoBackToIdleAfterTheirOwnStates) {
    Check<PCActor>(ActorType::PC, "PCActorFSM",
                   {{S::DEAD, true, S::BASE},
                    {S::PC_FISHING, false, S::BASE},
                    {S::PC_FISHING, true, S::IDLE},
                    {S::HIT, true, S::BASE, true}});
    Check<NPCActor, NPCInfo>(
        ActorType::NPC, "NPCActor",
        {{S::IDLE, true, S::BASE}, {S::NPC_HERO_SHOW, true, S::IDLE}, {S::DEAD, true, S::BASE, true}});
    // A fish's plain run is not among its own states.
    Check<FishActor, FishInfo>(ActorType::Fish, "FishActor",
                               {{S::FISH_LEAVE, true, S::IDLE}, {S::RUN, true, S::BASE, true}});
}

/// Hides and shows a kind's model root as the shown-player limit allows.
template <class Kind>
void CheckModelRoot(const char *kind) {
    auto owner = eng::Object::Create(kind);
    auto actor = owner->AddComponent<Kind>();
    actor->mObject = eng::Object::Create("Model", owner);
    actor->sm = owner->AddComponent<ActorShaderManager>();
    actor->SetActorObjectActive(false);
    EXPECT_FALSE(actor->mObject->activeSelf()) << kind;
    EXPECT_FALSE(actor->sm->isNoShadow) << kind;
    actor->SetActorObjectActive(true);
    EXPECT_TRUE(actor->mObject->activeSelf()) << kind;
    EXPECT_TRUE(actor->sm->isNoShadow) << kind << ": the shading follows the root";
    actor->sm->isNoShadow = false;
    actor->SetActorObjectActive(true);
    EXPECT_FALSE(actor->sm->isNoShadow) << kind << ": a root already shown is left alone";
    actor->SetActorObjectActive(false);
    actor->IsActorHideByLimit = true;
    actor->SetActorObjectActive(true);
    EXPECT_FALSE(actor->mObject->activeSelf()) << kind << ": the limit keeps it hidden";
}

TEST_F(KindRulesTest, PlayersAndHeroesShowTheirModelRootOnlyOutsideTheShownPlayerLimit) {
    CheckModelRoot<PCActor>("PC");
    CheckModelRoot<HeroActor>("Hero");
}

}  // namespace
