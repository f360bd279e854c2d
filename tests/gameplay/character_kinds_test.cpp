// What the character kinds add: NPC and goods visibility by distance, task and gate
// conditions, the gate check, the local player's sent points and map modes, monster
// deaths held by play-back, the sides of heroes and monsters, hit bounds and clip lookup.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/kinds/bind_animation.h"
#include "actors/kinds/hit_bounds.h"
#include "actors/kinds/kind_support.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "actors/states/fsm_collect_client.h"
#include "core/events/event_manager.h"
#include "core/texts/text.h"
#include "engine/animation/animation_clip.h"
#include "engine/assets/resources.h"
#include "engine/core/callback.h"
#include "engine/io/files.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/space/nav_mesh.h"
#include "gameplay/registry_fixture.h"

namespace {

using BattleClientLib::FsmStateType;
using registrytest::ZoneTest;

// Adds the bound local player and a record of floating tips to the zone fixture. The tests move
// the player or change records, call the check under test directly and read back what it decided.
class KindsTest : public ZoneTest {
protected:
    eng::Handle<PCActor> own;
    std::vector<std::string> tips;

    void SetUp() override {
        ZoneTest::SetUp();
        // The player has to be bound first, because that is what puts an actor under the login id
        // for the lookup on the next line.
        registry->BindPlayer(PLAYER::CurrentActorInfo());
        own = registry->GetActorById(PlayerInfo::kLoginId).As<PCActor>();
        ASSERT_TRUE(own);
        auto &tables = DataProperty::DataListManager::Inst();
        // The tip texts come from this table. BindTable follows the parse so that the gate test
        // can compare a tip with its final wording.
        ASSERT_TRUE(
            tables.Parse((support::SourceDir() / "sample/content/tables/String_Floating.xml").string(), ""));
        TEXT::BindTable();
        CustomEventSystem::EventManager::AddListener("FLOATING_TIPS", TipListener());
    }
    // The listener points at this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override {
        CustomEventSystem::EventManager::RemoveListener("FLOATING_TIPS", TipListener());
        ZoneTest::TearDown();
    }
    // Builds a new callback on every call. The removal works because it is made from the same
    // object and method as the one that was added.
    eng::Callback<void(const eng::Value &)> TipListener() {
        return eng::Callback<void(const eng::Value &)>::Method(this, &KindsTest::Tip);
    }
    void Tip(const eng::Value &text) { tips.push_back(text.AsText()); }
    // Moves the transform only. The record's cPos and the actor's mPosition stay as they are, so
    // tests of code that reads those set them directly.
    void StandAt(float x, float z) { own->transform()->position({x, 0, z}); }
    eng::Handle<NPCActor> Npc(std::int32_t id) { return registry->GetNPCActor(id); }
};

TEST_F(KindsTest, NpcsShowWithinThirtyFiveUnitsAndByTheirTasks) {
    registry->EnterZoneInitNPC();
    eng::Handle<NPCActor> elder = Npc(1);  // at (8, 6)
    ASSERT_TRUE(elder);
    // The player stays on the elder's z of 6, so the distance is the plain difference in x: 34 and
    // 24 are inside the limit and 36 is outside. The last case returns to 0 and shows that a
    // hidden NPC comes back.
    const struct {
        float x;
        bool shown;
    } cases[] = {{8 + 34, true}, {8 + 24, true}, {8 + 36, false}, {8, true}};
    for (const auto &c : cases) {
        StandAt(c.x, 6);
        elder->CheckVisible();
        // Not built yet: the wish waits in the record for the build.
        EXPECT_EQ(elder->mInfo->isVisable, c.shown) << c.x;
    }

    // A task NPC is hidden next to the player while its task is not current.
    registry->CheckNPCTask("112");
    eng::Handle<NPCActor> guide = Npc(2);  // at (14, 6)
    ASSERT_TRUE(guide);
    // The player stands on the guide's own spot, which rules distance out as the reason for
    // hiding. Task 5 alone does not match; "5,112" does, since the ids are a comma-separated list.
    StandAt(14, 6);
    registry->CheckNPCTask("5");
    guide->CheckVisible();
    EXPECT_FALSE(guide->mInfo->isVisable);
    registry->CheckNPCTask("5,112");
    guide->CheckVisible();
    EXPECT_TRUE(guide->mInfo->isVisable);

    // The elder hides during its hide tasks.
    StandAt(8, 6);
    // The player is at the elder's position, so task 15 is the only reason left for it to hide.
    registry->CheckNPCTask("15");
    elder->CheckVisible();
    EXPECT_FALSE(elder->mInfo->isVisable);
}

