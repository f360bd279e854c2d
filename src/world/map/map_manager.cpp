// The scene record, the walkable grid with its path search, and the walk test.
#include "world/map/map_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/res_ext.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/assets/asset.h"
#include "engine/space/collider.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/loader/res_manager.h"

namespace {

using BrenicLog::LogUtil;
using DataProperty::DataListManager;

constexpr const char *kClass = "MapManager";
constexpr const char *kSceneTable = "SceneConfig";
constexpr const char *kDungeonTable = "DungeonConfig";
constexpr const char *kMapTable = "MapConfig";
constexpr const char *kGridFolder = "Grid/";
constexpr const char *kZoneFolder = "Zone/";
/// "MapType" of a map with a walkable grid.
constexpr int kGridMapType = 1;
/// A grid file: an ignored 8-byte float, the count, then (x, y) pairs of 32-bit integers.
constexpr std::size_t kGridHeaderBytes = 12;
constexpr std::size_t kGridCellBytes = 8;
/// The walk test's ray starts this far above the point and reaches this far.
constexpr float kWalkRayLift = 3;
constexpr float kWalkRayLength = 5;

// Joins the bytes in little-endian order whatever the machine's own order is, so FE FF FF FF reads
// as -2. The joining is done unsigned so that the top byte can reach the sign bit without signed
// shifts, and memcpy carries the bits over unchanged. The caller must make sure that four bytes
// can be read.
std::int32_t ReadInt32(const std::uint8_t *at) {
    std::uint32_t value = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                          std::uint32_t(at[3]) << 24;
    std::int32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

bool FitsCell(std::int64_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

/// Rounds a grid coordinate to its cell, ties to even; none when it is not a number or
/// lies outside the 16 bits of a cell.
std::optional<std::int16_t> CellCoordinate(float v) {
    double rounded = std::nearbyint(double(v));
    // Written as a negated range test so that NaN, which fails both comparisons, also gives none.
    // It follows the rounding: in the default rounding mode 2.5 becomes 2, 3.5 becomes 4, and
    // 32767.5 becomes 32768 and is refused.
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return std::int16_t(rounded);
}

}  // namespace

void MapManager::InitAwake() { transform()->position(eng::Vec3(0, 0, 0)); }

// ---- Scene record ----

void MapManager::LoadScene(std::int32_t id) { LoadSceneRecord(id, false); }

void MapManager::LoadDungeon(std::int32_t id) { LoadSceneRecord(id, true); }

void MapManager::LoadSceneRecord(std::int32_t id, bool dungeon) {
    // Must come first: it hides and caches the scene still named in curSceneName, which is
    // overwritten further down.
    SavedCurrentScene();
    sceneId = id;
    // Taken before isDungeonMap changes, or the previous map's kind would be lost.
    isLastDungeonMap = isDungeonMap;
    isDungeonMap = dungeon;
    auto &tables = DataListManager::Inst();
    sceneData = tables.GetData(dungeon ? kDungeonTable : kSceneTable, id);
    // Both kinds log under the method name "LoadScene".
    if (!sceneData) {
        LogUtil::Error(kClass, "LoadScene", "SceneConfig.xlsx Not Find. ID =" + std::to_string(id));
        // By now the id and both dungeon flags are the new ones, while the scene type, the map row
        // and the names still belong to the previous scene.
        return;
    }
    sceneType = sceneData->GetInt("Type");
    std::int32_t mapId = sceneData->GetInt("MapId");
    mapData = tables.GetData(kMapTable, mapId);
    if (!mapData) {
        LogUtil::Error(kClass, "LoadScene", "MapConfig.xlsx Not Find. ID = " + std::to_string(mapId));
        return;
    }
    mapName = mapData->GetString("MapName");
    curSceneName = mapData->GetString("SceneName");
    std::string bundle =
        BundleManager::AssetBundleManager::GetBundlePathByResPath(kZoneFolder + curSceneName);
    // A scene whose bundle is on the wait list is replaced by its fallback, if it has one. Only
    // curSceneName changes; mapData keeps the configured name, which LoadMapGrid reads for its
    // file.
    if (!bundle.empty() && ResManager::IsInGameResWaitList(bundle)) {
        std::string fallback = ResManager::GetInGameResFallback(curSceneName);
        if (!fallback.empty()) curSceneName = fallback;
    }
    isHighPrecision = mapData->GetBoolean("HighPrecision");
    // The table counts as well as the type: a dungeon row of type 5 sends no event.
    if (!dungeon && sceneType == 5)
        CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::CLOSE_ALL_UI);
}

bool MapManager::IsHuntingBossScene() const {
    switch (sceneType) {
        case 3:
        case 4:
        case 7:
        case 8:
        case 9:
            return true;
        default:
            return false;
    }
}

std::int32_t MapManager::GetLastMapType() const {
    // The current id is read in the previous map's table, as the callers expect.
    auto row = DataListManager::Inst().GetData(isLastDungeonMap ? kDungeonTable : kSceneTable, sceneId);
    return row ? row->GetInt("Type") : -1;
}

// ---- Walkable grid ----

void MapManager::LoadMapGrid() {
    // The search set-up stays bound to the emptied grid until a new one is read.
    grid.Clear();
    if (!mapData || mapData->GetInt("MapType") != kGridMapType) return;
    // The configured name, never the download fallback.
    std::string path = kGridFolder + mapData->GetString("SceneName");
    auto file = ResManager::ResLoad<eng::TextAsset>(path, std::string(ResExt::TEXT_BYTES));
    if (!file) {
        LogUtil::Error(kClass, "LoadMapGrid", "grid file missing: " + path);
        return;
    }
    const std::vector<std::uint8_t> &bytes = file->bytes();
    if (bytes.size() < kGridHeaderBytes) {
        LogUtil::Error(kClass, "LoadMapGrid", "grid file too short: " + path);
        return;
    }
    std::int32_t count = ReadInt32(bytes.data() + 8);
    // Counts whole cells only: a file of 30 bytes has 18 after the header, so room for 2. A count
    // of 3 is then refused, while a count of 2 passes and the last 2 bytes are ignored. This keeps
    // the reads in the loop below inside the buffer.
    std::size_t room = (bytes.size() - kGridHeaderBytes) / kGridCellBytes;
    if (count > 0 && std::size_t(count) > room) {
        LogUtil::Error(kClass, "LoadMapGrid",
                       "grid file " + path + " lists " + std::to_string(count) + " cells but holds " +
                           std::to_string(room));
        return;
    }
    // Cells gather in a local list, so a bad entry part-way leaves the grid empty rather than half
    // filled. A count of zero or less gives an empty list and still counts as a successful load.
    std::vector<eng::GridCell> cells;
    cells.reserve(std::size_t(std::max(count, 0)));
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t *at = bytes.data() + kGridHeaderBytes + std::size_t(k) * kGridCellBytes;
        std::int32_t x = ReadInt32(at), y = ReadInt32(at + 4);
        if (!FitsCell(x) || !FitsCell(y)) {
            LogUtil::Error(kClass, "LoadMapGrid",
                           "grid file " + path + ": cell " + std::to_string(k) + " (" + std::to_string(x) +
                               ", " + std::to_string(y) + ") is outside 16 bits");
            return;
        }
        cells.push_back({std::int16_t(x), std::int16_t(y)});
    }
    grid = eng::WalkableGrid(cells);
    // Made after the grid is filled, and replaced on each successful load. A later load that fails
    // leaves this object in place, so GetPath then searches an empty grid instead of returning no
    // value.
    jpParam = std::make_unique<eng::JumpPointSearch>(grid);
}

