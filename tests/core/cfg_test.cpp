/*
 * Checks the settings layer against small tables written by each test: client switches, stored
 * preferences, animation ids, resource extensions, task kinds and camera layers. Much of what is
 * tested is static state, so the cases are largely about what is cached, what is read again and
 * what a missing entry gives. Tables are supplied through TableSource as CSV text; after a table
 * has been loaded, its data must be cleared before changed text is seen.
 */
#include <gtest/gtest.h>

#include "core/settings/anim_id.h"
#include "core/settings/cfg.h"
#include "core/settings/constants.h"
#include "core/settings/res_ext.h"
#include "engine/assets/asset.h"
#include "engine/assets/data_asset.h"
#include "engine/io/preferences.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace {

// Puts the three heading records, table id, column names and column types, before the given rows.
// Empty rows thus make a table that exists but has no entries.
void ClientConfig(tables_test::TableSource &source, const std::string &rows) {
    source.Csv("GameClientConfig", ",GameClientConfig\nid,name,default\nint,string,string\n" + rows);
}

TEST(CFG, SwitchesReadGameClientConfigAtEveryCall) {
    tables_test::TableSource source;
    ClientConfig(source, "");
    // With no row for a switch, all three are on.
    EXPECT_TRUE(CFG::IsLogEnable());
    EXPECT_TRUE(CFG::IsVoiceEnable());
    EXPECT_TRUE(CFG::IsTcpLogEnable());
    // With a row present the switches differ: the log goes off only for the exact text "false",
    // while voice and TCP log come on only for the exact "true". So "False" and an empty value
    // leave the log on and turn the other two off.
    const struct {
        const char *value;
        bool log, voice, tcp;
    } cases[] = {
        {"false", false, false, false},
        {"False", true, false, false},
        {"true", true, true, true},
        {"", true, false, false},
    };
    for (const auto &c : cases) {
        std::string v = c.value;
        ClientConfig(source, "1,LogEnable," + v + "\n2,VoiceEnable," + v + "\n3,TcpLogEnable," + v + "\n");
        // Clearing the data makes the next read load the table again; without it the switches
        // would keep answering from the previous case's rows.
        DataProperty::DataListManager::Inst().GetDataList("GameClientConfig")->ClearData();
        EXPECT_EQ(CFG::IsLogEnable(), c.log) << v;
        EXPECT_EQ(CFG::IsVoiceEnable(), c.voice) << v;
        EXPECT_EQ(CFG::IsTcpLogEnable(), c.tcp) << v;
    }
    EXPECT_TRUE(CFG::IsDebugLogEnable());
}

TEST(CFG, TargetHudDistanceIsCachedUnlessMinusOne) {
    tables_test::TableSource source;
    ClientConfig(source, "1,TargetHudVisibleDis,-1\n");
    // -1 doubles as the mark for "not cached yet", so a table value of -1 is read again at the
    // next call.
    EXPECT_EQ(CFG::TargetHudVisibleDis(), -1);
    ClientConfig(source, "1,TargetHudVisibleDis,12.5\n");
    DataProperty::DataListManager::Inst().GetDataList("GameClientConfig")->ClearData();
    EXPECT_EQ(CFG::TargetHudVisibleDis(), 12.5f);
    ClientConfig(source, "1,TargetHudVisibleDis,30\n");
    DataProperty::DataListManager::Inst().GetDataList("GameClientConfig")->ClearData();
    // 12.5 was cached by the previous read, so the table's new 30 has no effect even after the
    // data is cleared.
    EXPECT_EQ(CFG::TargetHudVisibleDis(), 12.5f);
}

TEST(CFG, LastLoginLivesInThePreferenceStore) {
    CFG::lastLoginedID("alice");
    // An empty user id is ignored and the stored one stays, whereas the server id below does
    // accept an empty value.
    CFG::lastLoginedID("");
    EXPECT_EQ(CFG::lastLoginedID(), "alice");
    EXPECT_EQ(eng::Preferences::Shared().GetString("LoginUserID_DL"), "alice");
    CFG::lastLoginedServerID("7");
    CFG::lastLoginedServerID("");
    EXPECT_EQ(CFG::lastLoginedServerID(), "");
    CFG::lastLoginedServerName("东一区");
    EXPECT_EQ(eng::Preferences::Shared().GetString("LastServerName_DL"), "东一区");
    // Not dirty means that the setters have already saved their changes.
    EXPECT_FALSE(eng::Preferences::Shared().dirty());
    // An empty key gives no value at all, an unknown key gives an empty string.
    EXPECT_EQ(CFG::GetPlayerPrefsValue(""), std::nullopt);
    EXPECT_EQ(CFG::GetPlayerPrefsValue("nothing"), "");
    CFG::SavePlayerPrefs("k", "v");
    EXPECT_EQ(CFG::GetPlayerPrefsValue("k"), "v");
}