TEST_F(KindsTest, AGateShowsOnceItsSceneTaskLimitIsPassed) {
    registry->EnterZoneInitNPC();
    // Gate 7 leads to scene 1003, which has no row: its visibility does not change.
    auto far = std::make_shared<NPCInfo>(7, 2);
    far->npcType = NPCType::TransferDoor;
    far->cPos = {20, 10};
    registry->AddActorInfo(far);
    eng::Handle<NPCActor> gate = Npc(7);
    ASSERT_TRUE(gate);
    StandAt(20, 10);
    // Set by hand before the check, so that a check that leaves the value alone can be told from
    // one that hides the gate.
    gate->mInfo->isVisable = true;
    gate->CheckVisible();
    EXPECT_TRUE(gate->mInfo->isVisable) << "without the target scene's row nothing changes";

    // Scene 1001's limit is task 0: a gate leading there shows once the main task is past 0.
    auto back = std::make_shared<NPCInfo>(5, 2);
    back->npcType = NPCType::TransferDoor;
    back->cPos = {20, 10};
    registry->AddActorInfo(back);
    // The main task must be greater than the limit: with a limit of 0, task 0 keeps the gate
    // hidden and task 1 shows it. The player is on the gate's spot throughout, so distance plays
    // no part.
    PLAYER::mainTaskId = 0;
    Npc(5)->CheckVisible();
    EXPECT_FALSE(back->isVisable) << "a limit equal to the main task keeps the gate hidden";
    PLAYER::mainTaskId = 1;
    Npc(5)->CheckVisible();
    EXPECT_TRUE(back->isVisable);
}

// The first check inside the area only notes the entry and the second one acts on it. After an
// answer the gate stays quiet until the player has left, so a stay gives at most one tip.
TEST_F(KindsTest, TheGateAnswersOnTheSecondCheckInsideAndOncePerStay) {
    registry->EnterZoneInitNPC();
    eng::Handle<NPCActor> gate = Npc(5);
    ASSERT_FALSE(gate) << "gate 5 stands in another scene";
    // Gate 5 leads to scene 1001, whose level limit is 1.
    auto info = std::make_shared<NPCInfo>(5, 2);
    info->npcType = NPCType::TransferDoor;
    registry->AddActorInfo(info);
    gate = Npc(5);
    // The collider is what tells inside from outside. The player at (20, 10) stands at the gate
    // itself, and (40, 40) is far outside.
    auto box = gate->transform()->Find("collider")->object()->AddComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    gate->transform()->position({20, 0, 10});
    StandAt(20, 10);
    // Task 1 is past the scene's limit of 0, which leaves the player's level as the only condition
    // not met.
    PLAYER::mainTaskId = 1;

    gate->TransferDoorDetection();
    EXPECT_TRUE(gate->isInTransforArea);
    EXPECT_TRUE(tips.empty()) << "the player must still be inside at the next check";
    gate->TransferDoorDetection();
    ASSERT_EQ(tips.size(), 1u) << "level 0 is below the limit";
    EXPECT_EQ(tips[0], "需要达到1级才能前往");
    EXPECT_EQ(PLAYER::tempLookAngle, 270);
    gate->TransferDoorDetection();
    EXPECT_EQ(tips.size(), 1u) << "no second tip during one stay";

    // Leaving clears isInTransforArea and leaves isCheckTransfor set, so the next stay again needs
    // two checks before the gate acts.
    StandAt(40, 40);
    gate->TransferDoorDetection();
    EXPECT_TRUE(gate->isCheckTransfor);
    EXPECT_FALSE(gate->isInTransforArea);

    // Level met and task limit passed: the player transfers instead of a tip.
    own->mInfo->level = 5;
    StandAt(20, 10);
    gate->TransferDoorDetection();
    // The second check inside performs the transfer. It clears both flags, and the tip count stays
    // at one.
    gate->TransferDoorDetection();
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_FALSE(gate->isCheckTransfor);
    EXPECT_FALSE(gate->isInTransforArea);
}

