/*
 * Loads a map's cell list from JSON into a grid manager and answers the scripts' questions about
 * those cells. InitTilemapGridManager has to run first: until then lookups give null, positions
 * give (0, 0) and the set queries give empty lists. Cells travel between the methods as integer
 * ids that GetGridId builds from map id, x and y. Position queries go through the ground layer and
 * the UI camera, and the set queries share MapNeighbours.
 */
#include "world/tilemap/tilemap_behaviour.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/log/log_util.h"
#include "core/settings/res_ext.h"
#include "engine/assets/asset.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "resources/loader/res_manager.h"
#include "ui/ugui_root.h"

namespace Brenic::Tilemap {

namespace {

constexpr const char *kClass = "TilemapBehaviour";
constexpr const char *kMapFolder = "Tilemap/";
constexpr const char *kGroundTile = "tilemap_bg_gezi_1";
constexpr const char *kLabelLayerPath = "EditorTool/GridPosUI";
constexpr const char *kLabelTemplatePath = "EditorTool/BaseText";
// Has to equal the number of neighbour offsets that MapNeighbours walks, because GetOutsideGridIds
// finds the missing neighbours by subtracting from it.
constexpr int kNeighbours = 4;

// Gives an empty handle while there is no UI root, so callers test the result before using it.
eng::Handle<eng::Camera> UICamera() {
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    return root ? root->UICamera : eng::Handle<eng::Camera>();
}

/// The [x, y] pairs of the "grid" member; none (and a log) for a malformed text.
std::optional<std::vector<std::vector<std::int32_t>>> ReadCells(const std::string &text,
                                                                const std::string &mapName) {
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // turns into a logged failure.
    auto json = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](const std::string &why) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "SetTilemapGridManager",
                                        "地图格子配置错误 mapName:{0}.txt: {1}", {mapName, why});
        return std::nullopt;
    };
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    if (!json.contains("grid") || !json["grid"].is_array()) return fail("no \"grid\" list");
    std::vector<std::vector<std::int32_t>> cells;
    // One bad cell rejects the whole list: [[1,2],[3]] gives no cells at all, not just (1,2).
    for (const auto &cell : json["grid"]) {
        if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() ||
            !cell[1].is_number_integer())
            return fail("a cell is not [x, y]");
        // Read as 64 bits first, so that a value such as 3000000000 is refused below instead of
        // being cut down to a wrong 32-bit coordinate.
        auto x = cell[0].get<std::int64_t>(), y = cell[1].get<std::int64_t>();
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            return fail("a coordinate is too large");
        cells.push_back({std::int32_t(x), std::int32_t(y)});
    }
    return cells;
}

}  // namespace

// Looked up once, here. While the layer is missing, GetUIPosByGridId answers (0, 0) and no labels
// are drawn.
void TilemapBehaviour::Awake() { uiNode = FindLabelLayer(kLabelLayerPath); }

void TilemapBehaviour::InitTilemapGridManager(std::int32_t mapId, const std::string &mapName) {
    if (tilemapGridMgr) {
        for (TilemapType type : {TilemapType::GROUND, TilemapType::RESOURCES, TilemapType::RESOURCES_TAG})
            ClearElement(type);
        ClearAllGridPosLabel();
    }
    // Replaced before the file is read, so a failed load leaves the new map id without cells
    // rather than the old map's cells under the new name.
    tilemapGridMgr = std::make_shared<TilemapGridManager>();
    tilemapGridMgr->SetMapId(mapId);
    auto file = ResManager::ResLoad<eng::TextAsset>(kMapFolder + mapName, std::string(ResExt::TEXT));
    std::string text = file ? file->text() : "";
    if (text.empty()) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "SetTilemapGridManager", "找不到地图格子配置 mapName:{0}.txt",
                                        {mapName});
        return;
    }
    // A malformed file leaves the map without cells, as a missing one does.
    if (auto cells = ReadCells(text, mapName)) tilemapGridMgr->InitTilemapGrid(*cells);
}

