/*
 * Checks three guild managers through what callers can see: their lookups, their log lines and the
 * events they send. Formations are given as text and then queried member by member, to show who
 * leads, who is followed and when a group dissolves. Scene effects and the camping quiz take their
 * data from tables, so each test parses its rows before using the manager. The quiz tests register
 * the answer points as NPCs first, because choosing the scene looks them up, and then move the
 * player or let a marker's life run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/timeline/base_effect.h"
#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/io/files.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/own_character.h"
#include "gameplay/states_fixture.h"
#include "script/script_fixture.h"
#include "support/test_env.h"
#include "world/guild/guild_bbq_manager.h"
#include "world/guild/guild_defence_manager.h"
#include "world/guild/scene_effect_manager.h"
#include "world/map/map_manager.h"

namespace {

using CustomEventSystem::EventManager;

class GuildManagers : public scripttest::HostTest {
protected:
    eng::Handle<GuildDefenceManager> defence;

    void SetUp() override {
        HostTest::SetUp();
        // The manager is fetched after the base set-up, which prepares the surroundings it runs
        // in.
        defence = GuildDefenceManager::Inst();
    }
    // Starts from -7, a value no test expects, so a result of 0 proves that the lookup wrote it
    // even for somebody in no formation.
    std::int64_t Leader(std::int64_t uid) const {
        std::int64_t leader = -7;
        defence->CheckIsHaveFormatoin(uid, leader);
        return leader;
    }
    // Starts from 0, so the -1 expected for a leader or an outsider must have been written by the
    // lookup.
    std::int64_t Followed(std::int64_t uid) const {
        std::int64_t target = 0;
        defence->CheckIsFollow(uid, target);
        return target;
    }
};

TEST_F(GuildManagers, FormationsKeepTheirMarchingOrderAndDissolveWhenAMemberJoinsAnother) {
    // Bars separate the groups and colons their members. The first member leads, and its id is the
    // key of the group.
    defence->SetFormation("10:11:12|20:21|30");
    EXPECT_EQ(defence->formationDic.find(10)->second, (std::vector<std::int64_t>{10, 11, 12}));
    EXPECT_EQ(defence->formationDic.find(30)->second, (std::vector<std::int64_t>{30}));
    // Each member follows the one directly before it, not the leader: 12 follows 11, and 11
    // follows 10.
    EXPECT_EQ(Followed(12), 11);
    EXPECT_EQ(Followed(11), 10);
    EXPECT_EQ(Followed(10), -1) << "the leader follows no one";
    EXPECT_EQ(Leader(21), 20);
    EXPECT_EQ(Leader(99), 0) << "in no formation: false and 0";

    // Adds to the groups already set instead of replacing them all. Since 11 belongs to 10's
    // group, that whole group goes, and 10 and 12 are left without a leader even though this text
    // does not mention them.
    defence->SetFormation("40:11");
    EXPECT_FALSE(defence->formationDic.contains(10)) << "11 left 10's formation, which dissolves";
    EXPECT_EQ(Leader(10), 0);
    EXPECT_EQ(Leader(12), 0);
    EXPECT_EQ(Leader(11), 40);
    EXPECT_EQ(Followed(11), 40);
    EXPECT_EQ(Leader(21), 20) << "other formations stay";

    // Empties the formations and the per-player lookup together; leaving one filled would give
    // answers about groups that no longer exist.
    defence->InitFormation();
    EXPECT_TRUE(defence->formationDic.empty() && defence->formationPlayDic.empty());
}

TEST_F(GuildManagers, MembersDroppedFromAGroupLeaveItsFormation) {
    defence->SetFormation("10:11:12");
    // Setting a group again under the same leader replaces its member list, so 12 is out without
    // having joined another group.
    defence->SetFormation("10:11");
    EXPECT_EQ(Leader(12), 0) << "12 is no longer counted a member";
    EXPECT_EQ(Followed(12), -1);
    // If 12 were still on record as a member of 10's group, this would dissolve that group, as
    // joining another one does.
    defence->SetFormation("20:12");
    EXPECT_EQ(defence->formationDic.find(10)->second, (std::vector<std::int64_t>{10, 11}))
        << "12 joining another group leaves the formation it was dropped from alone";
    EXPECT_EQ(Leader(12), 20);
    EXPECT_EQ(Leader(11), 10);
}

TEST_F(GuildManagers, SceneEffectsComeFromTheirRowsAndMissingOnesAreLogged) {
    // The effects are to be loaded from the loose prefab files written next, not from bundles.
    CFG::assetBundleMode = false;
    eng::WriteFileAtomically(package / "resources/Effect/Scene/Eff_Scene_Flare.prefab",
                             R"({"objects": [{"name": "Eff_Scene_Flare"}]})");
    eng::WriteFileAtomically(package / "resources/Effect/Scene/Eff_Scene_Banner.prefab",
                             R"({"objects": [{"name": "Eff_Scene_Banner"}]})");
    // The rows tell the manager which effects exist and how long they live, so they have to be
    // loaded before the first effect is added.
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        (support::SourceDir() / "sample/content/tables/SceneEffect.csv").string(), ""));
    eng::Handle<SceneEffectManager> effects = SceneEffectManager::Inst();
    ASSERT_TRUE(effects->sceneEffectNode);
    EXPECT_EQ(effects->sceneEffectNode->name, "CustomSceneEffectNode");

    // The object is placed under the manager's own node, and the given position is its local
    // position there.
    eng::Handle<eng::Object> flare = effects->AddEffect("Eff_Scene_Flare", {3, 0, 4});
    eng::Handle<eng::Object> banner = effects->AddEffect("Eff_Scene_Banner", {1, 0, 1});
    ASSERT_TRUE(flare && banner);
    EXPECT_EQ(flare->transform()->localPosition(), eng::Vec3(3, 0, 4));
    EXPECT_EQ(flare->parent(), effects->sceneEffectNode);
    Frames(110);  // 2.2 s: the flare's life is 2 s, the banner's 0
    // The handle turns false once its object is destroyed, which is how the end of the flare's
    // life shows.
    EXPECT_FALSE(flare);
    EXPECT_TRUE(banner) << "a life of 0 stays";

    support::LogCapture log;
    // A name without a row gives an empty handle and a log line, so a caller has to test the
    // result before using it.
    EXPECT_FALSE(effects->AddEffect("Eff_Nothing", {}));
    EXPECT_TRUE(log.Contains("scene effectName [Eff_Nothing] not find. "));
}

TEST_F(GuildManagers, AQuizRowWithoutThreeIdsIsLoggedAndLeavesTheQuizOff) {
    const std::string table = support::DataDir() / "GuildBBQMapClient.csv";
    // Three lines precede the data: the table's name, the column names and the column types. Row 2
    // has too few ids, while row 3 has three parts that are not numbers.
    eng::WriteFileAtomically(table,
                             ",GuildBBQMapClient,quiz\nID,Name,NPCId\nint,string,string\n"
                             "1,Good,401|402|403\n2,Short,401|402\n3,Words,shelf|a|b\n");
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table, ""));
    eng::Handle<GuildBBQManager> quiz = GuildBBQManager::Inst();
    // The good row comes first, so that the rejected rows have points to leave untouched.
    quiz->SetSceneId(1);
    EXPECT_EQ(quiz->mSceneId, 1);
    EXPECT_EQ(quiz->pointAId, 402);
    EXPECT_EQ(quiz->pointBId, 403);
    support::LogCapture log;
    quiz->SetSceneId(2);
    // The message quotes the row's id and its raw text, enough to find the faulty entry in the
    // table.
    EXPECT_TRUE(log.Contains("GuildBBQMapClient row 2 does not name shelf|A|B: 401|402"));
    // A negative scene id stands for a quiz that is off.
    EXPECT_LT(quiz->mSceneId, 0);
    EXPECT_EQ(quiz->pointBId, 403) << "the last good points stay";
    quiz->SetSceneId(3);
    EXPECT_TRUE(log.Contains("GuildBBQMapClient row 3 does not name shelf|A|B: shelf|a|b"));
    EXPECT_LT(quiz->mSceneId, 0);
}

/// The quiz row 1 naming the shelf 401 and the answer points 402 and 403.
bool ParseQuizTable() {
    // The table's text is handed over directly, so no file has to be written.
    return DataProperty::DataListManager::Inst().ParseCSV(
        "GuildBBQMapClient.csv",
        ",GuildBBQMapClient,quiz\nID,Name,NPCId\nint,string,string\n1,Camp,401|402|403\n");
}

/// The camping quiz in a scene of type 6 with the own character, the shelf and the two
/// answer points as NPCs: A at (10, 0), B at (11.5, 0), each answering within 2 units
/// (their radius 4 is compared with squared distances).
class CampingQuiz : public scripttest::HostTest {
protected:
    eng::Handle<PCActor> player;
    eng::Handle<GuildBBQManager> quiz;
    // The choices in the order they were sent: 1 for entering A, 2 for entering B, 3 for stepping
    // out.
    std::vector<int> answers;
    // Kept as a member so that the same callback can be added in set-up and removed in tear-down.
    eng::Callback<void(const eng::Value &)> onAnswer = [this](const eng::Value &point) {
        answers.push_back(point.AsInt());
    };

    void SetUp() override {
        HostTest::SetUp();
        CFG::assetBundleMode = false;
        owncharacter::PrepareCharacters(package);
        ASSERT_TRUE(ParseQuizTable());
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
            "NPCConfig.csv",
            ",NPCConfig,quiz NPCs\nID,Name,Radius\nint,string,float\n"
            "401,Shelf,0\n402,PointA,4\n403,PointB,4\n"));
        player = owncharacter::BuildOwnCharacter({0, 0});
        ASSERT_TRUE(player);
        // The shelf stands at 5 and the answer points at 10 and 11.5. They have to be registered
        // before the scene id is set, since that is when the quiz finds its points.
        for (auto [id, x] : {std::pair{401, 5.0f}, {402, 10.0f}, {403, 11.5f}}) Npc(id, x);
        MapManager::Inst()->sceneType = 6;
        quiz = GuildBBQManager::Inst();
        quiz->SetSceneId(1);
        // Stage 4 is the one in which walking into a point counts as an answer.
        quiz->SetCurrStage(4);
        EventManager::AddListener("GUILD_BBQ_ANSWER_CHOOSE", onAnswer);
    }
    // The callback refers to this fixture, so it is removed before the fixture's parts go away.
    void TearDown() override {
        EventManager::RemoveListener("GUILD_BBQ_ANSWER_CHOOSE", onAnswer);
        owncharacter::ForgetOwnCharacter();
        HostTest::TearDown();
    }
    static void Npc(std::int32_t id, float x) {
        eng::Handle<CharacterManager> registry = CharacterManager::Inst();
        // One info object is shared by the actor and the registry, so a flag set through either is
        // seen through both.
        auto info = std::make_shared<NPCInfo>(id, 0);
        eng::Handle<NPCActor> npc = eng::Object::Create("Npc" + std::to_string(id))->AddComponent<NPCActor>();
        npc->mInfo = info;
        npc->transform()->position({x, 0, 0});
        // An entry already held under this id is replaced, in the actor list and in the info list
        // alike.
        registry->mNPCActorList.insert_or_assign(id, eng::Handle<Actor>(npc));
        registry->mNPCActorInfoList.insert_or_assign(id, info);
    }
    /// The player stands at x and the quiz looks, as it does each frame of a run.
    void StandAt(float x) {
        player->SetActorPos(x, 0);
        // The check is called directly, so one call is exactly one look and the tests can count
        // what each look sends.
        quiz->CheckActorChooseState();
    }
};

TEST_F(CampingQuiz, WalkingIntoAndOutOfTheAnswerPointsTellsTheScriptsOnce) {
    EXPECT_TRUE(quiz->pointA && quiz->pointB);
    EXPECT_FALSE(quiz->pointA->mInfo->isVisable) << "the points start hidden";
    EXPECT_TRUE(CharacterManager::Inst()->GetNPCActorInfo(402)->isSkipCheckVisible);
    support::LogCapture log;
    // Squared distances are 49 to A and 72.25 to B, both above 4.
    StandAt(3);
    EXPECT_TRUE(answers.empty()) << "far from both";
    // At 9 the squared distances are 1 to A and 6.25 to B, so only A is entered; at 9.2 they are
    // 0.64 and 5.29, which changes nothing.
    StandAt(9);
    StandAt(9.2f);
    EXPECT_EQ(answers, std::vector<int>{1}) << "into A once; standing in it sends nothing more";
    EXPECT_EQ(log.Count("GuildCamping_Select"), 1);
    // A is now 16 away in squared distance, so the stay in it ends and 3 is sent.
    StandAt(6);
    EXPECT_EQ(answers, (std::vector<int>{1, 3})) << "out again, without a sound";
    EXPECT_EQ(log.Count("GuildCamping_Select"), 1);

    // From A straight into B: B is told while A still counts; leaving A clears both.
    answers.clear();
    // 10.8 is within both points: 0.64 from A and 0.49 from B. The first look reports A and the
    // second B, which is why two calls at one place send two answers.
    StandAt(10.8f);
    StandAt(10.8f);
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
    // A is left at 6.25 while B is still only 1 away. The stay in A decides, so 3 is sent even
    // though the player stands within B.
    StandAt(12.5f);
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 3}));

    // Only in the answer stage.
    answers.clear();
    // The player then stands exactly on A, so the stage alone explains the silence.
    quiz->SetCurrStage(5);
    StandAt(10);
    EXPECT_TRUE(answers.empty());
}

/// Answer points that are built characters with their effect timelines and the effect pool.
class QuizMarkers : public statestest::StatesTest {};

TEST_F(QuizMarkers, AMarkerThatWentBackToItsPoolIsMadeAgainWhenTheQuizIsSetUpAgain) {
    ASSERT_TRUE(ParseQuizTable());
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    for (std::int32_t id : {402, 403}) {
        auto point = Make<NPCActor, NPCInfo>(id, ActorType::NPC);
        registry->mNPCActorList.insert_or_assign(id, eng::Handle<Actor>(point));
        // The actor holds its info under a base type, while the registry's list wants the NPC's
        // own type, hence the cast.
        registry->mNPCActorInfoList.insert_or_assign(id, std::dynamic_pointer_cast<NPCInfo>(point->mInfo));
    }
    eng::Handle<GuildBBQManager> quiz = GuildBBQManager::Inst();
    quiz->SetSceneId(1);
    // Holding the first marker keeps it alive, so a new one cannot get the same address and the
    // later comparison of the two is meaningful.
    std::shared_ptr<Engine::BaseEffect> first = quiz->pointAEff;
    ASSERT_TRUE(first && first->Prefab()) << "the marker of A";
    quiz->SetSceneId(1);
    EXPECT_EQ(quiz->pointAEff, first) << "a marker still shown is kept";
    Frames(20);  // its life of 1 s is over: the object is back in the pool
    // The effect object outlives its visible part: the pointer is still set, but its prefab is
    // gone. Whether a marker is showing has to be asked of the prefab, not of the pointer.
    ASSERT_FALSE(first->Prefab());
    quiz->SetSceneId(1);
    ASSERT_TRUE(quiz->pointAEff);
    EXPECT_NE(quiz->pointAEff, first);
    EXPECT_TRUE(quiz->pointAEff->Prefab()) << "a new marker is shown";
}

}  // namespace