// Two conditions must hold for the goods to show: the task's wish and the distance. The player
// stands at (12, 4) first, so that the task alone decides.
TEST_F(KindsTest, GoodsHiddenByTheirTaskStayHiddenAtAnyDistance) {
    registry->RefreshGoodsTask(1, 5, false, true);
    auto goods = registry->GetGoodsActor(1).As<GoodsActor>();
    ASSERT_TRUE(goods);
    StandAt(12, 4);
    goods->CheckVisible();
    EXPECT_FALSE(goods->mInfo->isVisable);
    registry->SetGoodsTaskActive(1, true);
    goods->CheckVisible();
    EXPECT_TRUE(goods->mInfo->isVisable);
    // At 36 units the distance rule hides the goods although their task is active.
    StandAt(12 + 36, 4);
    goods->CheckVisible();
    EXPECT_FALSE(goods->mInfo->isVisable);

    // The build ends with the task's wish, not with the record's earlier one.
    registry->SetGoodsTaskActive(1, false);
    // Sets the record against the task on purpose: the record says visible and the task says
    // hidden, and the built object has to follow the task.
    goods->mInfo->isVisable = true;
    goods->BuildActor();
    EXPECT_TRUE(goods->isCreatedActor);
    EXPECT_FALSE(goods->object()->activeSelf());
    // Once the goods are built, a change of the task reaches the object at once. No CheckVisible
    // is needed, and the player still stands 36 units away.
    registry->SetGoodsTaskActive(1, true);
    EXPECT_TRUE(goods->object()->activeSelf());
}

TEST_F(KindsTest, AGoodsModelTakesItsShadingLikeEveryModel) {
    // The model has to be on disk and the resources scanned again before BuildActor, since the
    // folder is created only now and was not there for an earlier scan.
    const std::filesystem::path folder = package / "resources/Character/Goods/Goods_Herb_01";
    std::filesystem::create_directories(folder);
    eng::WriteFileAtomically(folder / "Goods_Herb_01.prefab",
                             R"({"objects": [{"name": "Herb", "children": [{"name": "Goods_Herb_01"}]}]})");
    eng::Resources::Rescan();
    registry->RefreshGoodsTask(1, 5, true, true);
    auto goods = registry->GetGoodsActor(1).As<GoodsActor>();
    ASSERT_TRUE(goods);
    goods->BuildActor();
    ASSERT_TRUE(goods->mObject);
    ASSERT_TRUE(ActorKinds::IsLive(goods->sm)) << "the shading is set up";
    EXPECT_TRUE(goods->sm->isNoShadow) << "the model row casts no shadow";
}

TEST_F(KindsTest, TheLocalPlayerRemembersItsLastTwentySentPoints) {
    // Saves the points (0, 1) to (20, 1), which is one more than the list holds. The oldest is
    // pushed out, so x = 0 no longer matches while 1 and 20 still do.
    for (int i = 0; i < 21; ++i) own->SaveSyncPath(float(i), 1);
    EXPECT_FALSE(own->IsSentPoint(0, 1)) << "the 21st-oldest point no longer matches";
    EXPECT_TRUE(own->IsSentPoint(1, 1));
    EXPECT_TRUE(own->IsSentPoint(20, 1));
    EXPECT_FALSE(own->IsSentPoint(20, 1.0001f)) << "an exact match only";
    own->ClearSyncPath();
    EXPECT_FALSE(own->IsSentPoint(20, 1));

    // Map modes keep the report off while they last and save the position to return to.
    own->mInfo->cPos = {3, 4};
    own->SetCampMapPlayer();
    EXPECT_FALSE(own->IsSendMovePoint());
    own->mInfo->cPos = {9, 9};
    own->SetCampMapPlayer();
    EXPECT_EQ(own->savePosInZoneMap, CommonUtility::Vec2(3, 4)) << "a second call keeps the first position";
    // A plot keeps a position of its own: it saves (9, 9) on entry and puts it back on leaving,
    // while the zone position (3, 4) stays saved for the outer mode.
    own->EnterPlot();
    own->mInfo->cPos = {1, 1};
    own->LeavePlot();
    EXPECT_EQ(own->mInfo->cPos, CommonUtility::Vec2(9, 9));
    EXPECT_FALSE(own->IsSendMovePoint()) << "leaving a plot inside the camp map keeps the report off";
    // Added and switched on by hand, so that the checks below can see the mode changes switch it
    // off.
    own->agent = own->object()->AddComponent<eng::NavMeshAgent>();
    own->agent->enabled(true);
    own->SetZoneMapPlayer();
    EXPECT_TRUE(own->IsSendMovePoint());
    EXPECT_EQ(own->mInfo->cPos, CommonUtility::Vec2(3, 4));
    EXPECT_FALSE(own->agent->enabled()) << "the zone walks without the navigation mesh";
    // The same path through the tavern: leaving switches the agent off, and the return to the zone
    // restores the position held on entry, (3, 4).
    own->SetTavernMapPlayer();
    own->agent->enabled(true);
    own->LeaveTavernMapPlayer();
    EXPECT_FALSE(own->agent->enabled());
    own->SetZoneMapPlayer();
    EXPECT_EQ(own->mInfo->cPos, CommonUtility::Vec2(3, 4));

    // Following an actor also stops the position report. The reset lets it run again and sets the
    // target to -1, which stands for nobody.
    own->UpdateFollowState(true, 77);
    EXPECT_FALSE(own->IsSendMovePoint());
    own->ResetFollowState();
    EXPECT_TRUE(own->IsSendMovePoint());
    EXPECT_EQ(own->followTarget, -1);
}