std::shared_ptr<TilemapGrid> TilemapBehaviour::GetTilemapGrid(std::int32_t gridId) const {
    return tilemapGridMgr ? tilemapGridMgr->GetGrid(gridId) : nullptr;
}

// Before the first load the map id counts as 0. For map id 1, cell (2, -3) gives 1 * 1000000 + 2 *
// 1000 + 103 = 1002103, a negative coordinate being stored as 100 plus its size.
std::int32_t TilemapBehaviour::GetGridId(std::int32_t x, std::int32_t y) const {
    return TilemapGrid::GetGridId(tilemapGridMgr ? tilemapGridMgr->mapId : 0, x, y);
}

// ---- Tiles ----

std::shared_ptr<eng::Sprite> TilemapBehaviour::GetElement(const std::string &key) {
    return LoadTile(tileBaseDict, key);
}

void TilemapBehaviour::SetElement(TilemapType type, std::int32_t gridId, const std::string &key) {
    if (std::shared_ptr<TilemapGrid> grid = GetTilemapGrid(gridId)) SetElement(type, grid->X, grid->Y, key);
}

void TilemapBehaviour::SetElement(TilemapType type, const std::vector<std::int32_t> &gridIdList,
                                  const std::string &key) {
    // The first id that is no cell ends the loop, and tiles set before it stay.
    for (std::int32_t id : gridIdList) {
        std::shared_ptr<TilemapGrid> grid = GetTilemapGrid(id);
        if (!grid) return;
        SetElement(type, grid->X, grid->Y, key);
    }
}

void TilemapBehaviour::RemoveElement(TilemapType type, std::int32_t gridId) {
    if (std::shared_ptr<TilemapGrid> grid = GetTilemapGrid(gridId)) RemoveElement(type, grid->X, grid->Y);
}

void TilemapBehaviour::ShowAllGround() {
    if (!tilemapGridMgr) return;
    for (const auto &[id, grid] : tilemapGridMgr->gridNodes)
        SetElement(TilemapType::GROUND, grid->X, grid->Y, kGroundTile);
}

// ---- Positions ----

std::shared_ptr<TilemapGrid> TilemapBehaviour::CellAt(eng::Vec3 worldPos, const char *method) {
    eng::Handle<eng::Tilemap> ground = TilemapGround();
    if (!ground) return nullptr;
    eng::CellPosition cell = ground->WorldToCell(worldPos);
    BrenicLog::LogUtil::Debug(
        kClass, method,
        "x:" + std::to_string(cell.x) + " y:" + std::to_string(cell.y) + "  z:" + std::to_string(cell.z));
    // A point outside the map and one on a cell that is not walkable both give null, so callers
    // can't tell the two apart.
    if (!tilemapGridMgr || !tilemapGridMgr->IsWalkable(cell.x, cell.y)) return nullptr;
    return tilemapGridMgr->GetGrid(cell.x, cell.y);
}

std::shared_ptr<TilemapGrid> TilemapBehaviour::WorldPosToCell(eng::Vec3 worldPos) {
    return CellAt(worldPos, "WorldPosToCell");
}

std::shared_ptr<TilemapGrid> TilemapBehaviour::ScreenPosToCell(eng::Vec3 screenPos) {
    eng::Handle<eng::Camera> camera = UICamera();
    if (!camera) return nullptr;
    // The caller's z is dropped, and the camera converts the point at depth 0.
    return CellAt(camera->ScreenToWorldPoint(eng::Vec3(screenPos.x, screenPos.y, 0)), "ScreenPosToCell");
}

