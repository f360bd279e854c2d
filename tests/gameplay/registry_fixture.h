/*
 * Stacks two gtest fixtures on the records fixture. RegistryTest turns asset bundle mode off,
 * copies the character shell into the package, takes the character registry and publishes a record
 * for player 500. ZoneTest adds the zone tables, sets the map's scene id and collects error log
 * lines for its tests to count. Set-up runs from the base outwards, and teardown undoes its own
 * part before calling the base.
 */
#pragma once
/// The character registry over the sample's character tables, with the sample's character
/// shell where the loader finds package resources and the local player's record at its
/// login id.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "gameplay/own_character.h"
#include "gameplay/records_fixture.h"
#include "protocol/share_model.h"
#include "support/test_env.h"
#include "world/map/map_manager.h"

namespace registrytest {

class RegistryTest : public recordstest::RecordsTest {
protected:
    eng::Handle<CharacterManager> registry;

    void SetUp() override {
        RecordsTest::SetUp();
        CFG::assetBundleMode = false;
        support::CopyCharacterShell(package);
        registry = CharacterManager::Inst();
        ASSERT_TRUE(registry);
        PLAYER::uid = 500;
        auto own = std::make_shared<PlayerInfo>();
        // Same number as PLAYER::uid above, so the published record and the player's uid agree.
        own->uid = 500;
        own->id = PlayerInfo::kLoginId;
        PLAYER::CurrentActorInfo(own);
    }
    void TearDown() override {
        owncharacter::ForgetOwnCharacter();
        RecordsTest::TearDown();
    }

    int Objects() const { return registry->ActorsNode()->childCount(); }
    // The unit is built from the id and type, then given its guid, and moved into the region,
    // which a test can hand on as one message.
    static Message::Model::UnitRegionInfo Region(std::int32_t id, std::int32_t type, std::int64_t uid) {
        auto unit = std::make_unique<Message::Model::UnitInfo>(recordstest::Unit(id, type, 4001));
        unit->RoleGuid(uid);
        Message::Model::UnitRegionInfo region;
        region.UnitInfo(std::move(unit));
        return region;
    }
};

}  // namespace registrytest

namespace registrytest {

/// The zone tables of NPCs, gates, goods and fish, and the map standing in scene 1001.
class ZoneTest : public RegistryTest {
protected:
    std::vector<std::string> errors;
    // Holds -1 until AddLogSink returns the id that TearDown passes back.
    int sink = -1;

    void SetUp() override {
        RegistryTest::SetUp();
        auto &tables = DataProperty::DataListManager::Inst();
        auto folder = support::SourceDir() / "sample/content/tables";
        for (const char *table :
             {"NPCModelConfig", "NPC_Text", "SceneTransforConfig", "CollectConfig", "Goods_Text",
              "GoodsModelConfig", "FishBaseClientConfig", "Task_Text", "SceneConfig"})
            ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
        auto map = MapManager::Inst();
        ASSERT_TRUE(map);
        map->sceneId = 1001;
        // Each line arrives as a view, so emplace_back copies it into a string that outlives the
        // call. The lambda captures this, so the sink has to be removed before the fixture is
        // destroyed.
        sink = eng::AddLogSink([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        eng::RemoveLogSink(sink);
        RegistryTest::TearDown();
    }
    /// How many error lines hold the text.
    int Errors(std::string_view text) const {
        // Counts lines, not occurrences: a line that holds the text twice adds one.
        return int(std::count_if(errors.begin(), errors.end(), [&](const std::string &line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

}  // namespace registrytest