TEST_F(KindsTest, MonsterDeathsWaitForPlayBackAndSidesAreByKind) {
    // The second argument decides the kind here: 3 gives a monster and 2 a hero, as the casts
    // below confirm.
    registry->BindActorInfo(Region(31, 3, 0));
    registry->BindActorInfo(Region(41, 2, 0));
    auto monster = registry->GetActorById(31).As<MonsterActor>();
    auto hero = registry->GetActorById(41).As<HeroActor>();
    ASSERT_TRUE(monster && hero);
    // Creates the state machine whose requests are read below. BASE as the next state means that
    // nothing has been requested.
    monster->InitFSM();
    monster->mInfo->hp = 0;
    // While the delay is set, Dead() requests no state. Releasing it looks at the hit points at
    // that moment: with 1 left nothing happens, with 0 the DEAD state is requested.
    monster->SetDelayDead(true);
    monster->Dead();
    EXPECT_EQ(monster->fsmManager->nextStateType, FsmStateType::BASE) << "held";
    monster->mInfo->hp = 1;
    monster->SetDelayDead(false);
    EXPECT_EQ(monster->fsmManager->nextStateType, FsmStateType::BASE) << "alive: released without dying";
    monster->SetDelayDead(true);
    monster->mInfo->hp = 0;
    monster->SetDelayDead(false);
    EXPECT_EQ(monster->fsmManager->nextStateType, FsmStateType::DEAD);

    EXPECT_TRUE(hero->IsEnemy(monster));
    EXPECT_FALSE(hero->IsAlly(monster));
    EXPECT_TRUE(monster->IsEnemy(hero));
    // The handle looked up is the hero itself, so an actor counts as its own ally.
    EXPECT_TRUE(hero->IsAlly(registry->GetActorById(41)));
    EXPECT_EQ(monster->GetMonsterSizeType(), 1);
    EXPECT_EQ(hero->GetMonsterSizeType(), -1);
    EXPECT_FALSE(monster->IsShowTitle()) << "monster 4001's client row leaves IsShowTitle empty";
    // No client row has this id, which puts the lookup on its fallback: the title shows by
    // default, whereas an empty cell in an existing row hides it.
    monster->mInfo->baseId = 9999;
    EXPECT_TRUE(monster->IsShowTitle()) << "without a client row the title shows";
    EXPECT_FALSE(monster->IsBoss()) << "no rule row yet";
}

TEST_F(KindsTest, AHeroWithAnActivePetSkillHitsUnderItsPetsBoundName) {
    registry->BindActorInfo(Region(41, 2, 0));
    auto hero = registry->GetActorById(41).As<HeroActor>();
    ASSERT_TRUE(hero);
    // Hides the fixture's player handle of the same name; within this test it is the hero's own
    // hit name.
    const std::string own = hero->GetSkillHitName();
    hero->mPetObject = eng::Object::Create("Pet_Cat_01", hero->object());
    EXPECT_EQ(hero->GetSkillHitName(), own) << "without an active pet skill the hero's own name";
    // The pet object alone changes nothing. Only with this flag does the pet's name replace the
    // hero's.
    hero->mInfo->isHavePetActiveSkill = true;
    EXPECT_EQ(hero->GetSkillHitName(), "Pet_Cat_01") << "a pet without bound names goes by its object";
    auto bind = hero->mPetObject->AddComponent<BindAnimation>();
    bind->baseSkillHitName = "CatHit";
    bind->baseAudioName = "";
    EXPECT_EQ(hero->GetSkillHitName(), "CatHit");
    EXPECT_EQ(hero->GetAudioModelNmae(), "Pet_Cat_01") << "an empty sound name falls back to the object";
    bind->baseSkillHitName = "";
    EXPECT_EQ(hero->GetSkillHitName(), "") << "a bound hit name stands even when empty";
}

