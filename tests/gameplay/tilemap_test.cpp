/*
 * Loads a small guild map from the sample content and checks how its cells are numbered, found,
 * linked, drawn and reported when the map file is bad. The fixture writes map and tile files into
 * the test package, loads the scene and sets up an orthographic UI camera; each of its tests then
 * calls InitTilemapGridManager, which fills the cells the other calls work on. The id and link
 * tests need no scene and use the grid classes directly. The script test runs the same link search
 * from Lua and reads the results back natively, through the cell objects both sides share.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/json_scene_source.h"
#include "engine/io/files.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "script/script_fixture.h"
#include "support/test_env.h"
#include "ui/ugui_root.h"
#include "world/tilemap/tilemap_behaviour.h"

namespace {

using Brenic::Tilemap::TilemapBehaviour;
using Brenic::Tilemap::TilemapGrid;
using Brenic::Tilemap::TilemapGridManager;
using Brenic::Tilemap::TilemapType;

constexpr int kWidth = 320, kHeight = 180;
constexpr std::int32_t kMapId = 7;
const std::string kMapName = "GuildCollect_01";

/// The sample's guild collecting map: its scene, its cell file and its two tiles in the
/// test package, and a UI camera looking at it.
class Tilemaps : public scripttest::HostTest {
protected:
    std::filesystem::path content = support::SourceDir() / "sample/content";
    eng::Handle<TilemapBehaviour> tiles;
    eng::Handle<eng::Camera> camera;

    void SetUp() override {
        HostTest::SetUp();
        CFG::assetBundleMode = false;
        // A sample file that cannot be read becomes an empty map here, which surfaces later as a
        // map without cells and not as a failure of this line.
        std::string cells = eng::ReadTextFile(content / "maps/Tilemap_GuildCollect_01.txt").value_or("");
        WriteMap(kMapName, cells);
        WriteTile("tilemap_bg_gezi_1", false);
        WriteTile("tilemap_res_gold", true);
        // The broken maps of the failure test; the package is read before the first load.
        WriteMap("Empty", "");
        // Each broken text fails at a different stage: this one is cut off before its closing
        // bracket, the next has no grid list, and BadCell has a cell with a single number.
        WriteMap("NotJson", "{\"grid\": [[1, 2]");
        WriteMap("NoGrid", "{\"cells\": []}");
        WriteMap("BadCell", "{\"grid\": [[1, 2], [3]]}");
        // 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits, so the loader has
        // to notice the size before narrowing.
        WriteMap("Wide", "{\"grid\": [[1, 4294967296]]}");
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(content / "scenes"));
        auto load = eng::SceneManager::LoadSceneAsync(kMapName, eng::LoadSceneMode::Additive);
        // The load only moves on as frames run. Twenty frames bound the wait, so a stuck load
        // fails the assertion below and does not hang the test.
        for (int i = 0; i < 20 && !load->isDone(); ++i) Frames(1);
        ASSERT_TRUE(load->isDone() && load->error.empty()) << load->error;
        tiles = eng::Object::FindComponent<TilemapBehaviour>();
        ASSERT_TRUE(tiles);
        // Cells of 0.64 units; the UI camera sees those from (-4, -2) to (6, 4).
        auto root = eng::Object::Create("UI Root");
        auto cameraObject = eng::Object::Create("Camera", root);
        cameraObject->transform()->position({0.64f, 0.96f, -10});
        camera = cameraObject->AddComponent<eng::Camera>();
        camera->orthographic = true;
        // Half the view height: 3.6 units high and, at 16:9, 6.4 units wide. That makes 320 / 6.4
        // = 50 pixels a unit, so a cell of 0.64 units covers 32 pixels.
        camera->orthographicSize = 1.8f;
        camera->backgroundColor = eng::Color::black();
        // Set from the constants because the tests that only convert points open no display to
        // take it from.
        camera->aspect(float(kWidth) / kHeight);
        root->AddComponent<UGUIRoot>()->UICamera = camera;
    }
    void TearDown() override {
        // The scene source is process-wide, so it is removed here to keep later tests from loading
        // scenes out of the sample folder.
        eng::SceneManager::InstallSource(nullptr);
        HostTest::TearDown();
    }
    // The name is given without its extension, the same way InitTilemapGridManager takes it.
    void WriteMap(const std::string &name, const std::string &text) {
        eng::WriteFileAtomically(package / "resources" / "Tilemap" / (name + ".txt"), text);
    }
    /// A 64-pixel tile, one cell wide: white with a grey rim, or gold.
    void WriteTile(const std::string &name, bool gold) {
        constexpr int kSide = 64, kRim = 3;
        // The image starts as opaque white, so the loop only lowers channels and never touches
        // alpha.
        eng::Image image{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 255)};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Rows follow each other at four bytes a pixel: pixel (0, 1) starts at byte 256.
                std::uint8_t *p = &image.rgba[(y * kSide + x) * 4];
                bool rim = x < kRim || y < kRim || x >= kSide - kRim || y >= kSide - kRim;
                if (rim) p[0] = p[1] = p[2] = 120;
                // Gold differs from white in blue alone: 40 / 255 is about 0.16, below the 0.3 the
                // drawing test allows, while white stays at 1.
                if (gold && !rim) p[2] = 40;
            }
        std::filesystem::create_directories(package / "resources/UIShare/UIAtlasSprites/tilemap");
        image.SavePng((package / "resources/UIShare/UIAtlasSprites/tilemap" / (name + ".png")).string());
    }
    // The map id comes from the component, so the tests call this after InitTilemapGridManager.
    std::int32_t Id(std::int32_t x, std::int32_t y) const { return tiles->GetGridId(x, y); }
};

// An id is map * 1000000 + x * 1000 + y, where a negative coordinate n counts as 100 + |n|. So (3,
// -1, -1) gives 3000000 + 101000 + 101 = 3101101, and y = 101 shares its id with y = -1. Sums past
// 2147483647 wrap: 2148000000 - 2^32 = -2146967296.
TEST(TilemapIds, FollowTheFormulaWithItsSharedIdsAnd32BitWrap) {
    const struct {
        std::int32_t map, x, y, id;
    } cases[] = {
        {1, 2, 5, 1002005},          {3, -1, -1, 3101101},      {1, 0, 101, 1000101},
        {1, 0, -1, 1000101},         {2, -5, 0, 2105000},       {2147, 483, 647, 2147483647},
        {2147, 483, 648, INT32_MIN}, {2148, 0, 0, -2146967296},
    };
    for (auto [map, x, y, id] : cases)
        EXPECT_EQ(TilemapGrid::GetGridId(map, x, y), id) << map << " (" << x << ", " << y << ")";
}

TEST(TilemapLinks, SearchOnlyThroughTheGivenCells) {
    TilemapGridManager cells;
    // Added before SetMapId, this cell is dropped; a cell's id depends on the map id.
    cells.InitTilemapGrid(0, 0);
    EXPECT_TRUE(cells.GetAllGridNodes().empty()) << "no cell before a map id";
    cells.SetMapId(1);
    // A U: (0,0) (1,0) (2,0) along the bottom, up both sides to row 2.
    cells.InitTilemapGrid({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}});
    auto at = [&](int x, int y) { return cells.GetGrid(x, y); };
    // The right half of the U without (0, 0), (0, 1) and (0, 2), so the searches below differ only
    // in where they start.
    std::vector<TilemapGridManager::GridPtr> bottom{at(1, 0), at(2, 0), at(2, 1), at(2, 2)};
    EXPECT_TRUE(cells.IsCanLinkGrid(at(0, 2), at(0, 2), {})) << "a cell reaches itself outside the set";
    EXPECT_FALSE(cells.IsCanLinkGrid(at(0, 0), at(2, 2), {at(1, 0)})) << "the end is not in the set";
    // The way is (0, 0), (1, 0), (2, 0), (2, 1), (2, 2); every step after the start is in the set.
    EXPECT_TRUE(cells.IsCanLinkGrid(at(0, 0), at(2, 2), bottom)) << "the start need not be in the set";
    // The start (0, 2) has (0, 1) as its only neighbour in the U, so the search ends at once.
    EXPECT_FALSE(cells.IsCanLinkGrid(at(0, 2), at(2, 2), bottom)) << "(0,1) is not in the set";
}

TEST_F(Tilemaps, AScreenPointGoesToItsTileAndBack) {
    tiles->InitTilemapGridManager(kMapId, kMapName);
    // Negative cells are included because rounding matters there: the centre of column -2 lies at
    // x = -0.96, and -0.96 / 0.64 = -1.5 has to go down to -2, not towards zero to -1.
    const struct { std::int32_t x, y; } cellsToTry[] = {{2, 1}, {-2, -1}, {3, 3}, {-1, 2}};
    for (auto [x, y] : cellsToTry) {
        eng::Vec3 centre = tiles->TilemapGround()->GetCellCenterWorld(eng::CellPosition(x, y, 0));
        eng::Vec3 screen = camera->WorldToScreenPoint(centre);
        auto cell = tiles->ScreenPosToCell(screen);
        ASSERT_TRUE(cell) << "(" << x << ", " << y << ")";
        EXPECT_EQ(cell->X, x);
        EXPECT_EQ(cell->Y, y);
        // The label layer lies in the map's plane, so the UI point is the cell's centre.
        eng::Vec2 ui = tiles->GetUIPosByGridId(Id(x, y));
        EXPECT_NEAR(ui.x, centre.x, 1e-3f);
        EXPECT_NEAR(ui.y, centre.y, 1e-3f);
    }
    // (0, 1) is a hole in the map and (9, 9) lies off it.
    EXPECT_FALSE(tiles->WorldPosToCell(tiles->TilemapGround()->GetCellCenterWorld({0, 1, 0})));
    EXPECT_FALSE(tiles->WorldPosToCell({9.5f, 9.5f, 0}));
    eng::Vec2 mean = tiles->GetUIPosByGridId(std::vector<std::int32_t>{Id(-2, -1), Id(2, -1), Id(0, 1)});
    eng::Vec3 between = tiles->TilemapGround()->GetCellCenterWorld({0, -1, 0});
    EXPECT_NEAR(mean.x, between.x, 1e-3f) << "the hole is left out of the mean";
    // The row is what proves the hole is skipped: both real cells lie in row -1, while counting
    // (0, 1) would give a mean row of -1/3. The column mean is 0 either way.
    EXPECT_NEAR(mean.y, between.y, 1e-3f);
}

TEST_F(Tilemaps, TheGroundAndResourceTilesAreDrawn) {
    // Static, so the display is opened once per process and a repeated run of this test reuses the
    // result.
    static bool open = eng::Display::Open({kWidth, kHeight, false, true, 0, false, "tilemap"});
    if (!open) GTEST_SKIP() << "no GL context";
    // Has to be on before the frame runs, since the picture is read back afterwards.
    eng::Graphics::keepLastFrame(true);
    tiles->InitTilemapGridManager(kMapId, kMapName);
    tiles->ShowAllGround();
    // The id that is no cell stands in the middle on purpose: (3, 3) before it is set and (-2, -1)
    // after it is not, which tells stopping from skipping.
    tiles->SetElement(TilemapType::RESOURCES, std::vector<std::int32_t>{Id(3, 3), Id(9, 9), Id(-2, -1)},
                      "tilemap_res_gold");
    EXPECT_EQ(tiles->TilemapGround()->tileCount(), 27);
    EXPECT_EQ(tiles->TilemapResources()->tileCount(), 1) << "the list stops at the id that is no cell";
    Frames(1);
    eng::Image frame = eng::Graphics::lastFrame();
    frame.SavePng(support::PicturePath("tilemap_ground.png"));
    ASSERT_FALSE(frame.empty());
    // Samples the pixel under a world point. Cell centres are used because they lie about 16
    // pixels from the tile's edge, well clear of the grey rim, which is some 1.5 pixels wide on
    // screen.
    auto pixelOf = [&](eng::Vec3 world) {
        eng::Vec3 screen = camera->WorldToScreenPoint(world);
        return frame.GetPixel(int(screen.x), int(screen.y));
    };
    auto ground = tiles->TilemapGround();
    // Blue is the channel to check for plain ground, as white and gold are equally bright in red
    // and green.
    EXPECT_GT(pixelOf(ground->GetCellCenterWorld({2, 1, 0})).b, 0.9f) << "a ground tile";
    eng::Color gold = pixelOf(ground->GetCellCenterWorld({3, 3, 0}));
    EXPECT_GT(gold.r, 0.9f) << "the resource tile over the ground";
    EXPECT_LT(gold.b, 0.3f);
    EXPECT_GT(pixelOf(ground->GetCellCenterWorld({-2, -1, 0})).b, 0.9f) << "not reached by the list";
    EXPECT_LT(pixelOf(ground->GetCellCenterWorld({0, 1, 0})).g, 0.1f) << "the hole stays black";
    // (4, 2) is off the map but inside the camera's view, so the sampled pixel exists and shows
    // the background.
    EXPECT_LT(pixelOf(ground->GetCellCenterWorld({4, 2, 0})).g, 0.1f) << "off the map";
}

TEST_F(Tilemaps, BordersExtensionsAndCellsThatCanBeGivenUp) {
    tiles->InitTilemapGridManager(kMapId, kMapName);
    // (1, 1) is inside: three owned neighbours and the hole (0, 1), which counts as closed.
    std::vector<std::int32_t> owned{Id(1, 1), Id(2, 1), Id(1, 2), Id(2, 2), Id(1, 0), Id(3, 1)};
    // The result keeps the order of the owned list and drops only (1, 1). (2, 1), for example,
    // stays because its neighbour (2, 0) is a cell that is not owned.
    EXPECT_EQ(tiles->GetOutsideGridIds(owned),
              (std::vector<std::int32_t>{Id(2, 1), Id(1, 2), Id(2, 2), Id(1, 0), Id(3, 1)}));

    // (1, 0) spreads to (2, 0), (0, 0) and (1, -1), not into the obstacle (1, 1) or the hole.
    EXPECT_EQ(tiles->GetOutsideExtendGridIds({Id(1, 0)}, {Id(1, 1)}),
              (std::vector<std::int32_t>{Id(2, 0), Id(0, 0), Id(1, -1)}));

    // Owned from (1, 0): a line up to (1, 2) with (2, 1) on its side. The end (1, 2) and the
    // side cell can go; the middle (1, 1) links the top to the start and cannot.
    std::vector<std::int32_t> line{Id(1, 0), Id(1, 1), Id(1, 2), Id(2, 1)};
    // The arguments are the candidates, all owned cells and the start that the rest must still
    // reach. Each candidate is judged alone, against the full owned list, and the result keeps the
    // candidates' order.
    EXPECT_EQ(tiles->GetCanDeleteGrids({Id(1, 1), Id(1, 2), Id(2, 1)}, line, Id(1, 0)),
              (std::vector<std::int32_t>{Id(1, 2), Id(2, 1)}));
}

// A script takes the loaded map's cells from the component and searches around the hole
// at (0, 1), as the link test does for the guild collecting map; the cells it gets are the
// map's own objects, and a start cell it made itself ends the chain of parents.
TEST_F(Tilemaps, AScriptLinksCellsAroundTheHole) {
    tiles->InitTilemapGridManager(kMapId, kMapName);
    eng::LuaState lua;
    // The classes must be registered before the chunk runs, because its first line looks up
    // Brenic.Tilemap by name.
    eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll();
    lua.SetGlobal("tiles", eng::Value(tiles));
    // The chunk leaves its results in globals for the native checks below; its locals, such as the
    // at helper, end with it.
    lua.DoString(R"(
        local Manager, Grid = Brenic.Tilemap.TilemapGridManager, Brenic.Tilemap.TilemapGrid
        local map = tiles.tilemapGridMgr
        local function at(x, y) return map:GetGrid(x, y) end
        sameById = rawequal(at(1, 2), map:GetGrid(tiles:GetGridId(1, 2))) and
            rawequal(at(1, 2), tiles:GetTilemapGrid(tiles:GetGridId(1, 2))) and
            rawequal(at(1, 2), map:GetAllGridNodes()[tiles:GetGridId(1, 2)])
        hole = map:GetGrid(0, 1) == nil and map:GetGrid(tiles:GetGridId(0, 1)) == nil
        local count = 0
        for _ in pairs(map:GetAllGridNodes()) do count = count + 1 end
        cellCount = count

        local around = { at(-1, 2), at(0, 2), at(1, 2), at(1, 1) }
        linked = map:IsCanLinkGrid(at(-1, 1), at(1, 1), around)
        local path, cell = {}, at(1, 1)
        while cell do
            path[#path + 1] = cell.X .. ',' .. cell.Y .. ':' .. Manager.GetG(cell)
            cell = cell.parentGrid
        end
        pathText = table.concat(path, ' ')

        start = Grid.New(-1, 1)
        linkedFromOwn = map:IsCanLinkGrid(start, at(1, 1), around)
        endsAtOwn = rawequal(at(-1, 2).parentGrid, start)
        unlinked = map:IsCanLinkGrid(start, at(1, 1), { at(-1, 2), at(1, 2), at(1, 1) })
        endLeftAlone = at(1, 1).parentGrid == nil and Manager.GetG(at(1, 1)) == 0

        helpers = Manager.OnHeuristicsCostEstimate(at(-2, -1), at(3, 3)) .. ' ' ..
            tostring(Manager.IsInGridList(0, 2, around)) .. ' ' ..
            tostring(rawequal(Manager.GetGridFromList(1, 2, around), at(1, 2))) .. ' ' ..
            tostring(Manager.GetGridFromList(0, 1, around) == nil)

        own = Manager.New()
        own:InitTilemapGrid(0, 0)
        own:SetMapId(2)
        own:InitTilemapGrid({ { 0, 0 }, { 1, 0 }, { 1, 1 } })
        ownLinked = own:IsCanLinkGrid(own:GetGrid(0, 0), own:GetGrid(1, 1), { own:GetGrid(1, 0), own:GetGrid(1, 1) })
    )",
                 "=test");
    auto flag = [&](const char *name) { return lua.GetGlobal(name).AsBool(); };
    EXPECT_TRUE(flag("sameById"));
    EXPECT_TRUE(flag("hole"));
    EXPECT_EQ(lua.GetGlobal("cellCount").AsInt(), 27);
    EXPECT_TRUE(flag("linked"));
    // Read from the end back to the start through parentGrid, with the steps from the start after
    // each colon. The search went up from (-1, 1), over the hole along row 2 and down to (1, 1),
    // four steps in all.
    EXPECT_EQ(lua.GetGlobal("pathText").AsText(), "1,1:4 1,2:3 0,2:2 -1,2:1 -1,1:0");
    EXPECT_TRUE(flag("linkedFromOwn"));
    // The script's start has the coordinates of a map cell but is an object of its own; the first
    // cell's parent must be that object, not the map's cell at (-1, 1).
    EXPECT_TRUE(flag("endsAtOwn"));
    EXPECT_FALSE(flag("unlinked")) << "(0, 2) is left out";
    // The search before this one had linked (1, 1) to a parent with a cost of 4. A failed search
    // must not leave those old values behind, or the end would look reached.
    EXPECT_TRUE(flag("endLeftAlone"));
    // The 9 is the step distance from (-2, -1) to (3, 3): 5 columns plus 4 rows.
    EXPECT_EQ(lua.GetGlobal("helpers").AsText(), "9 true true true");
    EXPECT_TRUE(flag("ownLinked"));

    // Native code sees the links the script's search left on the map's cells, up to the
    // start cell that the script made.
    const auto &map = *tiles->tilemapGridMgr;
    // The search is run again because the failed one in the first chunk cleared the links. The
    // start global is still there, but the cells have to be fetched anew.
    lua.DoString(
        "map = tiles.tilemapGridMgr map:IsCanLinkGrid(start, map:GetGrid(1, 1), "
        "{ map:GetGrid(-1, 2), map:GetGrid(0, 2), map:GetGrid(1, 2), map:GetGrid(1, 1) })",
        "=test");
    EXPECT_EQ(map.GetGrid(1, 2)->parentGrid, map.GetGrid(0, 2));
    // Kept in a named variable so that the boxed shared pointer outlives the raw pointer taken
    // from it on the next line.
    eng::Value startValue = lua.GetGlobal("start");
    const auto *start = startValue.Unbox<std::shared_ptr<TilemapGrid>>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(map.GetGrid(-1, 2)->parentGrid, *start);
    EXPECT_EQ(TilemapGridManager::GetG(*map.GetGrid(1, 1)), 4);
}

TEST_F(Tilemaps, AMissingOrMalformedMapIsLoggedAndLeavesNoCells) {
    // Apart from Missing, which has no file, each name is a map that SetUp wrote. A missing file
    // and an empty one give the same message.
    const struct {
        const char *name;
        const char *log;
    } cases[] = {
        {"Missing", "找不到地图格子配置 mapName:Missing.txt"},
        {"Empty", "找不到地图格子配置 mapName:Empty.txt"},
        {"NotJson", "mapName:NotJson.txt: not a JSON object"},
        {"NoGrid", "mapName:NoGrid.txt: no \"grid\" list"},
        {"BadCell", "mapName:BadCell.txt: a cell is not [x, y]"},
        {"Wide", "mapName:Wide.txt: a coordinate is too large"},
    };
    for (auto [name, line] : cases) {
        // Every round first loads and shows the good map, so that cells or tiles surviving the
        // failed load would be seen.
        tiles->InitTilemapGridManager(kMapId, kMapName);
        tiles->ShowAllGround();
        // Created after the good load, so it holds only what the failing load writes.
        support::LogCapture log;
        tiles->InitTilemapGridManager(kMapId, name);
        EXPECT_TRUE(log.Contains(line)) << name << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_TRUE(tiles->tilemapGridMgr->GetAllGridNodes().empty()) << name;
        EXPECT_EQ(tiles->TilemapGround()->tileCount(), 0) << name << ": the last map's tiles are cleared";
        // (1, 2) is a cell of the good map, so finding it here would mean that the old cells are
        // still in use.
        EXPECT_FALSE(tiles->GetTilemapGrid(Id(1, 2))) << name;
    }
}

}  // namespace