eng::GridCell MapManager::Vec2ToGridPos(const CommonUtility::Vec2 &source) const {
    auto cell = CellOf(source.x, source.y);
    if (cell) return *cell;
    // Saturated to the 16 bits of a cell, so that a far point never wraps onto the map.
    auto clamp = [](float v) {
        // NaN has to be caught first, because std::clamp would hand it through and its conversion
        // to an integer is undefined.
        if (std::isnan(v)) return std::int16_t(0);
        return std::int16_t(std::clamp(double(v), -32768.0, 32767.0));
    };
    float scale = isHighPrecision ? 2.0f : 1.0f;
    // With one cell per unit, (40000, 7) gives (32767, 7).
    return {clamp(source.x * scale), clamp(source.y * scale)};
}

std::optional<eng::GridCell> MapManager::CellOf(float x, float z) const {
    if (isHighPrecision) {
        x *= 2.0f;
        z *= 2.0f;
    }
    auto cx = CellCoordinate(x), cz = CellCoordinate(z);
    if (!cx || !cz) return std::nullopt;
    return eng::GridCell{*cx, *cz};
}

CommonUtility::Vec2 MapManager::CellCentre(eng::GridCell cell) const {
    if (isHighPrecision) return {float(cell.x) * 0.5f, float(cell.y) * 0.5f};
    return {float(cell.x), float(cell.y)};
}

// ---- Path search ----