TEST(HitBounds, BoxesSitRoundTheColliderAndRaysMeetTheirPlanes) {
    auto root = eng::Object::Create("Bounds");
    auto bounds = root->AddComponent<HitBounds>();
    // The order matters, because the bounds are addressed by index: 0 is left, 1 right, 2 front
    // and 3 back.
    for (const char *name : {"Left", "Right", "Front", "Back"})
        bounds->boundObjs.push_back(eng::Object::Create(name, root)->AddComponent<eng::BoxCollider>());
    auto collider = eng::Object::Create("Collider")->AddComponent<eng::BoxCollider>();
    collider->center = {0, 1, 0};
    collider->size = {2, 2, 4};
    // Each box is moved out by half the collider's size on its axis: left to 0 - 2 / 2 = -1 in x,
    // front to 4 / 2 = 2 in z. Across that axis it is 0.1 thick. The collider's height offset goes
    // into the box's own centre, so the local position keeps y = 0.
    bounds->InitBounds(collider);
    EXPECT_EQ(bounds->boundObjs[0]->transform()->localPosition(), eng::Vec3(-1, 0, 0));
    EXPECT_EQ(bounds->boundObjs[0]->size, eng::Vec3(0.1f, 2, 4));
    EXPECT_EQ(bounds->boundObjs[0]->center, eng::Vec3(0, 1, 0));
    EXPECT_EQ(bounds->boundObjs[2]->transform()->localPosition(), eng::Vec3(0, 0, 2));
    EXPECT_EQ(bounds->boundObjs[2]->size, eng::Vec3(2, 2, 0.1f));

    // A ray along the plane divides by 0.01 instead of 0.
    const eng::Vec3 parallel = HitBounds::LineCrossPlane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1});
    EXPECT_NEAR(parallel.x, 100, 1e-3f);
    // The direction need not have length 1: 3 / 2 = 1.5 steps of (0, 0, 2) reach z = 3.
    const eng::Vec3 hit = HitBounds::LineCrossPlane({0, 0, 0}, {0, 0, 2}, {0, 0, 1}, {0, 0, 3});
    EXPECT_NEAR(hit.z, 3, 1e-5f);
    auto stranger = eng::Object::Create("Stranger");
    // A transform that is not one of the four bounds gives the passed point back unchanged.
    EXPECT_EQ(bounds->GetBoundPoint(stranger->transform(), {1, 2, 3}, {0, 0, 1}), eng::Vec3(1, 2, 3));
}

TEST(AnimClipPath, FindsTheFirstClipOfAName) {
    auto object = eng::Object::Create("List");
    auto list = object->AddComponent<AnimClipPath>();
    auto make = [](const char *name) {
        auto clip = std::make_shared<eng::AnimationClip>();
        clip->set_name(name);
        return clip;
    };
    auto first = make("walk");
    // Holds a duplicate, an empty entry and a clip without a name. The search for "run" has to
    // pass over the null entry, and an empty name finds nothing even though a clip has it.
    list->anims = {make("std"), first, make("walk"), nullptr, make("")};
    EXPECT_EQ(list->GetAnimClip("walk"), first);
    EXPECT_TRUE(list->GetAnimClip("std"));
    EXPECT_FALSE(list->GetAnimClip("run"));
    EXPECT_FALSE(list->GetAnimClip(""));
}

