#pragma once
/// The sample's zone and battle map for the world tests: the map tables and the two
/// scenes from sample/content, the walkable grids written from the sample's text maps
/// into the test package, and the map manager on the managers' object.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tables/data_list_manager.h"
#include "engine/content/json_scene_source.h"
#include "engine/io/files.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_manager.h"
#include "script/script_fixture.h"
#include "support/test_env.h"
#include "world/map/map_manager.h"

namespace worldtest {

/// The layer the sample's ground colliders are on.
constexpr int kTokLayer = 10;
/// The sample's zone and its battle map, with their table ids.
constexpr std::int32_t kMeadowScene = 1001;
constexpr std::int32_t kMeadowDungeon = 2001;
inline const std::string kMeadow = "Zone_Meadow";
inline const std::string kFight = "Zone_fight_01";

/// A grid file in the client's format: an ignored float, the count, then the cells.
inline std::string GridFile(const std::vector<std::pair<std::int32_t, std::int32_t>> &cells,
                            std::int32_t count) {
    std::string bytes(8, '\0');
    auto put = [&bytes](std::int32_t v) {
        char raw[4];
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i) raw[i] = char((u >> (8 * i)) & 0xFF);
        bytes.append(raw, 4);
    };
    put(count);
    for (auto [x, y] : cells) {
        put(x);
        put(y);
    }
    return bytes;
}

/// The walkable cells of a text map: "." walkable, the last line z = 0.
inline std::vector<std::pair<std::int32_t, std::int32_t>> TextMapCells(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    for (std::size_t z = 0; z < lines.size(); ++z) {
        const std::string &line = lines[lines.size() - 1 - z];
        for (std::size_t x = 0; x < line.size(); ++x)
            if (line[x] == '.') cells.emplace_back(std::int32_t(x), std::int32_t(z));
    }
    return cells;
}

class WorldTest : public scripttest::HostTest {
protected:
    eng::Handle<MapManager> map;
    std::filesystem::path content = support::SourceDir() / "sample/content";

    void SetUp() override {
        HostTest::SetUp();
        CFG::assetBundleMode = false;
        eng::Layers::Define(kTokLayer, "Tok");
        auto &tables = DataProperty::DataListManager::Inst();
        for (const char *table : {"SceneConfig", "DungeonConfig", "MapConfig"})
            ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""));
        for (const std::string &scene : {kMeadow, kFight}) WriteGrid(scene, SampleGrid(scene));
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(content / "scenes"));
        map = MapManager::Inst();
        ASSERT_TRUE(map);
    }
    void TearDown() override {
        eng::SceneManager::InstallSource(nullptr);
        HostTest::TearDown();
    }

    std::string SampleGrid(const std::string &scene) const {
        std::string text = eng::ReadTextFile(content / "maps" / (scene + ".txt")).value_or("");
        auto cells = TextMapCells(text);
        return GridFile(cells, std::int32_t(cells.size()));
    }
    void WriteGrid(const std::string &scene, const std::string &bytes) {
        eng::WriteFileAtomically(package / "resources" / "Grid" / (scene + ".bytes"), bytes);
    }
    void RemoveGrid(const std::string &scene) {
        std::filesystem::remove(package / "resources" / "Grid" / (scene + ".bytes"));
    }

    /// Loads a scene beside the others and runs the loading steps of the frameworks:
    /// the map root set-up, then the grid.
    void Load(const std::string &scene) {
        auto load = eng::SceneManager::LoadSceneAsync(scene, eng::LoadSceneMode::Additive);
        for (int i = 0; i < 20 && !load->isDone(); ++i) Frames(1);
        ASSERT_TRUE(load->isDone() && load->error.empty()) << load->error;
        map->OnEnterZone();
        map->LoadMapGrid();
    }
    void EnterMeadow() {
        map->LoadScene(kMeadowScene);
        Load(kMeadow);
    }
};

}  // namespace worldtest
