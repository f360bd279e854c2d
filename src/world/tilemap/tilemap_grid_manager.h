#pragma once
/// The cells of one tile map, by cell id, and the test whether two cells are linked
/// through a set of cells (a best-first search over the four neighbours).

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "world/tilemap/tilemap_grid.h"

namespace Brenic::Tilemap {

class REFLECTED TilemapGridManager {
public:
    using GridPtr = std::shared_ptr<TilemapGrid>;

    /// The neighbours of a cell, (dx, dy) in this order: up, down, left, right.
    static inline std::vector<std::vector<std::int32_t>> outerGridPosArray{{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

    /// 0 until set; no cell is added while it is 0.
    std::int32_t mapId = 0;
    eng::OrderedMap<std::int32_t, GridPtr> gridNodes;

    TilemapGridManager() = default;
    TilemapGridManager(const TilemapGridManager &) = default;
    TilemapGridManager &operator=(const TilemapGridManager &) = default;
    ~TilemapGridManager();

    void SetMapId(std::int32_t id) { mapId = id; }
    void InitTilemapGrid(std::int32_t x, std::int32_t y);
    /// Pairs [x, y]; stops at the first refusal.
    void InitTilemapGrid(const std::vector<std::vector<std::int32_t>> &gridList);
    bool IsWalkable(std::int32_t x, std::int32_t y) const;
    GridPtr GetGrid(std::int32_t gridId) const;
    GridPtr GetGrid(std::int32_t x, std::int32_t y) const;
    std::int32_t GetGridId(std::int32_t x, std::int32_t y) const {
        return TilemapGrid::GetGridId(mapId, x, y);
    }
    const eng::OrderedMap<std::int32_t, GridPtr> &GetAllGridNodes() const { return gridNodes; }

    /// Whether a path over the four neighbours leads from start to end through cells of
    /// gridMap (the start itself need not be in it).
    bool IsCanLinkGrid(const GridPtr &startGrid, const GridPtr &endGrid, const std::vector<GridPtr> &gridMap);
    static std::int32_t OnHeuristicsCostEstimate(const TilemapGrid &a, const TilemapGrid &b);
    static std::int32_t GetG(const TilemapGrid &grid);
    static GridPtr GetGridOfMinFFromOpenList(const std::vector<GridPtr> &list);
    static bool IsInGridList(std::int32_t x, std::int32_t y, const std::vector<GridPtr> &list);
    static GridPtr GetGridFromList(std::int32_t x, std::int32_t y, const std::vector<GridPtr> &list);
};

}  // namespace Brenic::Tilemap