TEST_F(KindsTest, CollectingLastsItsTimeAndReportsItsEnd) {
    int ends = 0;
    auto listener = eng::Callback<void(const eng::Value &)>([&ends](const eng::Value &) { ++ends; });
    CustomEventSystem::EventManager::AddListener("COLLECT_ANI_END", listener);
    BattleClientLib::FSMCollectClient state(own);
    // The parameters are read by Start, so they are set first: the first is the duration in
    // seconds, the second the flag that becomes isTreatCollect.
    state.startParam = eng::Value(0.5);
    state.startParam2 = eng::Value(true);
    state.Start(FsmStateType::IDLE);
    EXPECT_FLOAT_EQ(state.collectTime, 0.5f);
    EXPECT_TRUE(state.isTreatCollect);
    state.Update(0.3f);
    EXPECT_FALSE(state.isEnd);
    // 0.3 + 0.2 reaches the duration of 0.5, and reaching it is enough to end the state. The event
    // is sent from End, which also clears the flag.
    state.Update(0.2f);
    EXPECT_TRUE(state.isEnd);
    state.End(FsmStateType::IDLE);
    EXPECT_FALSE(state.isTreatCollect);
    EXPECT_EQ(ends, 1);
    // The listener writes to a local counter, so it must not outlive the test.
    CustomEventSystem::EventManager::RemoveListener("COLLECT_ANI_END", listener);
}

}  // namespace

namespace {

TEST_F(KindsTest, AMonsterKeepsOneSetOfHitBoundsAcrossBodyChanges) {
    registry->BindActorInfo(Region(31, 3, 0));
    auto monster = registry->GetActorById(31).As<MonsterActor>();
    ASSERT_TRUE(monster);
    auto box = monster->transform()->Find("collider")->object()->GetComponent<eng::BoxCollider>();
    ASSERT_TRUE(box);
    box->center = {0, 1, 0};
    box->size = {2, 2, 4};
    monster->UpdateCollider();
    monster->UpdateCollider();
    // The second update replaces the first set. The frame lets the old one leave the hierarchy
    // before the children are counted.
    Frames(1);
    int sets = 0;
    for (int i = 0; i < monster->transform()->childCount(); ++i)
        if (monster->transform()->GetChild(i)->object()->GetComponent<HitBounds>()) ++sets;
    EXPECT_EQ(sets, 1) << "a body change replaces the bounds";
    ASSERT_TRUE(monster->hitBounds);
    ASSERT_EQ(monster->hitBounds->boundObjs.size(), 4u);
    auto left = monster->hitBounds->boundObjs[0]->transform();
    // A ray from the far left towards the monster meets its left side, half the collider's
    // width (as its body row sizes it) left of its centre.
    const float side = monster->transform()->position().x + box->center.x - box->size.x / 2;
    EXPECT_NEAR(left->position().x, side, 1e-4f);
    // The ray starts left of the monster and runs along x, so it crosses the left side's plane at
    // that plane's own x, whatever its height and depth.
    const eng::Vec3 hit = monster->hitBounds->GetBoundPoint(left, {-10, 1, 4}, {1, 0, 0});
    EXPECT_NEAR(hit.x, side, 1e-4f);
}

}  // namespace

namespace {

TEST_F(KindsTest, TheNearestInteractiveNpcInReachHoldsTheDialogButton) {
    std::vector<std::string> shown;
    auto listener = eng::Callback<void(const eng::Value &)>(
        [&shown](const eng::Value &text) { shown.push_back(text.AsText()); });
    CustomEventSystem::EventManager::AddListener("SHOW_TASK_DIALOG_BTN", listener);
    registry->EnterZoneInitNPC();   // elder at (8, 6), reach 3; gate 3 is not interactive
    registry->CheckNPCTask("112");  // guide at (14, 6), reach 3
    // No models are built in this test, so the flag is set by hand to let both NPCs count as
    // built.
    for (std::int32_t id : {1, 2}) {
        auto npc = Npc(id);
        ASSERT_TRUE(npc);
        npc->isCreatedActor = true;
    }
    Npc(1)->mPosition = {8, 6};
    Npc(2)->mPosition = {14, 6};
    // The player is 2 from the elder and 4 from the guide, so only the elder is within its reach
    // of 3. curDis holds the squared distance, 2 * 2 = 4.
    own->mPosition = {10, 6};
    own->CheckNpcDialogVisible();
    EXPECT_EQ(own->curNpcId, 1);
    EXPECT_TRUE(own->isNpc);
    EXPECT_FLOAT_EQ(own->curDis, 4);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), R"({"npcId":1,"isNpc":true})");

    // Now 4.5 from the elder and 1.5 from the guide, so the button changes hands.
    own->mPosition = {12.5f, 6};
    own->CheckNpcDialogVisible();
    EXPECT_EQ(own->curNpcId, 2) << "the closer one takes the button";
    // Out of reach of both. The message carries the id -1 to say that nobody holds the button,
    // while its isNpc stays true.
    own->mPosition = {30, 30};
    own->CheckNpcDialogVisible();
    EXPECT_EQ(own->curNpcId, -1);
    EXPECT_EQ(shown.back(), R"({"npcId":-1,"isNpc":true})");
    CustomEventSystem::EventManager::RemoveListener("SHOW_TASK_DIALOG_BTN", listener);
}

