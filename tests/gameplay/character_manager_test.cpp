// The character registry: registration by kind, the re-key of the local player, build
// queues served over frames, removal after the tick and leaving a zone.

#include <gtest/gtest.h>

#include <filesystem>

#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/registry_fixture.h"

namespace {

using registrytest::RegistryTest;

// Region takes id, kind and uid in that order: kind 1 comes back as a PCActor that uid 900 also
// finds, and kind 3 as a MonsterActor. The kind alone decides whether an object is made, so 41
// leaves neither a character nor a record.
TEST_F(RegistryTest, UnitsGiveOneCharacterOfTheirKind) {
    registry->BindActorInfo(Region(21, 1, 900));
    registry->BindActorInfo(Region(21, 1, 900));
    registry->BindActorInfo(Region(31, 3, 0));
    registry->BindActorInfo(Region(41, 4, 0));
    EXPECT_EQ(Objects(), 2) << "a unit listed twice gives one character; type 4 gives none";
    EXPECT_TRUE(dynamic_cast<PCActor *>(registry->GetActorById(21).Get()));
    EXPECT_TRUE(dynamic_cast<MonsterActor *>(registry->GetActorById(31).Get()));
    EXPECT_FALSE(registry->GetActorInfo(41));
    // Binding 21 twice must also leave one build request; a second entry would use up another
    // frame's turn for the same character.
    EXPECT_EQ(registry->queuePC, (std::deque<std::int32_t>{21}));
    EXPECT_EQ(registry->GetActorInfo(21)->cPos, CommonUtility::Vec2(3, 4));
    EXPECT_EQ(registry->GetActorByUid(900), registry->GetActorById(21));
    EXPECT_EQ(registry->GetMonsterByMonsterId(4001), registry->GetActorById(31));

    // A listed id whose character exists, and kinds without a character class, create nothing.
    auto again = std::make_shared<MonsterInfo>();
    // This is a second record object with an id already in use, so the pointer comparison further
    // down can tell which of the two the registry holds.
    again->id = 31;
    registry->AddActorInfo(again);
    auto pet = std::make_shared<ActorInfo>();
    pet->id = 51;
    pet->type = ActorType::Pet;
    registry->AddActorInfo(pet);
    auto none = std::make_shared<ActorInfo>();
    none->id = 52;
    none->type = ActorType::None;
    registry->AddActorInfo(none);
    EXPECT_EQ(Objects(), 2);
    EXPECT_NE(registry->GetActorInfo(31), again) << "the first record stays";
    EXPECT_FALSE(registry->GetActorById(51));
}

// The local player is first registered under the placeholder kLoginId and later gets its real id.
// The re-key has to keep the same character object and move each place that stores the id.
TEST_F(RegistryTest, TheLocalPlayerIsReKeyedEverywhere) {
    registry->BindPlayer(PLAYER::CurrentActorInfo());
    registry->OnEnterZone();
    eng::Handle<Actor> own = registry->GetActorById(PlayerInfo::kLoginId);
    ASSERT_TRUE(own);

    // The bind carries uid 500, the same uid that a client hero gets as its owner further down. It
    // therefore adopts the existing character and moves it from kLoginId to 42, where uid 900 in
    // the other tests gives a new one.
    registry->BindActorInfo(Region(42, 1, 500));
    EXPECT_EQ(registry->GetActorById(42), own);
    EXPECT_FALSE(registry->GetActorById(PlayerInfo::kLoginId));
    EXPECT_EQ(PLAYER::CurrentActorInfo()->id, 42);
    // The show list and the build queue hold ids, not handles. An entry left at kLoginId would
    // name a character that can no longer be looked up.
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{42}));
    EXPECT_EQ(registry->queuePC, (std::deque<std::int32_t>{42}));
    EXPECT_EQ(Objects(), 1) << "no second character";
    EXPECT_TRUE(own->IsMyActor());
}

