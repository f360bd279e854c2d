/*
 * Drives the map manager through path finding, grid and ground queries, the scene cache and the
 * scene tables. The cases share the fixture's `map`, and its state carries from one statement to
 * the next, so the order of calls within a case matters. A scene's record, its objects and its
 * walkable grid arrive in separate steps: `LoadScene` or `LoadDungeon` picks the record, and
 * `LoadMapGrid` reads the cells for it. Cases that need the whole zone begin with `EnterMeadow`,
 * while the ones about records, rounding or cache bookkeeping work without it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/actor_shadow_ctrl.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "world/map/map_manager.h"
#include "world_fixture.h"

namespace {

using CommonUtility::Vec2;
using worldtest::kFight;
using worldtest::kMeadow;

class Maps : public worldtest::WorldTest {
protected:
    // Turns a missing path into a recorded failure and an empty list, so a caller's comparison
    // fails instead of reading an empty optional. A case that expects no path must call `GetPath`
    // itself.
    std::vector<Vec2> Path(Vec2 from, Vec2 to) {
        auto path = map->GetPath(from, to);
        EXPECT_TRUE(path.has_value());
        return path.value_or(std::vector<Vec2>{});
    }
    /// Every leg of a path crosses only walkable cells.
    void ExpectClearLegs(const std::vector<Vec2> &path) {
        // Written as `i + 1 < size` because the size is unsigned: `size - 1` would wrap on an
        // empty path. Paths of no or one point have no legs and pass.
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            EXPECT_TRUE(map->IsDirect(map->Vec2ToGridPos(path[i]), map->Vec2ToGridPos(path[i + 1])))
                << "leg " << i << " crosses a blocked cell";
    }
};

// The ends round to cells (1, 1) and (10, 8), but the path must keep the exact points that were
// asked for.
TEST_F(Maps, TheMeadowsLShapedCorridorGivesTheThinnedCornersBetweenExactEnds) {
    EnterMeadow();
    const Vec2 from{1.2f, 1.1f}, to{9.6f, 8.3f};
    std::vector<Vec2> path = Path(from, to);
    // Up the left leg to (2, 6), across the diagonal cut to (4, 8), then along the top:
    // the jump points in between are gone, each corner is a cell centre, the ends exact.
    EXPECT_EQ(path, (std::vector<Vec2>{from, {2, 6}, {4, 8}, to}));
    ExpectClearLegs(path);
    // Each check leaves out one corner. If either line were clear, thinning should have dropped
    // that corner and the path above would be too long.
    EXPECT_FALSE(map->IsDirect(map->Vec2ToGridPos(from), {4, 8})) << "the first corner is needed";
    EXPECT_FALSE(map->IsDirect({2, 6}, map->Vec2ToGridPos(to))) << "the second corner is needed";
}

// Covers the answers without corners. An unreachable target gives a path holding the start alone,
// which is still a value; the empty optional is kept for a map that never had a grid.
TEST_F(Maps, StraightRunsSameCellsAndClosedCellsGiveTheirShortAnswers) {
    EnterMeadow();
    const Vec2 start{1, 1};
    EXPECT_EQ(Path(start, {1.4f, 6.2f}), (std::vector<Vec2>{start, {1.4f, 6.2f}})) << "a straight corridor";
    // Both points round to cell (1, 1), yet the answer still holds the two exact points.
    EXPECT_EQ(Path({1.2f, 1.1f}, {0.9f, 0.8f}), (std::vector<Vec2>{{1.2f, 1.1f}, {0.9f, 0.8f}}))
        << "one cell";
    // (11, 0) is a blocked corner with no walkable neighbour: no route.
    EXPECT_EQ(Path(start, {11, 0}), (std::vector<Vec2>{start}));
}

TEST_F(Maps, CellsRoundToTheNearestIntegerWithTiesToEven) {
    const struct {
        float x;
        bool high;
        int cell;
    } cases[] = {{2.5f, false, 2}, {3.5f, false, 4}, {-2.5f, false, -2}, {2.6f, false, 3},
                 {1.25f, true, 2}, {1.3f, true, 3},  {-0.75f, true, -2}};
    for (auto [x, high, cell] : cases) {
        map->isHighPrecision = high;
        EXPECT_EQ(map->Vec2ToGridPos({x, x}).x, cell) << x << (high ? " on a half-unit map" : "");
    }
}

TEST_F(Maps, ACellCountsAsCrossedOnlyCloserThanHalfADiagonalToTheLine) {
    // Along (3, 4) an offset (x, y) lies |4x - 3y| / 5 from the line.
    EXPECT_TRUE(MapManager::IntersectionGrid({3, 4}, 0, 1)) << "0.6 away";
    // The offset (1, 0) gives |4| / 5 = 0.8, beyond half a diagonal, which is about 0.707; the 0.6
    // above lies within it.
    EXPECT_FALSE(MapManager::IntersectionGrid({3, 4}, 1, 0)) << "0.8 away";
    // |1 * 1 - 1 * 0| / sqrt(2) equals half a diagonal exactly, so the comparison has to be
    // strict.
    EXPECT_FALSE(MapManager::IntersectionGrid({1, 1}, 1, 0)) << "exactly half a diagonal away";
    EXPECT_FALSE(MapManager::IntersectionGrid({0, 0}, 0, 0)) << "a line of no length";
}

// `GetViewPosition` replaces the height and keeps x and z. The height passed in does not limit the
// search: 5 lies above the ground and 0 below it, and both find the slope.
TEST_F(Maps, GroundHeightsComeFromTheSlopedMeshAndTheWalkTestNeedsBoth) {
    EnterMeadow();
    // The meadow rises 0.1 a unit along x.
    eng::Vec3 ground = map->GetViewPosition({6, 5, 5});
    EXPECT_NEAR(ground.y, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(ground.x, 6);
    EXPECT_FLOAT_EQ(ground.z, 5);
    EXPECT_NEAR(map->GetViewPosition({9, 0, 8}).y, 0.9f, 1e-4f);
    // This point lies off the mesh, so even its height of 2 must come back unchanged.
    eng::Vec3 off{40, 2, 40};
    EXPECT_EQ(map->GetViewPosition(off), off) << "no ground: the point itself";

    EXPECT_TRUE(map->IsWalkable({1, 0.1f, 1}));
    EXPECT_FALSE(map->IsWalkable({5, 0.5f, 5})) << "a blocked cell";
    // The ground at x = 1 is 0.1 high, 2.9 below this point, though the cell itself is walkable.
    EXPECT_FALSE(map->IsWalkable({1, 3, 1})) << "the ground lies more than 2 below";
    // The grid still lists cell (1, 1) as walkable, so the refusal below comes from the missing
    // collider alone.
    map->SetMeshCollider({});
    EXPECT_FALSE(map->IsWalkable({1, 0.1f, 1})) << "no ground collider";
}

// The point (4.4, 8.4) rounds to cell (4, 8). The patch reaches only 0.1 from that centre, so a
// ray at the point misses and one at the centre hits. The answer takes the patch's height of 2 but
// keeps the point's own x and z.
TEST_F(Maps, OverAHoleTheCellCentresGroundGivesTheHeight) {
    EnterMeadow();
    // A ground patch only around the centre of cell (4, 8); (4.4, 8.4) itself has no ground.
    auto patch = eng::Object::Create("Patch");
    patch->layer(worldtest::kTokLayer);
    patch->AddComponent<eng::MeshCollider>()->SetMesh(
        {{3.9f, 2, 7.9f}, {4.1f, 2, 7.9f}, {4.1f, 2, 8.1f}, {3.9f, 2, 8.1f}}, {0, 1, 2, 0, 2, 3});
    // The meadow's own ground has to go, or its slope would answer at the point with 0.44 and the
    // cell centre would never be tried.
    eng::Object::Destroy(map->meshCollider->object());
    Frames(1);
    eng::Vec3 p = map->GetViewPosition({4.4f, 0, 8.4f});
    EXPECT_EQ(p, eng::Vec3(4.4f, 2, 8.4f));
}

// Follows one round trip: the zone is hidden and cached when the battle is chosen, the battle map
// is cached when the zone is chosen again, and the zone's root comes back as the same object.
TEST_F(Maps, AReturnFromBattleShowsTheCachedZoneWithoutALoad) {
    EnterMeadow();
    // Kept so that the end of the case can compare identity; a freshly loaded zone would have the
    // same name but another root.
    eng::Handle<eng::Object> zoneRoot = map->curMapRoot;
    ASSERT_TRUE(zoneRoot);
    EXPECT_EQ(zoneRoot->name, "mapPrefab_" + kMeadow);
    EXPECT_EQ(zoneRoot->childCount(), 4)
        << "the scene's roots (ground, surround, tools, obstacles) went under the map root";
    EXPECT_TRUE(map->meshCollider) << "the ground collider of the root's Tok child";
    EXPECT_TRUE(map->GetActorShadowCtrl()) << "MapEditorTools' shadow controller";

    // Choosing the dungeon already hides and caches the zone. The battle scene's own objects come
    // with `Load` below.
    map->LoadDungeon(worldtest::kMeadowDungeon);
    EXPECT_FALSE(zoneRoot->activeSelf()) << "the zone is hidden, not unloaded";
    EXPECT_EQ(map->sceneCacheList, std::vector<std::string>{kMeadow});
    Load(kFight);
    EXPECT_EQ(map->curMapRoot->name, "mapPrefab_" + kFight);
    EXPECT_TRUE(map->IsDungeonMap());

    int loads = 0;
    // Taken off again before the case ends: the list outlives the counter.
    const eng::SceneManager::LoadedListener countLoads(
        [&loads](eng::Handle<eng::Scene>, eng::LoadSceneMode) { ++loads; });
    // Added after the battle scene has loaded, so the counter sees the way back and nothing before
    // it.
    eng::SceneManager::AddSceneLoaded(countLoads);
    map->LoadScene(worldtest::kMeadowScene);
    EXPECT_TRUE(map->IsSavedScene(kMeadow));
    // Using the cached scene takes its name off the list, which is why only the battle map is left
    // there at the end.
    EXPECT_TRUE(map->UseCachedScene(kMeadow));
    map->OnEnterZone();
    // The cached objects bring no cells with them: the grid is read again for the zone.
    map->LoadMapGrid();
    // Two frames give a load that was queued by mistake time to reach the counter.
    Frames(2);
    eng::SceneManager::RemoveSceneLoaded(countLoads);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(map->curMapRoot, zoneRoot);
    EXPECT_TRUE(zoneRoot->activeInHierarchy());
    EXPECT_TRUE(map->CheckLastSceneIsDungeon());
    EXPECT_EQ(map->sceneCacheList, std::vector<std::string>{kFight});
    EXPECT_TRUE(map->IsWalkableAt(1, 1, false)) << "the zone's grid again";
}

TEST_F(Maps, SwitchingAwayHidesTheZoneMapAndAnUnknownPlaceIsLogged) {
    EnterMeadow();
    eng::Handle<eng::Object> zoneRoot = map->curMapRoot;
    support::LogCapture log;
    // The zone is hidden before the camp map is found missing, so a failed switch leaves no map
    // shown.
    map->SwitchToCampMap();
    EXPECT_FALSE(zoneRoot->activeSelf());
    EXPECT_TRUE(log.Contains("no camp map is loaded"));
    EXPECT_FALSE(map->IsInUIScene()) << "no camp controllers were taken";
    // No UI scene was entered, yet this shows the zone again, which gives the next switch a
    // visible zone to hide.
    map->SwitchToZoneFromUIScene("C_bar_01");
    EXPECT_TRUE(zoneRoot->activeSelf());
    map->SwitchToUIScene("Unknown_Backdrop", 1, 2);
    EXPECT_FALSE(zoneRoot->activeSelf()) << "an unknown backdrop leaves the zone hidden";
    EXPECT_FALSE(map->curUISceneName);
    // The shown map's shadow controller answers; the defaults stand in for none.
    EXPECT_EQ(map->GetActorShadowDir(), eng::Vec4(-1.9f, -5.9f, -51.5f, 0));
    EXPECT_EQ(map->GetActorShadowColor(), eng::Color(0, 0, 0, 0.6f));
    map->actorShadowCtrl = {};
    EXPECT_EQ(map->GetActorShadowDir(), eng::Vec4(1.82f, 4.35f, -1.94f, 0));
    EXPECT_EQ(map->GetActorShadowColor(), eng::Color(0, 0, 0, 0.81f));
}

// Two entries make the cache full. A battle map, known by "fight" in its name in either case, then
// makes room; without one nothing is dropped and the list grows to three.
TEST_F(Maps, AFullCacheUnloadsOnlyABattleMapWhateverItsCase) {
    const struct {
        std::vector<std::string> cached, after;
    } cases[] = {
        {{"A", "B"}, {"A", "B", "C"}},
        {{"A", "B_FIGHT_2"}, {"A", "C"}},
        {{"X_fight_1", "B"}, {"B", "C"}},
        {{"A"}, {"A", "C"}},
    };
    for (const auto &c : cases) {
        // The list is filled by hand with names that have no loaded scene, so this also runs the
        // unloading step on scenes that do not exist.
        map->sceneCacheList = c.cached;
        map->curSceneName = "C";
        map->SavedCurrentScene();
        EXPECT_EQ(map->sceneCacheList, c.after);
    }
}

// No scene is entered here: the getters answer from the table rows as soon as `LoadScene` or
// `LoadDungeon` has run.
TEST_F(Maps, SceneRecordsComeFromTheirTablesAndMissingRowsAreLogged) {
    support::LogCapture log;
    map->LoadScene(worldtest::kMeadowScene);
    EXPECT_EQ(map->GetCurSceneName(), kMeadow);
    EXPECT_EQ(map->GetCurZoneName(), "Meadow");
    EXPECT_EQ(map->GetMapType(), 1);
    EXPECT_FALSE(map->IsHuntingBossScene());
    map->LoadDungeon(worldtest::kMeadowDungeon);
    EXPECT_EQ(map->GetCurSceneName(), kFight);
    EXPECT_TRUE(map->IsDungeonMap());
    // The current id read in the previous map's table: 2001 is not a zone row.
    EXPECT_EQ(map->GetLastMapType(), -1);

    // A missing row still changes the id, the map kind and the previous kind. The name is set
    // later from the row, so it stays that of the battle map.
    map->LoadScene(42);
    EXPECT_TRUE(log.Contains("SceneConfig.xlsx Not Find. ID =42"));
    EXPECT_EQ(map->SceneId(), 42);
    EXPECT_FALSE(map->IsDungeonMap());
    EXPECT_TRUE(map->CheckLastSceneIsDungeon());
    EXPECT_EQ(map->GetCurSceneName(), kFight) << "the later fields keep their values";
    // Now 42 is looked up in the dungeon table, the previous map's, and has no row there either.
    EXPECT_EQ(map->GetLastMapType(), -1);
}

// Each round starts from a working grid, breaks the file, loads it and puts a good one back. A
// failed load must clear the old cells, or actors would walk on a grid that no longer belongs to
// the map.
TEST_F(Maps, ABadGridFileIsLoggedAndLeavesTheMapWithoutWalkableCells) {
    const std::string twoCells = worldtest::GridFile({{1, 1}, {1, 2}}, 2);
    // The limit is that of signed 16 bits: 40000 would fit an unsigned value but is above 32767.
    const struct {
        const char *what;
        std::optional<std::string> file;
        const char *logged;
    } cases[] = {
        {"missing", std::nullopt, "grid file missing"},
        {"shorter than its header", std::string(8, '\0'), "too short"},
        {"count above its cells", worldtest::GridFile({{1, 1}, {1, 2}}, 5), "lists 5 cells but holds 2"},
        {"a coordinate beyond 16 bits", worldtest::GridFile({{1, 1}, {40000, 2}}, 2), "outside 16 bits"},
    };
    EnterMeadow();
    for (const auto &c : cases) {
        ASSERT_TRUE(map->IsWalkableAt(1, 1, false)) << c.what;
        // A new capture each round, so a message from an earlier case cannot satisfy this one.
        support::LogCapture log;
        if (c.file)
            WriteGrid(kMeadow, *c.file);
        else
            RemoveGrid(kMeadow);
        map->LoadMapGrid();
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_FALSE(map->IsWalkableAt(1, 1, false)) << c.what;
        EXPECT_EQ(Path({1, 1}, {1, 6}), (std::vector<Vec2>{{1, 1}})) << c.what << ": no route";
        // Cell (1, 1) is in this file, so the check at the top of the next round holds again.
        WriteGrid(kMeadow, twoCells);
        map->LoadMapGrid();
    }
}

// Separates three states: no grid yet gives no path value, a valid file with zero cells gives a
// path of the start alone and logs nothing, and a scene without a map row loses the cells it had.
TEST_F(Maps, EmptyOrAbsentGridsGiveNoWalkableCellAndNoPathBeforeTheFirstGrid) {
    map->LoadScene(worldtest::kMeadowScene);
    EXPECT_FALSE(map->GetPath({1, 1}, {2, 2}).has_value()) << "no grid was ever loaded";
    WriteGrid(kMeadow, worldtest::GridFile({}, 0));
    support::LogCapture log;
    map->LoadMapGrid();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Path({1, 1}, {3, 3}), (std::vector<Vec2>{{1, 1}}));

    WriteGrid(kMeadow, SampleGrid(kMeadow));
    map->LoadMapGrid();
    // Shows that the cell was walkable just before the row is taken away, so the last check cannot
    // pass by accident.
    ASSERT_TRUE(map->IsWalkableAt(1, 1, false));
    // Without a map row the scene has no grid, as for a map type other than 1.
    map->mapData = nullptr;
    map->LoadMapGrid();
    EXPECT_FALSE(map->IsWalkableAt(1, 1, false));
}

}  // namespace