TEST_F(KindsTest, TheOwnBackOrnamentShowsOnceTheMainTaskPassesItsLimit) {
    eng::Handle<eng::Object> back = eng::Object::Create("Back", own->object());
    own->mBackObject = back;
    // Below any limit (the sample's is 10, none at all counts as -1), then past it.
    PLAYER::mainTaskId = -5;
    own->Process(0.016f);
    EXPECT_FALSE(back->activeSelf()) << "a main task below the limit hides it";
    PLAYER::mainTaskId = 11;
    own->Process(0.016f);
    EXPECT_TRUE(back->activeSelf());
    // The main task is static and would carry over into the tests that run after this one.
    PLAYER::mainTaskId = 0;
}

TEST_F(KindsTest, TheLocalPlayerIgnoresEchoesOfItsOwnSentPoints) {
    own->mInfo->speed = 4;
    own->mPosition = {0, 0};
    // Records (5, 5) as a point this client has sent, so the server's move to that point is taken
    // for an echo. movementTempPos still takes the point, but the destination dPos does not
    // change.
    own->SaveSyncPath(5, 5);
    own->SetupMovement(0, 0, 5, 5, false);
    EXPECT_EQ(own->movementTempPos, CommonUtility::Vec2(5, 5));
    EXPECT_EQ(own->mInfo->dPos, CommonUtility::Vec2(0, 0)) << "an echo is not applied";
    // The same move to (7, 7), which was never sent, is tried with the flag on and then off. Only
    // the flag differs, so it alone explains why the first is ignored. It is static, and the test
    // leaves it off.
    PLAYER::IsFindPathInClient = true;
    own->SetupMovement(0, 0, 7, 7, false);
    EXPECT_EQ(own->mInfo->dPos, CommonUtility::Vec2(0, 0)) << "the client leads its own walk";
    PLAYER::IsFindPathInClient = false;
    own->SetupMovement(0, 0, 7, 7, false);
    EXPECT_EQ(own->mInfo->dPos, CommonUtility::Vec2(7, 7)) << "any other server move applies";
}

}  // namespace

namespace {

TEST_F(KindsTest, AnNpcRowsTiltSetsTheCharactersOwnAnglesAndItsFacingStays) {
    // A row with a tilt and one without: the tilt's two numbers become the x and z of the
    // angles the character shows, and the record's facing stays its yaw.
    std::istringstream file(
        eng::ReadTextFile((support::SourceDir() / "sample/content/tables/NPCConfig.csv").string())
            .value_or(""));
    std::string title, names, types;
    // The three header lines are taken from the sample's own table so that the two added rows are
    // read with its real columns. The added rows must keep the same number and order of fields.
    std::getline(file, title);
    std::getline(file, names);
    std::getline(file, types);
    // The tilt is one field that contains a comma, so it is quoted: "10,20" gives x 10 and z 20.
    // The second row leaves it empty, which gives 0 for both.
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        "NPCConfig.csv", title + "\n" + names + "\n" + types +
                             "\n31,Tilted,,0,1,0,,3,4,0,,3,1,0,1,0,0,,\"10,20\",0\n"
                             "32,Upright,,0,1,0,,3,4,0,,3,1,0,1,0,0,,,0\n"));
    const struct {
        std::int32_t id;
        float x, z;
    } cases[] = {{31, 10, 20}, {32, 0, 0}};
    for (const auto &c : cases) {
        auto info = std::make_shared<NPCInfo>(c.id, 0);
        info->lookAngle = 90;
        eng::Handle<NPCActor> npc = eng::Object::Create("Npc")->AddComponent<NPCActor>();
        npc->SetActorInfo(info);
        // The angles are set at the end of the build, so the record has to be assigned before this
        // call. forward holds angles in degrees here and not a direction: its y is the record's
        // lookAngle of 90 in both cases.
        npc->OnBuildActorFinish();
        EXPECT_FLOAT_EQ(npc->forward.x, c.x) << c.id;
        EXPECT_FLOAT_EQ(npc->forward.y, 90) << c.id;
        EXPECT_FLOAT_EQ(npc->forward.z, c.z) << c.id;
    }
}

}  // namespace