TEST_F(RegistryTest, PlayersAreBuiltBeforeHeroesOneAFrame) {
    registry->SetWork(true);
    registry->BindActorInfo(Region(21, 1, 900));
    registry->BindActorInfo(Region(22, 1, 901));
    registry->BindActorInfo(Region(23, 2, 0));
    // Each frame serves one entry, and heroes wait while a player is queued. From two players and
    // one hero the sizes go 1 and 1, then 0 and 1, then 0 and 0.
    registry->OnProcess(0.016f);
    EXPECT_EQ(registry->queuePC.size(), 1u);
    EXPECT_EQ(registry->queueHero.size(), 1u);
    registry->OnProcess(0.016f);
    EXPECT_EQ(registry->queuePC.size(), 0u);
    EXPECT_EQ(registry->queueHero.size(), 1u);
    registry->OnProcess(0.016f);
    EXPECT_EQ(registry->queueHero.size(), 0u);

    // The login id comes to the front by rotation, not by being pulled out: 7 and 8, which stood
    // before it, go behind 9 and keep their order. A queue without the login id stays as it is.
    registry->queuePC = {7, 8, PlayerInfo::kLoginId, 9};
    registry->MoveLastToFont();
    EXPECT_EQ(registry->queuePC, (std::deque<std::int32_t>{PlayerInfo::kLoginId, 9, 7, 8}));
    registry->queuePC = {7, 8};
    registry->MoveLastToFont();
    EXPECT_EQ(registry->queuePC, (std::deque<std::int32_t>{7, 8}));
}

TEST_F(RegistryTest, RemovalWaitsForATickThatCounts) {
    registry->SetWork(true);
    registry->BindActorInfo(Region(31, 3, 0));
    // The request only marks the id; character and record stay until a frame serves the list.
    // Asking twice must not leave a second entry behind, which the empty list after the frame
    // confirms.
    registry->RemoveActorAsync(31);
    registry->RemoveActorAsync(31);
    EXPECT_TRUE(registry->IsRemoveActor(31));
    // Half of the 0.0001 s limit, so this frame must not serve the removal, while the 0.016 s one
    // after it does.
    registry->OnProcess(0.00005f);
    EXPECT_TRUE(registry->GetActorById(31)) << "a frame below 0.0001 s is skipped";
    registry->OnProcess(0.016f);
    EXPECT_FALSE(registry->GetActorById(31));
    EXPECT_FALSE(registry->GetActorInfo(31));
    EXPECT_TRUE(registry->mActorRemoveList.empty());
    // The id is no longer registered, so this request must not leave a mark waiting for whoever
    // gets the id next.
    registry->RemoveActorAsync(31);
    EXPECT_FALSE(registry->IsRemoveActor(31));
}

TEST_F(RegistryTest, LeavingAZoneForgetsEverythingOfIt) {
    registry->OnEnterZone();
    registry->BindActorInfo(Region(21, 1, 900));
    auto npc = std::make_shared<NPCInfo>(5, 0);
    registry->AddActorInfo(npc);
    // Put into the list directly, with no frame run afterwards, so the id is still pending when
    // the zone is left.
    registry->mNPCActorRemoveList.push_back(5);
    registry->queueFish.push_back(3);
    ASSERT_TRUE(registry->GetNPCActor(5));

    // The second call meets a registry that is already emptied and must change nothing more.
    registry->OnLeaveZone();
    registry->OnLeaveZone();
    EXPECT_FALSE(registry->isWork || registry->isCreateActorEnabled);
    EXPECT_TRUE(registry->mNPCActorRemoveList.empty())
        << "a stale id must not remove an NPC of the next zone";
    EXPECT_FALSE(registry->GetActorById(21));
    EXPECT_FALSE(registry->GetNPCActorInfo(5));
    // Id 21 is still queued although its character is gone, so a queued id does not prove that
    // there is a character. ClearQueue is a separate step, and it leaves the fish queue alone.
    EXPECT_EQ(registry->queuePC.size(), 1u) << "the queues stay";
    registry->ClearQueue();
    EXPECT_TRUE(registry->queuePC.empty());
    EXPECT_EQ(registry->queueFish.size(), 1u);
}