// Goes from cell centre to world point, then to a screen point through the UI camera, then to a
// point local to uiNode. Every failure answers (0, 0), which can also be a real position, so a
// caller that must know the difference has to check the cell first.
eng::Vec2 TilemapBehaviour::GetUIPosByGridId(std::int32_t gridId) {
    if (!tilemapGridMgr) return eng::Vec2(0, 0);
    eng::Handle<eng::Tilemap> ground = TilemapGround();
    if (!ground) {
        BrenicLog::LogUtil::Error(kClass, "GetUIPosByGridId", "组件未初始化，需要在OnEnable之后调用");
        // The engine's tile layer carries its own cell layout, so a layer not found yet is
        // the only uninitialised case, and without it there is no cell centre to go on with.
        return eng::Vec2(0, 0);
    }
    std::shared_ptr<TilemapGrid> grid = tilemapGridMgr->GetGrid(gridId);
    eng::Handle<eng::Camera> camera = UICamera();
    if (!grid || !camera || !uiNode) return eng::Vec2(0, 0);
    eng::Vec3 world = ground->GetCellCenterWorld(eng::CellPosition(grid->X, grid->Y, 0));
    eng::Vec3 screen = camera->WorldToScreenPoint(world);
    eng::SceneUICamera view(camera);
    eng::Vec2 local(0, 0);
    eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*uiNode, eng::Vec2(screen.x, screen.y),
                                                                  &view, local);
    return local;
}

eng::Vec2 TilemapBehaviour::GetUIPosByGridId(const std::vector<std::int32_t> &gridIdList) {
    eng::Vec2 sum(0, 0);
    int count = 0;
    // Ids that are not cells are left out of the mean; no cells give (0, 0).
    for (std::int32_t id : gridIdList) {
        // Tested here because GetUIPosByGridId answers (0, 0) for an unknown id, which would pull
        // the mean towards the origin. Positions (10, 20) and (30, 40) plus one unknown id give
        // (20, 30), and an id listed twice weighs twice.
        if (!GetTilemapGrid(id)) continue;
        sum = sum + GetUIPosByGridId(id);
        ++count;
    }
    return count ? sum / float(count) : eng::Vec2(0, 0);
}

// ---- Sets of cells ----

std::vector<std::shared_ptr<TilemapGrid>> TilemapBehaviour::MapNeighbours(const TilemapGrid &grid) const {
    std::vector<std::shared_ptr<TilemapGrid>> found;
    // Uses tilemapGridMgr without a check, so callers must return early when no map is loaded, as
    // the three set queries below do.
    const auto &rows = TilemapGridManager::outerGridPosArray;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // A row needs both an x and a y offset, and a shorter one would be read past its end.
        if (row->size() < 2) continue;
        const std::int32_t x = grid.X + (*row)[0], y = grid.Y + (*row)[1];
        if (tilemapGridMgr->IsWalkable(x, y)) found.push_back(tilemapGridMgr->GetGrid(x, y));
    }
    return found;
}

// Keeps the ids that have at least one walkable neighbour outside the set. A side counts as closed
// when it has no walkable cell or when its cell is in the set. With one side off the map and two
// of the other three neighbours in the set, closed is 1 + 2 = 3, so the cell is border. With all
// three in the set it is 4, and the cell is left out: the map's edge alone makes no border.
std::vector<std::int32_t> TilemapBehaviour::GetOutsideGridIds(const std::vector<std::int32_t> &gridIds) {
    std::vector<std::int32_t> border;
    if (!tilemapGridMgr) return border;
    for (std::int32_t id : gridIds) {
        std::shared_ptr<TilemapGrid> grid = GetTilemapGrid(id);
        if (!grid) continue;
        int closed = kNeighbours - int(MapNeighbours(*grid).size());
        for (const auto &neighbour : MapNeighbours(*grid))
            if (std::find(gridIds.begin(), gridIds.end(), GetGridId(neighbour->X, neighbour->Y)) !=
                gridIds.end())
                ++closed;
        if (closed != kNeighbours) border.push_back(id);
    }
    return border;
}

