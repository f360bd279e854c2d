// The characters a zone places itself: table NPCs and gates, task NPCs and markers, goods
// of tasks, NPCs the scripts describe, and fish.

#include <gtest/gtest.h>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "gameplay/registry_fixture.h"

namespace {

using registrytest::ZoneTest;

// Entering the zone binds NPCs of this scene that need no task, records those that wait for one,
// and collects gates by scene. A bound NPC has both a record and a character, and the checks below
// look at each.
TEST_F(ZoneTest, EnteringAZoneBindsItsPlainNpcsAndListsEveryGate) {
    // The sample's looks without the stranger's row, so its NPC has no look.
    auto &tables = DataProperty::DataListManager::Inst();
    const auto path = support::SourceDir() / "sample/content/tables/NPCModelConfig.csv";
    std::string looks = DataProperty::DataListManager::ReadFile(path.string());
    const auto stranger = looks.find("\n99,");
    ASSERT_NE(stranger, std::string::npos);
    // The erased span starts after the newline before the row and runs through the row's own
    // newline. With newlines at 10 and 20 it removes the 10 characters 11 to 20, so the
    // neighbouring rows stay whole. The file on disk is only read.
    looks.erase(stranger + 1, looks.find('\n', stranger + 1) - stranger);
    ASSERT_TRUE(tables.ParseCSV(path.string(), looks));
    registry->EnterZoneInitNPC();
    // Elder (plain) is bound; the guide waits for task 112; the camp NPC and the stranger
    // without a model row are not bound.
    EXPECT_TRUE(registry->GetNPCActorInfo(1));
    EXPECT_TRUE(registry->GetNPCActor(1));
    EXPECT_FALSE(registry->GetNPCActorInfo(2));
    EXPECT_FALSE(registry->GetNPCActorInfo(4));
    EXPECT_FALSE(registry->GetNPCActorInfo(6));
    // NPC 6 is the one whose look was cut out, and it is reported exactly once; the others left
    // unbound are not errors of this kind.
    EXPECT_EQ(Errors(" NPCModelConfig.xml中未找到配置:6"), 1);
    EXPECT_EQ(registry->npcTaskXml.size(), 1u);
    // The waiting NPC's task is kept as text, and matching it against the current tasks is left to
    // the later task check.
    EXPECT_EQ(registry->npcTaskXml[2], "112");
    // The gate of this scene is bound too; every scene's gates are listed.
    EXPECT_TRUE(registry->GetNPCActorInfo(3));
    EXPECT_FALSE(registry->GetNPCActorInfo(5));
    EXPECT_EQ(registry->gateDict[1001], (std::vector<std::int32_t>{3}));
    EXPECT_EQ(registry->gateDict[1002], (std::vector<std::int32_t>{5, 7}));
    // The queue holds bound NPCs in binding order, the gate included; gates 5 and 7 belong to
    // another scene and are listed without being queued.
    EXPECT_EQ(registry->queueNPC, (std::deque<std::int32_t>{1, 3}));

    auto elder = registry->GetNPCActorInfo(1);
    EXPECT_EQ(elder->cPos, CommonUtility::Vec2(8, 6));
    EXPECT_EQ(elder->name, "长老");
    EXPECT_FLOAT_EQ(elder->showTaskEffRadius, 3);
    EXPECT_TRUE(elder->isInteraction);
    EXPECT_EQ(elder->height, kNoHeight) << "an empty Height reads as no fixed height";
    EXPECT_TRUE(elder->isCheckViewPosY);
    EXPECT_EQ(registry->GetNPCActorInfo(3)->npcType, NPCType::TransferDoor);

    // A second entry keeps the gate lists as they are.
    registry->EnterZoneInitNPC();
    // Appending again would give {5, 7, 5, 7} and make route searches try the same gates twice.
    EXPECT_EQ(registry->gateDict[1002], (std::vector<std::int32_t>{5, 7}));
}

TEST_F(ZoneTest, TaskNpcsComeWithTheirWholeTaskIds) {
    registry->EnterZoneInitNPC();
    // "12" is contained in "112", so a plain substring search would wrongly bind the guide here.
    registry->CheckNPCTask("12");
    EXPECT_FALSE(registry->GetNPCActorInfo(2)) << "task 12 is not task 112";
    EXPECT_TRUE(registry->CheckIsHaveTask(12));

    registry->CheckNPCTask("112,x,112");
    ASSERT_TRUE(registry->GetNPCActorInfo(2));
    // The list keeps order, repeats and the unreadable "x" as 0, while the set holds just 112 and
    // 0. The new text also replaces the old tasks, which is why 12 is gone below.
    EXPECT_EQ(registry->GetCurTaskIds(), (std::vector<std::int32_t>{112, 0, 112}));
    EXPECT_EQ(registry->curTaskIdDic.size(), 2u) << "a repeated id is one entry of the set";
    EXPECT_FALSE(registry->CheckIsHaveTask(12));
    auto guide = registry->GetNPCActorInfo(2);
    EXPECT_FLOAT_EQ(guide->height, 0.5f);
    // A fixed height switches off the ground check, the opposite of the elder, whose height is
    // empty.
    EXPECT_FALSE(guide->isCheckViewPosY);
    EXPECT_TRUE(guide->isTaskNPC);

    registry->CheckNPCTask("");
    EXPECT_FALSE(registry->GetCurTaskIds());
    EXPECT_FALSE(registry->CheckIsHaveTask(112));
    EXPECT_TRUE(registry->GetNPCActorInfo(2)) << "a bound task NPC stays bound";
}

TEST_F(ZoneTest, TaskMarkersReachCharactersRecordsOrNewNpcs) {
    registry->EnterZoneInitNPC();
    // Entries are split by commas and their parts by bars: NPC 1 gets task 5 in state 1, and NPC 2
    // gets task 112 in state 3. NPC 77 is unknown and is passed over, while "bad" lacks its three
    // parts and gives the single format error.
    registry->UpdateAllNPCTaskTips("1|5|1,2|112|3,77|1|1,bad");
    EXPECT_EQ(registry->GetNPCActorInfo(1)->curTasks[5], TaskTipState::ACCEPT_TASK);
    ASSERT_TRUE(registry->GetNPCActorInfo(2)) << "a table NPC of this scene is bound for its marker";
    EXPECT_EQ(registry->GetNPCActorInfo(2)->curTasks[112], TaskTipState::COMPLETE_TASK);
    EXPECT_FALSE(registry->GetNPCActorInfo(77));
    EXPECT_EQ(Errors("npc|task|state"), 1);
}

TEST_F(ZoneTest, GateRoutesCrossScenesDepthFirst) {
    registry->EnterZoneInitNPC();
    // Looks for a direct gate from the first scene to the second. Gate 3 leads from 1001 to 1002
    // and gate 5 back; -1 stands both for a scene without such a gate and for a scene that has no
    // gates.
    EXPECT_EQ(registry->GetGateIdSceneId(1001, 1002), 3);
    EXPECT_EQ(registry->GetGateIdSceneId(1002, 1001), 5);
    EXPECT_EQ(registry->GetGateIdSceneId(1002, 1005), -1);
    EXPECT_EQ(registry->GetGateIdSceneId(4004, 1001), -1);

    std::vector<std::int32_t> path;
    // A found route returns the target scene and fills the path with both ends. No gate joins 1001
    // and 1003 directly, so the search goes through 1002, whose gate 5 leads back and whose gate 7
    // leads on.
    EXPECT_EQ(registry->GetCrossSceneGateList(1001, 1003, path), 1003);
    EXPECT_EQ(path, (std::vector<std::int32_t>{1001, 1002, 1003}));

    std::vector<std::int32_t> same;
    // Equal start and target count as no route, and the path is left untouched.
    EXPECT_EQ(registry->GetCrossSceneGateList(3, 3, same), -1);
    EXPECT_TRUE(same.empty());

    std::vector<std::int32_t> none;
    EXPECT_EQ(registry->GetCrossSceneGateList(1001, 4004, none), -1);
    // The search takes the scenes it tried off the path again but leaves the start on it, so a
    // caller must judge by the returned value and not by whether the path is empty.
    EXPECT_EQ(none, (std::vector<std::int32_t>{1001}));

    // The path also serves as the depth count: one that already holds 11 scenes ends the search at
    // once, with nothing added.
    std::vector<std::int32_t> longPath(11, 9);
    EXPECT_EQ(registry->GetCrossSceneGateList(1001, 1003, longPath), -1);
    EXPECT_EQ(longPath.size(), 11u);
    EXPECT_FALSE(registry->GetGateListBySceneId(4004));
    // At least one, not exactly one, because an earlier lookup in this test started from scene
    // 4004 too.
    EXPECT_GE(Errors("指定场景中没有传送门 sceneId:4004"), 1);
}

TEST_F(ZoneTest, GoodsAppearForTheirTasks) {
    // The third argument is whether the task shows the goods, the fourth whether the scene is
    // checked. Hidden goods still get a record and a character, so showing them later needs no new
    // binding.
    registry->RefreshGoodsTask(1, 5, false, true);
    auto herb = registry->GetGoodsActorInfo(1);
    ASSERT_TRUE(herb);
    EXPECT_FALSE(herb->isVisibleByTask);
    EXPECT_EQ(herb->taskId, 5);
    EXPECT_EQ(herb->name, "草药");
    EXPECT_EQ(herb->goodsModelId, 1);
    EXPECT_TRUE(registry->GetGoodsActor(1));
    EXPECT_EQ(registry->queueGoods, (std::deque<std::int32_t>{1}));

    // A record without a character follows the task in its record.
    registry->RemoveGoodsActorById(1);
    // The record goes together with the character, so the next call has to bind the row afresh.
    EXPECT_FALSE(registry->GetGoodsActorInfo(1));
    registry->SetGoodsTaskActive(1, true);
    ASSERT_TRUE(registry->GetGoodsActorInfo(1)) << "a collect row of this scene is bound when asked to show";
    EXPECT_TRUE(registry->GetGoodsActorInfo(1)->isVisibleByTask);

    // A collect point that is an NPC binds that NPC.
    registry->RefreshGoodsTask(2, 5, true, true);
    EXPECT_TRUE(registry->GetNPCActorInfo(2));
    EXPECT_FALSE(registry->GetGoodsActorInfo(2));

    registry->RefreshGoodsTask(99, 5, true, true);
    EXPECT_EQ(Errors("[CharacterManager:RefreshGoodsTask] CollectConfig.csv中未找到配置:99"), 1);

    // Another scene's point is left alone when the scene is checked.
    MapManager::Inst()->sceneId = 1002;
    // The goods bound earlier must go first, or their old record would still be found and the
    // check below would say nothing about the scene.
    registry->RemoveGoodsActorById(1);
    registry->RefreshGoodsTask(1, 5, true, true);
    EXPECT_FALSE(registry->GetGoodsActorInfo(1));
}

TEST_F(ZoneTest, ScriptNpcsAndFish) {
    auto pet = std::make_shared<NpcClientData>();
    pet->id = 40;
    pet->npcModelId = 1;
    pet->isPetNpc = true;
    pet->bodyId = 1;
    // The y of the client position is a height, not part of the ground position, so (3, 7) comes
    // from x and z. The value -2^31 marks that no height is given.
    pet->clientPos = {3, -2147483648.0f, 7};
    // A copy, so that changing the id, pet flag and height leaves the pet's data as it was.
    auto fixed = std::make_shared<NpcClientData>(*pet);
    fixed->id = 41;
    fixed->isPetNpc = false;
    fixed->clientPos = {3, 0.5f, 7};
    registry->RefreshNpcByNpcClientData(pet);
    registry->RefreshNpcByNpcClientData(fixed);
    // Describing the same NPC twice must not queue it twice: the queue checked below is {40, 41},
    // not {40, 41, 41}.
    registry->RefreshNpcByNpcClientData(fixed);
    auto petInfo = registry->GetNPCActorInfo(40);
    ASSERT_TRUE(petInfo);
    EXPECT_EQ(petInfo->cPos, CommonUtility::Vec2(3, 7));
    EXPECT_TRUE(petInfo->isCheckViewPosY) << "no height keeps the NPC on the ground";
    EXPECT_TRUE(petInfo->modelData.isUseMirror);
    EXPECT_EQ(petInfo->plotId, -1);
    EXPECT_FALSE(registry->GetNPCActorInfo(41)->isCheckViewPosY);
    EXPECT_FLOAT_EQ(registry->GetNPCActorInfo(41)->height, 0.5f);
    EXPECT_EQ(registry->queueNPC, (std::deque<std::int32_t>{40, 41}));

    registry->CreateFishActorById(1, 1);
    // An id without a table row is logged and creates no fish, so the list holds one.
    registry->CreateFishActorById(99, 1);
    ASSERT_TRUE(registry->GetFishActor(1));
    EXPECT_EQ(registry->GetFishList().size(), 1u);
    EXPECT_EQ(Errors("FishBaseClientConfig is Null: 99"), 1);
    EXPECT_FLOAT_EQ(registry->mFishActorInfoList[1]->speed, 4.0f);
    // Characters and records are kept in separate containers, and both must be emptied.
    registry->RemoveAllFishActor();
    EXPECT_TRUE(registry->GetFishList().empty());
    EXPECT_TRUE(registry->mFishActorInfoList.empty());
}

TEST_F(ZoneTest, NpcRemovalIsImmediateOrAfterTheTick) {
    registry->EnterZoneInitNPC();
    // A deferred removal only notes the id, without asking whether such an NPC exists.
    registry->RemoveNPCActorById(77, false);
    EXPECT_EQ(registry->mNPCActorRemoveList, (std::vector<std::int32_t>{77}));
    registry->RemoveNPCActorById(1, false);
    EXPECT_TRUE(registry->GetNPCActor(1)) << "deferred";
    registry->SetWork(true);
    // The tick works off the whole list: the unknown 77 stands before 1 and does not keep it from
    // being removed, and the list is empty afterwards.
    registry->OnProcess(0.016f);
    EXPECT_FALSE(registry->GetNPCActorInfo(1));
    EXPECT_TRUE(registry->mNPCActorRemoveList.empty());

    // No tick runs before the checks, so the immediate form has to drop the record and the
    // character within the call.
    registry->RemoveNPCActorById(3, true);
    EXPECT_FALSE(registry->GetNPCActorInfo(3));
    EXPECT_FALSE(registry->GetNPCActor(3));
}

}  // namespace
