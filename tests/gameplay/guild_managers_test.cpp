#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/data_list_manager.h"
#include "engine/io/files.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "script/script_fixture.h"
#include "support/test_env.h"
#include "world/guild/guild_bbq_manager.h"
#include "world/guild/guild_defence_manager.h"
#include "world/guild/scene_effect_manager.h"

namespace {

class GuildManagers : public scripttest::HostTest {
protected:
    eng::Handle<GuildDefenceManager> defence;

    void SetUp() override {
        HostTest::SetUp();
        defence = GuildDefenceManager::Inst();
    }
    std::int64_t Leader(std::int64_t uid) const {
        std::int64_t leader = -7;
        defence->CheckIsHaveFormatoin(uid, leader);
        return leader;
    }
    std::int64_t Followed(std::int64_t uid) const {
        std::int64_t target = 0;
        defence->CheckIsFollow(uid, target);
        return target;
    }
};

TEST_F(GuildManagers, FormationsKeepTheirMarchingOrderAndDissolveWhenAMemberJoinsAnother) {
    defence->SetFormation("10:11:12|20:21|30");
    EXPECT_EQ(defence->formationDic.find(10)->second, (std::vector<std::int64_t>{10, 11, 12}));
    EXPECT_EQ(defence->formationDic.find(30)->second, (std::vector<std::int64_t>{30}));
    EXPECT_EQ(Followed(12), 11);
    EXPECT_EQ(Followed(11), 10);
    EXPECT_EQ(Followed(10), -1) << "the leader follows no one";
    EXPECT_EQ(Leader(21), 20);
    EXPECT_EQ(Leader(99), 0) << "in no formation: false and 0";

    defence->SetFormation("40:11");
    EXPECT_FALSE(defence->formationDic.contains(10)) << "11 left 10's formation, which dissolves";
    EXPECT_EQ(Leader(10), 0);
    EXPECT_EQ(Leader(12), 0);
    EXPECT_EQ(Leader(11), 40);
    EXPECT_EQ(Followed(11), 40);
    EXPECT_EQ(Leader(21), 20) << "other formations stay";

    defence->InitFormation();
    EXPECT_TRUE(defence->formationDic.empty() && defence->formationPlayDic.empty());
}

TEST_F(GuildManagers, MembersDroppedFromAGroupLeaveItsFormation) {
    defence->SetFormation("10:11:12");
    defence->SetFormation("10:11");
    EXPECT_EQ(Leader(12), 0) << "12 is no longer counted a member";
    EXPECT_EQ(Followed(12), -1);
    defence->SetFormation("20:12");
    EXPECT_EQ(defence->formationDic.find(10)->second, (std::vector<std::int64_t>{10, 11}))
        << "12 joining another group leaves the formation it was dropped from alone";
    EXPECT_EQ(Leader(12), 20);
    EXPECT_EQ(Leader(11), 10);
}

TEST_F(GuildManagers, SceneEffectsComeFromTheirRowsAndMissingOnesAreLogged) {
    CFG::assetBundleMode = false;
    eng::WriteFileAtomically(package / "resources/Effect/Scene/Eff_Scene_Flare.prefab",
                             R"({"objects": [{"name": "Eff_Scene_Flare"}]})");
    eng::WriteFileAtomically(package / "resources/Effect/Scene/Eff_Scene_Banner.prefab",
                             R"({"objects": [{"name": "Eff_Scene_Banner"}]})");
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        (support::SourceDir() / "sample/content/tables/SceneEffect.csv").string(), ""));
    eng::Handle<SceneEffectManager> effects = SceneEffectManager::Inst();
    ASSERT_TRUE(effects->sceneEffectNode);
    EXPECT_EQ(effects->sceneEffectNode->name, "CustomSceneEffectNode");

    eng::Handle<eng::Object> flare = effects->AddEffect("Eff_Scene_Flare", {3, 0, 4});
    eng::Handle<eng::Object> banner = effects->AddEffect("Eff_Scene_Banner", {1, 0, 1});
    ASSERT_TRUE(flare && banner);
    EXPECT_EQ(flare->transform()->localPosition(), eng::Vec3(3, 0, 4));
    EXPECT_EQ(flare->parent(), effects->sceneEffectNode);
    Frames(110);  // 2.2 s: the flare's life is 2 s, the banner's 0
    EXPECT_FALSE(flare);
    EXPECT_TRUE(banner) << "a life of 0 stays";

    support::LogCapture log;
    EXPECT_FALSE(effects->AddEffect("Eff_Nothing", {}));
    EXPECT_TRUE(log.Contains("scene effectName [Eff_Nothing] not find. "));
}

TEST_F(GuildManagers, AQuizRowWithoutThreeIdsIsLoggedAndLeavesTheQuizOff) {
    const std::string table = support::DataDir() / "GuildBBQMapClient.csv";
    eng::WriteFileAtomically(table,
                             ",GuildBBQMapClient,quiz\nID,Name,NPCId\nint,string,string\n"
                             "1,Good,401|402|403\n2,Short,401|402\n3,Words,shelf|a|b\n");
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table, ""));
    eng::Handle<GuildBBQManager> quiz = GuildBBQManager::Inst();
    quiz->SetSceneId(1);
    EXPECT_EQ(quiz->mSceneId, 1);
    EXPECT_EQ(quiz->pointAId, 402);
    EXPECT_EQ(quiz->pointBId, 403);
    support::LogCapture log;
    quiz->SetSceneId(2);
    EXPECT_TRUE(log.Contains("GuildBBQMapClient row 2 does not name shelf|A|B: 401|402"));
    EXPECT_LT(quiz->mSceneId, 0);
    EXPECT_EQ(quiz->pointBId, 403) << "the last good points stay";
    quiz->SetSceneId(3);
    EXPECT_TRUE(log.Contains("GuildBBQMapClient row 3 does not name shelf|A|B: shelf|a|b"));
    EXPECT_LT(quiz->mSceneId, 0);
}

}  // namespace
