/*
 * Keeps the cells of one map in a table keyed by cell id and answers whether two cells are linked
 * through a given set. The map id goes into each key, so it has to be set before cells are added
 * and kept while they are looked up. The link test is an A* search that writes its costs and
 * parent links into the shared cells themselves, so two tests must not run on the same cells at
 * once. The static helpers scan plain vectors and serve as the search's open and closed lists.
 */
#include "world/tilemap/tilemap_grid_manager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/log/log_util.h"

namespace Brenic::Tilemap {

void TilemapGridManager::InitTilemapGrid(std::int32_t x, std::int32_t y) {
    if (mapId == 0) {
        BrenicLog::LogUtil::Error("TilemapGridManager", "InitTilemapGrid", "初始化grid失败，未设置mapId");
        return;
    }
    // The key carries the map id: map 2 with cell (3, -4) gives 2 * 1000000 + 3 * 1000 + 104 =
    // 2003104. Cells added under one map id are not found by coordinates after the id changes.
    const std::int32_t id = GetGridId(x, y);
    // A cell listed twice keeps its first entry.
    if (gridNodes.contains(id)) {
        BrenicLog::LogUtil::ErrorFormat("TilemapGridManager", "InitTilemapGrid", "duplicate cell ({0}, {1})",
                                        {x, y});
        return;
    }
    gridNodes.insert_or_assign(id, std::make_shared<TilemapGrid>(x, y));
}

// The map id is tested inside the loop, so an empty list logs nothing and a missing id logs once
// and ends the load. A malformed pair is logged and skipped, and the cells after it still load.
void TilemapGridManager::InitTilemapGrid(const std::vector<std::vector<std::int32_t>> &gridList) {
    for (const auto &cell : gridList) {
        if (mapId == 0) {
            BrenicLog::LogUtil::Error("TilemapGridManager", "InitTilemapGrid", "初始化grid失败，未设置mapId");
            return;
        }
        if (cell.size() != 2) {
            BrenicLog::LogUtil::Error("TilemapGridManager", "InitTilemapGrid", "a cell is not [x, y]");
            continue;
        }
        InitTilemapGrid(cell[0], cell[1]);
    }
}

bool TilemapGridManager::IsWalkable(std::int32_t x, std::int32_t y) const {
    return gridNodes.contains(GetGridId(x, y));
}

TilemapGridManager::GridPtr TilemapGridManager::GetGrid(std::int32_t gridId) const {
    auto found = gridNodes.find(gridId);
    if (found != gridNodes.end()) return found->second;
    BrenicLog::LogUtil::DebugFormat("TilemapGridManager", "GetGrid", "找不到地图grid，mapId:{0}  gridId:{1}",
                                    {mapId, gridId});
    return nullptr;
}

TilemapGridManager::GridPtr TilemapGridManager::GetGrid(std::int32_t x, std::int32_t y) const {
    return GetGrid(GetGridId(x, y));
}

std::int32_t TilemapGridManager::OnHeuristicsCostEstimate(const TilemapGrid &a, const TilemapGrid &b) {
    return std::abs(a.X - b.X) + std::abs(a.Y - b.Y);
}

std::int32_t TilemapGridManager::GetG(const TilemapGrid &grid) {
    return grid.parentGrid ? grid.parentGrid->G + 1 : 0;
}

// Ties keep the earliest entry, because only a smaller F replaces the best. An empty list gives
// null.
TilemapGridManager::GridPtr TilemapGridManager::GetGridOfMinFFromOpenList(const std::vector<GridPtr> &list) {
    GridPtr best;
    for (const GridPtr &grid : list)
        if (!best || grid->F < best->F) best = grid;
    return best;
}

bool TilemapGridManager::IsInGridList(std::int32_t x, std::int32_t y, const std::vector<GridPtr> &list) {
    return GetGridFromList(x, y, list) != nullptr;
}

TilemapGridManager::GridPtr TilemapGridManager::GetGridFromList(std::int32_t x, std::int32_t y,
                                                                const std::vector<GridPtr> &list) {
    for (const GridPtr &grid : list)
        if (grid->X == x && grid->Y == y) return grid;
    return nullptr;
}

bool TilemapGridManager::IsCanLinkGrid(const GridPtr &startGrid, const GridPtr &endGrid,
                                       const std::vector<GridPtr> &gridMap) {
    if (!startGrid || !endGrid) return false;
    // Both ends lose their old parents first: the result is read from the end's parent, and a link
    // left by an earlier test would pass for success.
    startGrid->parentGrid.reset();
    endGrid->parentGrid.reset();
    if (startGrid->X == endGrid->X && startGrid->Y == endGrid->Y) return true;
    // The start's G is not reset, but each G in this search counts on from it, so comparisons
    // between cells still hold.
    std::vector<GridPtr> open{startGrid};
    std::vector<GridPtr> closed;
    while (!open.empty()) {
        GridPtr current = GetGridOfMinFFromOpenList(open);
        if (current->X == endGrid->X && current->Y == endGrid->Y) {
            endGrid->parentGrid = current->parentGrid;
            break;
        }
        // The pointer was taken from the open list, so the find succeeds and the erase is valid.
        open.erase(std::find(open.begin(), open.end(), current));
        closed.push_back(current);
        for (const auto &step : outerGridPosArray) {
            if (step.size() < 2) continue;
            const std::int32_t x = current->X + step[0], y = current->Y + step[1];
            // The table is asked directly because GetGrid would log a line for each neighbour
            // outside the map.
            GridPtr neighbour =
                gridNodes.contains(GetGridId(x, y)) ? gridNodes.find(GetGridId(x, y))->second : nullptr;
            if (!neighbour || !IsInGridList(x, y, gridMap) || IsInGridList(x, y, closed)) continue;
            if (GridPtr already = GetGridFromList(x, y, open)) {
                if (already->G > current->G + 1) {
                    already->parentGrid = current;
                    already->G = current->G + 1;
                    already->F = already->H + already->G;
                }
                continue;
            }
            // Opening a cell overwrites all its search fields, so values from earlier tests don't
            // matter. From (0, 0) with G 0 towards (2, 0), cell (1, 0) gets G 1, H 1, F 2, while
            // (0, 1) gets G 1, H 3, F 4 and waits.
            neighbour->parentGrid = current;
            neighbour->G = current->G + 1;
            neighbour->H = OnHeuristicsCostEstimate(*neighbour, *endGrid);
            neighbour->F = neighbour->G + neighbour->H;
            open.push_back(neighbour);
        }
    }
    return endGrid->parentGrid != nullptr;
}

// Links left by earlier tests can form rings of owners; they are cut with the map.
TilemapGridManager::~TilemapGridManager() {
    for (const auto &[id, grid] : gridNodes) grid->parentGrid.reset();
}

}  // namespace Brenic::Tilemap