// Collects the walkable neighbours of the given cells, minus the obstacles. Cells of the caller's
// own set are not removed unless they are listed as obstacles, and a neighbour shared by two of
// the given cells appears twice.
std::vector<std::int32_t> TilemapBehaviour::GetOutsideExtendGridIds(
    const std::vector<std::int32_t> &outsideGridIds, const std::vector<std::int32_t> &obstacleGridIds) {
    std::vector<std::int32_t> extend;
    if (!tilemapGridMgr) return extend;
    for (std::int32_t id : outsideGridIds) {
        std::shared_ptr<TilemapGrid> grid = GetTilemapGrid(id);
        if (!grid) continue;
        for (const auto &neighbour : MapNeighbours(*grid)) {
            std::int32_t next = GetGridId(neighbour->X, neighbour->Y);
            if (std::find(obstacleGridIds.begin(), obstacleGridIds.end(), next) == obstacleGridIds.end())
                extend.push_back(next);
        }
    }
    return extend;
}

// Tests each border cell as if it alone were given up: all its owned neighbours must still link to
// the start cell through the remaining owned cells. The answers are independent, so after one cell
// is deleted the list has to be asked for again.
std::vector<std::int32_t> TilemapBehaviour::GetCanDeleteGrids(const std::vector<std::int32_t> &outsideGridIds,
                                                              const std::vector<std::int32_t> &mapGridIds,
                                                              std::int32_t startGridId) {
    std::vector<std::int32_t> deletable;
    if (!tilemapGridMgr) return deletable;
    std::shared_ptr<TilemapGrid> start = GetTilemapGrid(startGridId);
    auto owned = [&](std::int32_t id) {
        return std::find(mapGridIds.begin(), mapGridIds.end(), id) != mapGridIds.end();
    };
    for (std::int32_t id : outsideGridIds) {
        std::shared_ptr<TilemapGrid> grid = GetTilemapGrid(id);
        if (!grid) continue;
        std::vector<std::shared_ptr<TilemapGrid>> linked;
        for (const auto &neighbour : MapNeighbours(*grid))
            if (owned(GetGridId(neighbour->X, neighbour->Y))) linked.push_back(neighbour);
        // A cell without owned neighbours has no link to test and is never reported as deletable.
        if (linked.empty()) continue;
        // The owned cells without the candidate. In a row A, B, C with start A, testing B asks for
        // links from A to A and from A to C with only A and C in this set.
        std::vector<std::shared_ptr<TilemapGrid>> linkSet;
        for (std::int32_t other : mapGridIds)
            if (other != id)
                if (std::shared_ptr<TilemapGrid> cell = tilemapGridMgr->GetAllGridNodes().contains(other)
                                                            ? tilemapGridMgr->GetGrid(other)
                                                            : nullptr)
                    linkSet.push_back(cell);
        // An unknown start cell makes this false from the outset, so nothing is deletable and
        // IsCanLinkGrid never receives a null start.
        bool keepsLinks = start != nullptr;
        for (const auto &neighbour : linked)
            if (!keepsLinks || !tilemapGridMgr->IsCanLinkGrid(start, neighbour, linkSet)) {
                keepsLinks = false;
                break;
            }
        if (keepsLinks) deletable.push_back(id);
    }
    return deletable;
}

// ---- Labels ----

void TilemapBehaviour::ShowAllGroundPosLabel() {
    if (!tilemapGridMgr) return;
    eng::Handle<eng::Object> parent = object()->parent();
    eng::Handle<eng::Object> label =
        parent ? parent->FindChild(kLabelTemplatePath) : eng::Handle<eng::Object>();
    // Clears before the check below, so repeated calls don't pile up labels, and a missing
    // template leaves the map without any.
    ClearAllGridPosLabel();
    if (!label || !uiNode) return;
    for (const auto &[id, grid] : tilemapGridMgr->gridNodes)
        AddCellLabel(label, uiNode, *grid, GetUIPosByGridId(id));
}

}  // namespace Brenic::Tilemap