TEST(AnimID, LooksUpAndCachesFoundNames) {
    tables_test::TableSource source;
    source.Csv("AnimIDMapping", ",AnimIDMapping\nid,name\nint,string\n7,run\n");
    EXPECT_EQ(AnimID::GetAnimID("run"), 7);
    EXPECT_EQ(AnimID::AnimIDDict.at("run"), 7);
    EXPECT_EQ(AnimID::GetAnimID("fly"), -999);
    // The second miss shows that the first one left nothing behind; -999 is returned but not
    // entered in the dictionary, so a name added to the table later can still be found.
    EXPECT_EQ(AnimID::GetAnimID("fly"), -999);
    EXPECT_FALSE(AnimID::AnimIDDict.contains("fly"));
    EXPECT_EQ(AnimID::GetAnimID(""), -999);
    EXPECT_EQ(AnimID::GetHitAnimArr(), (std::array<std::string, 3>{"", "hitup", "hitback"}));
}

TEST(ResExt, ExtensionsByExactType) {
    support::LogCapture log;
    EXPECT_EQ(ResExt::GetExtByType(typeid(eng::Object)), ".prefab");
    EXPECT_EQ(ResExt::GetExtByType(typeid(eng::DataAsset)), ".asset");
    // Text assets have no single extension, so they get their own message asking for one, distinct
    // from the message for an unknown type.
    EXPECT_EQ(ResExt::GetExtByType(typeid(eng::TextAsset)), std::nullopt);
    EXPECT_TRUE(log.Contains("[ERROR] [ResExt.GetExtByType]:  加载TextAsset类型资源需要指定文件扩展名"));
    // A base of a known type is not that type.
    EXPECT_EQ(ResExt::GetExtByType(typeid(eng::Asset)), std::nullopt);
    EXPECT_TRUE(log.Contains("[ERROR] [ResExt.GetExtByType]:  无法获取资源文件扩展名"));
    struct Texture2D : eng::Asset {};
    // The lookup goes by type identity, so this local struct is unknown until it is added.
    ResExt::AddType(typeid(Texture2D), ResExt::TEXTURE_PNG);
    EXPECT_EQ(ResExt::GetExtByType(typeid(Texture2D)), ".png");
}

// Conditions 3, 77 and 81 give a hidden chest whatever the parameter. Condition 4 does so only
// with a parameter. Condition 5 reads the parameter as a monster id: 1001 has IsBoss 1 and gives a
// boss dungeon, while 1002, an unknown id, an empty text and a non-number all give an enemy
// dungeon. Condition 1 ignores a valid monster id.
TEST(MAKTaskType, KindFromConditionAndParameter) {
    tables_test::TableSource source;
    source.Csv("MonsterConfig", ",MonsterConfig\nid,IsBoss\nint,int\n1001,1\n1002,0\n");
    const struct {
        int condition;
        const char *param;
        int kind;
    } cases[] = {
        {3, "", MAKTaskType::HideChest},        {77, "", MAKTaskType::HideChest},
        {81, "x", MAKTaskType::HideChest},      {4, "", MAKTaskType::NormalTask},
        {4, "x", MAKTaskType::HideChest},       {5, "1001", MAKTaskType::BossDungeon},
        {5, "1002", MAKTaskType::EnemyDungeon}, {5, "9", MAKTaskType::EnemyDungeon},
        {5, "", MAKTaskType::EnemyDungeon},     {5, "abc", MAKTaskType::EnemyDungeon},
        {1, "1001", MAKTaskType::NormalTask},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MAKTaskType::GetMAKTaskType(c.condition, c.param), c.kind) << c.condition << " " << c.param;
}

TEST(CameraLayer, LooksUpTheEngineLayersWhenFirstAsked) {
    eng::Layers::Define(8, "Character");
    EXPECT_EQ(CameraLayer::ACTOR_LAYER(), 8);
    EXPECT_EQ(CameraLayer::DEFAULT(), 0);
    EXPECT_EQ(CameraLayer::UI_LAYER(), 5);
    // A layer name that is not defined gives -1.
    EXPECT_EQ(CameraLayer::AIR_WALL_LAYER(), -1);
    // Layer names are shared by the whole process, so they are reset to keep them out of other
    // tests.
    eng::Layers::Reset();
}

TEST(CameraLayer, FollowsLayersNamedOrClearedAfterTheFirstAsk) {
    eng::Layers::Define(8, "Character");
    ASSERT_EQ(CameraLayer::ACTOR_LAYER(), 8);
    eng::Layers::Define(17, "AirWall");
    EXPECT_EQ(CameraLayer::AIR_WALL_LAYER(), 17);
    eng::Layers::Reset();
    // The earlier answer of 8 must not survive the reset, while the UI layer keeps its built-in
    // number 5.
    EXPECT_EQ(CameraLayer::ACTOR_LAYER(), -1) << "the content's layers went with it";
    EXPECT_EQ(CameraLayer::AIR_WALL_LAYER(), -1);
    EXPECT_EQ(CameraLayer::UI_LAYER(), 5);
    EXPECT_EQ(eng::Layers::LayerToName(8), "");
}

}  // namespace