std::optional<std::vector<CommonUtility::Vec2>> MapManager::GetPath(const CommonUtility::Vec2 &from,
                                                                    const CommonUtility::Vec2 &to) {
    CommonUtility::Vec2 start = from, end = to;
    if (!jpParam) return std::nullopt;
    auto startCell = CellOf(start.x, start.y), endCell = CellOf(end.x, end.y);
    if (!startCell || !endCell) {
        LogUtil::Error(kClass, "GetPath", "a path end lies outside the grid's 16-bit cells");
        return std::vector<CommonUtility::Vec2>{start};
    }
    std::vector<eng::GridCell> points = jpParam->FindPath(*startCell, *endCell);
    // An empty search result is answered like an end outside the cells, with the start alone.
    if (points.empty()) return std::vector<CommonUtility::Vec2>{start};
    std::vector<std::int32_t> removed = CheckDirect(0, points);
    // CheckDirect lists the indices in ascending order. Erasing from the back keeps the smaller
    // ones valid, since each erase shifts the points behind it.
    std::reverse(removed.begin(), removed.end());
    for (std::int32_t index : removed) points.erase(points.begin() + index);
    // With a single point left, front and back below would be the same element and the end would
    // overwrite the start.
    if (points.size() == 1) return std::vector<CommonUtility::Vec2>{start, end};
    std::vector<CommonUtility::Vec2> path;
    for (eng::GridCell cell : points) path.push_back(CellCentre(cell));
    // The exact positions replace the centres of the first and last cell, so the path does not
    // begin or finish with a small jump to a cell centre.
    path.front() = start;
    path.back() = end;
    return path;
}

// Keeps an anchor point and drops the points after it for as long as a straight line from the
// anchor reaches the next one. With points 0 to 4, if 0 sees 2 and 3 but not 4, then 1 and 2 are
// dropped and the path is 0, 3, 4. The start index and the last point are never listed, so both
// path ends survive.
std::vector<std::int32_t> MapManager::CheckDirect(std::int32_t startIndex,
                                                  const std::vector<eng::GridCell> &resultPath) {
    // The recursion of "restart from the last kept point" as a loop.
    std::vector<std::int32_t> result;
    const auto length = std::int32_t(resultPath.size());
    std::int32_t anchor = startIndex;
    while (anchor >= 0 && anchor + 2 < length) {
        std::int32_t k = anchor + 1;
        while (k + 1 < length && IsDirect(resultPath[std::size_t(anchor)], resultPath[std::size_t(k + 1)])) {
            result.push_back(k);
            ++k;
        }
        // No point lies between the last kept one and the end any more, so nothing further can be
        // dropped. Otherwise the last kept point becomes the new anchor, which moves forward each
        // round and so ends the loop.
        if (k + 2 >= length) break;
        anchor = k;
    }
    return result;
}

// Walks the rectangle spanned by the two cells and fails on the first blocked cell that the line
// touches. Both end cells lie on the line and are tested too. Two equal cells count as direct
// without any grid test, because IntersectionGrid reports nothing for a line of no length.
bool MapManager::IsDirect(eng::GridCell startPos, eng::GridCell endPos) const {
    eng::GridCell direction{std::int16_t(endPos.x - startPos.x), std::int16_t(endPos.y - startPos.y)};
    const int x0 = std::min(startPos.x, endPos.x), x1 = std::max(startPos.x, endPos.x);
    const int y0 = std::min(startPos.y, endPos.y), y1 = std::max(startPos.y, endPos.y);
    for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy)
            if (IntersectionGrid(direction, cx - startPos.x, cy - startPos.y) && !grid.IsWalkable(cx, cy))
                return false;
    return true;
}

// Takes the cell as an offset from the line's start, not as a grid position.
bool MapManager::IntersectionGrid(eng::GridCell line, std::int32_t x, std::int32_t y) {
    const float dx = float(line.x), dy = float(line.y);
    const float length2 = dx * dx + dy * dy;
    // A line of no length crosses nothing.
    if (length2 == 0) return false;
    const float cross = float(x) * dy - float(y) * dx;
    // The cross product divided by the length is the distance from the cell's centre to the line.
    // Its square is compared, which saves the root; 0.5 stands for a distance of about 0.707, half
    // the diagonal of a cell. For the line (4, 2), cell (1, 1) gives 4 / 20 = 0.2 and is touched,
    // while (0, 1) gives 16 / 20 = 0.8 and is not.
    return cross * cross / length2 < 0.5f;
}

// ---- Walk test ----

bool MapManager::IsWalkableAt(std::int32_t x, std::int32_t y, bool useBig) const {
    (void)useBig;
    return grid.IsWalkable(x, y);
}

// A point must pass both tests: its cell is in the grid, and the ground collider lies under it.
// The grid lookup goes first, so a blocked cell costs no raycast.
bool MapManager::IsWalkable(eng::Vec3 hitPoint) {
    auto cell = CellOf(hitPoint.x, hitPoint.z);
    if (!cell || !grid.IsWalkable(cell->x, cell->y)) return false;
    return !CheckIsOutSide(hitPoint);
}

bool MapManager::CheckIsOutSide(eng::Vec3 pos) {
    // Only the origin is set; the direction stays the downward one viewRay was created with. For a
    // point at height 1 the ray runs from 4 down to -1, so ground up to 2 below the point still
    // counts.
    viewRay.origin = pos + eng::Vec3(0, kWalkRayLift, 0);
    // Without a ground collider each point is outside, and IsWalkable is false everywhere.
    if (!meshCollider) return true;
    eng::RaycastHit hit;
    return !meshCollider->Raycast(viewRay, hit, kWalkRayLength);
}