TEST_F(RegistryTest, ClientHeroesHaveNegativeIdsAndOwners) {
    // Zero means that no hero was made. It cannot be mistaken for a created one, whose id is below
    // zero.
    EXPECT_EQ(registry->CreateHeroByClient(3001, "", {0, 0}), 0);
    EXPECT_EQ(registry->CreateHeroByClient(3001, "hxy,3001,1", {0, 0}), 0) << "a guid that is not a number";
    EXPECT_EQ(Objects(), 0);

    // The uid is the number after the first letter of the guid, so "h77" gives 77, while "hxy"
    // above has none to give. The owner and the look angle are not arguments; the registry fills
    // them in.
    std::int32_t id = registry->CreateHeroByClient(3001, "h77,3001,1,1", {2, 5});
    ASSERT_LT(id, 0);
    auto hero = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(registry->GetActorInfo(id));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->uid, 77);
    EXPECT_EQ(hero->ownUid, 500);
    EXPECT_EQ(hero->lookAngle, -50);
    EXPECT_EQ(hero->cPos, CommonUtility::Vec2(2, 5));
    EXPECT_EQ(registry->GetActorById(id)->transform()->localScale(), (eng::Vec3{1.1f, 1.1f, 1.1f}));
    EXPECT_TRUE(registry->GetIsMyHeroByHeroId(id));

    // No client hero has the id 5, so the first call must leave the hero alone. The second takes
    // effect at once, without the frame that RemoveActorAsync needs.
    registry->RemoveClientHero(5);
    registry->RemoveClientHero(id);
    EXPECT_FALSE(registry->GetActorById(id));
    EXPECT_TRUE(registry->GetIsMyHeroByHeroId(id)) << "the own-hero cache lives until the zone is left";
}

TEST_F(RegistryTest, AClientPlayerLeavesAndAnNpcShowsThroughTheirStates) {
    registry->BindActorInfo(Region(21, 1, 900));
    eng::Handle<Actor> player = registry->GetActorById(21);
    ASSERT_TRUE(player);
    // The state machine comes with the build; here it is made by hand.
    player->fsmManager = std::make_shared<BattleClientLib::FsmManager>(player);
    player->fsmManager->AddFsmState(BattleClientLib::FsmStateType::PC_LEAVE);
    // Leaving is only requested here: PC_LEAVE becomes the next state and, as no frame runs, the
    // character stays registered. The state was added beforehand so that the request has one to go
    // to.
    registry->RemoveClientPlayer(21);
    EXPECT_EQ(player->fsmManager->NextStateType(), BattleClientLib::FsmStateType::PC_LEAVE);
    EXPECT_EQ(registry->GetActorById(21), player) << "registered until it is removed";
    // An unknown id has to be ignored; the test passes this point simply by returning from the
    // call.
    registry->RemoveClientPlayer(77);

    auto npc = std::make_shared<NPCInfo>();
    npc->type = ActorType::NPC;
    npc->id = 5;
    registry->AddActorInfo(npc);
    eng::Handle<NPCActor> shown = registry->GetNPCActor(5);
    ASSERT_TRUE(shown);
    shown->fsmManager = std::make_shared<BattleClientLib::FsmManager>(eng::Handle<Actor>(shown));
    shown->fsmManager->AddFsmState(BattleClientLib::FsmStateType::NPC_HERO_SHOW);
    // The NPC already exists, so the call only requests its show state. The false parameter
    // checked below travels with that request.
    registry->NpcDissolveShowNotCreate(5);
    EXPECT_EQ(shown->fsmManager->NextStateType(), BattleClientLib::FsmStateType::NPC_HERO_SHOW);
    EXPECT_FALSE(shown->fsmManager->nextStateParam.AsBool());
}

// Neither BindPlayer nor OnEnterZone runs here, so there is no local character. The call must
// report that and return instead of reaching for one.
TEST_F(RegistryTest, TheLocalPlayersTitleNeedsItsCharacter) {
    support::LogCapture log;
    registry->BindCharacter(12);
    EXPECT_TRUE(log.Contains("the local player has no character"));
}

}  // namespace
