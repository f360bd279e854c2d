/*
 * Fills the shared table manager before each case and offers small builders for the unit messages
 * that record tests feed in. The setup starts the script host first and parses the tables after
 * it; the teardown empties the skill libraries before the host goes. A built unit has a position
 * and an empty model but no hit points or mount until SetHp or SetMount adds them, so a test
 * states just the parts it needs.
 */
#pragma once
/// The sample's character tables (looks, monsters, heroes, pets, NPCs, skills, buffs)
/// parsed from sample/content, over the script host's scene with the managers' object.

#include <cstdint>
#include <memory>
#include <string>

#include "battle/skill_library.h"
#include "core/tables/data_list_manager.h"
#include "protocol/share_model.h"
#include "script/script_fixture.h"
#include "support/test_env.h"

namespace recordstest {

// Each name is a CSV file's name without its extension, and the tables are parsed in this order.
inline const char *const kTables[] = {"Model",
                                      "BodyModel",
                                      "HairModel",
                                      "MaskModel",
                                      "HeadModel",
                                      "WeaponModel",
                                      "BackModel",
                                      "MountModel",
                                      "PetModel",
                                      "HumanModelConfig",
                                      "HeroFashionClientConfig",
                                      "HeroCardClient",
                                      "FashionModel",
                                      "MonsterConfig",
                                      "MonsterClientConfig",
                                      "MonsterModelConfig",
                                      "MonsterClient_Text",
                                      "PetQualityConfig",
                                      "PetQualityMap",
                                      "PetClientConfig",
                                      "FishBoxPosition",
                                      "NPCConfig",
                                      "SkillConfig",
                                      "SkillClientEffect",
                                      "SkillEffect",
                                      "BuffConfig"};

// A derived fixture that overrides SetUp or TearDown must call these, or its cases run without
// tables or leave skill models behind.
class RecordsTest : public scripttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto &tables = DataProperty::DataListManager::Inst();
        auto folder = support::SourceDir() / "sample/content/tables";
        // The first table that fails ends this setup and is named in the message. A derived setup
        // still runs on after that, but gtest skips the test body.
        for (const char *table : kTables)
            ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
    }
    void TearDown() override {
        // The skill models built from this case's tables go with them.
        BattleClientLib::SkillLibrary::ResetForTest();
        BattleClientLib::SkillEffectLibraryClient::ResetForTest();
        HostTest::TearDown();
    }
};

/// A unit of the region broadcast at (x, y) with the given look and hit points.
inline Message::Model::UnitInfo Unit(std::int32_t instanceId, std::int32_t unitType, std::int32_t id) {
    // The position is the same for each unit, (3, 4), so tests can expect those numbers without
    // passing them in.
    Message::Model::UnitInfo unit;
    unit.InstanceId(instanceId);
    unit.UnitType(unitType);
    unit.Id(id);
    auto pos = std::make_unique<Message::Model::PositionInfo>();
    pos->X(3);
    pos->Y(4);
    unit.Postion(std::move(pos));
    // Set but left empty, so code that reads the unit's model finds an object there and not null.
    unit.Model(std::make_unique<Message::Model::ModelInfo>());
    return unit;
}

// Replaces the whole hit point record. The values are stored as given, so a test may also set hit
// points above the maximum.
inline void SetHp(Message::Model::UnitInfo &unit, std::int64_t hp, std::int64_t hpMax, std::int64_t shield) {
    auto info = std::make_unique<Message::Model::HPInfo>();
    info->Hp(hp);
    info->HpMax(hpMax);
    info->Shield(shield);
    unit.Hp(std::move(info));
}

// The id and the shown flag are independent: a unit can carry a mount that is not displayed.
inline void SetMount(Message::Model::UnitInfo &unit, std::int32_t mount, bool shown) {
    auto tactical = std::make_unique<Message::Model::TacticalModelInfo>();
    tactical->TacticalEquipModelId(mount);
    tactical->IsShowTacticalEquip(shown);
    unit.TacticalModelInfo(std::move(tactical));
}

}  // namespace recordstest
