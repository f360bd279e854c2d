// The role scene: the scripts pick a role and the scene shows its character under the one
// role id, at the place GameClientConfig names, as the local player.

#include <gtest/gtest.h>

#include <filesystem>

#include "actors/actor.h"
#include "actors/barrack_manager.h"
#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "gameplay/records_fixture.h"
#include "support/test_env.h"

namespace {

// Picks go in as events and results are read back from PLAYER and CharacterManager; no test calls
// the BarrackManager directly. That keeps the event name and the form of the Lua table under test
// as well.
class BarrackTest : public recordstest::RecordsTest {
protected:
    // Destroying its object stands for leaving the role scene.
    eng::Handle<BarrackManager> barrack;

    void SetUp() override {
        RecordsTest::SetUp();
        CFG::assetBundleMode = false;
        support::CopyCharacterShell(package);
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
            (support::SourceDir() / "sample/content/tables/GameClientConfig.csv").string(), ""));
        // The smallest scripts that let the runtime start: Pick needs a running Lua state, but no
        // game script.
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", "function Main() end"}});
        ASSERT_TRUE(Start());
        barrack = eng::Object::Create("SelectRoot")->AddComponent<BarrackManager>();
    }
    void TearDown() override {
        // The current player is static, and several tests assert that there is none, so a role
        // must not be left over for the next test.
        PLAYER::CurrentActorInfo(nullptr);
        PLAYER::Clear();
        RecordsTest::TearDown();
    }
    /// The scripts' pick: a table of texts, as the role screen raises it.
    static void Pick(const std::string &fields) {
        // The fields are pasted into a table constructor: "uid = '7'" runs as role = {uid = '7'}.
        // The values are quoted, so they arrive as texts. Each pick overwrites the same global.
        Lua().DoString("role = {" + fields + "}", "=test");
        CustomEventSystem::EventManager::Dispatch("ON_BARRACK_SELECT_ROLE", Lua().GetGlobal("role"));
    }
    static int RoleCharacters() {
        int count = 0;
        // An id can be listed with an empty actor, so only entries that still have one are
        // counted.
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors()) count += actor ? 1 : 0;
        return count;
    }
};

TEST_F(BarrackTest, APickedRoleStandsAsTheLocalPlayerWithItsWholeGuid) {
    // This uid is 2^53 + 1, the first whole number a double cannot hold. Going through a Lua
    // number would turn it into 9007199254740992, so the text has to be read as a 64-bit integer.
    Pick("uid = '9007199254740993', heroId = '3001', sex = '2'");
    auto record = std::dynamic_pointer_cast<PlayerInfo>(PLAYER::CurrentActorInfo());
    ASSERT_TRUE(record);
    EXPECT_EQ(PLAYER::uid, 9007199254740993);
    EXPECT_EQ(record->uid, 9007199254740993);
    // The actor id is 1 whatever the uid, which is how a later pick finds the character it
    // replaces.
    EXPECT_EQ(record->id, 1);
    EXPECT_EQ(record->baseId, 3001);
    EXPECT_EQ(record->sex, 2);
    EXPECT_TRUE(record->isBarrackMode);
    EXPECT_TRUE(record->isBattleMode) << "set after the binding";
    // "0||0||-35" in the sample's GameClientConfig.
    EXPECT_EQ(record->cPos, CommonUtility::Vec2(0, 0));
    // The setting splits at "||" into x, y and the facing angle, so the third part is the -35.
    EXPECT_EQ(record->lookAngle, -35);
    EXPECT_EQ(CharacterManager::Inst()->GetActorInfo(1), record);
    EXPECT_EQ(CharacterManager::Inst()->queuePC.front(), 1);
}

TEST_F(BarrackTest, PickingAgainReplacesTheOneRoleCharacter) {
    Pick("uid = '7', heroId = '3001', sex = '1'");
    auto first = CharacterManager::Inst()->GetActorById(1);
    // Only the uid has to be a number; a hero or sex that is not one still gives a character.
    Pick("uid = '8', heroId = 'knight', sex = 'two'");
    EXPECT_EQ(RoleCharacters(), 1);
    // A new actor has to stand under id 1, not the old one with changed data.
    EXPECT_NE(CharacterManager::Inst()->GetActorById(1), first);
    EXPECT_EQ(PLAYER::uid, 8);
    // Texts that are not numbers show hero 0 and sex 0.
    EXPECT_EQ(PLAYER::CurrentActorInfo()->baseId, 0);
    EXPECT_EQ(PLAYER::CurrentActorInfo()->sex, 0);
}

TEST_F(BarrackTest, AUidThatIsNoNumberOrAPickThatIsNoTableShowsNothing) {
    support::LogCapture log;
    // The text begins with digits on purpose: reading just the leading 12 would wrongly accept it.
    Pick("uid = '12ab', heroId = '3001', sex = '1'");
    // Sent without Pick, which always builds a table.
    CustomEventSystem::EventManager::Dispatch("ON_BARRACK_SELECT_ROLE", eng::Value("3001"));
    EXPECT_FALSE(PLAYER::CurrentActorInfo());
    EXPECT_EQ(RoleCharacters(), 0);
    EXPECT_TRUE(log.Contains("role uid is not a 64-bit number: 12ab"));
    EXPECT_TRUE(log.Contains("the role is not a table"));
}

TEST_F(BarrackTest, AGoneSceneNoLongerHearsThePicks) {
    eng::Object::Destroy(barrack->object());
    // Destroy takes effect with the frame, so one is run before the next pick is raised.
    eng::FrameLoop::RunFrame();
    Pick("uid = '7', heroId = '3001', sex = '1'");
    EXPECT_FALSE(PLAYER::CurrentActorInfo());
}

TEST_F(BarrackTest, TheRoleCharacterGoesWithItsSceneAndAZoneCharacterOfItsIdStays) {
    Pick("uid = '7', heroId = '3001', sex = '1'");
    ASSERT_EQ(RoleCharacters(), 1);
    eng::Object::Destroy(barrack->object());
    eng::FrameLoop::RunFrame();
    EXPECT_EQ(RoleCharacters(), 0) << "the role does not stand on in the next scene";

    // A zone character under id 1 when a later role scene ends is not the role's.
    barrack = eng::Object::Create("SelectRoot")->AddComponent<BarrackManager>();
    auto zone = std::make_shared<PlayerInfo>();
    zone->id = 1;
    // Bound directly and not picked, so the new role scene has placed nothing itself. On its end
    // it must not remove whatever happens to stand under id 1.
    CharacterManager::Inst()->BindPlayer(zone);
    ASSERT_EQ(RoleCharacters(), 1);
    eng::Object::Destroy(barrack->object());
    eng::FrameLoop::RunFrame();
    EXPECT_EQ(RoleCharacters(), 1);
}

}  // namespace
