#pragma once
/// The guild collecting map: a flat map of cells drawn on the engine's tile layers. The
/// scripts load a map's cells by map id and name, put tiles on the three layers by cell,
/// turn world and screen positions into cells and cells into positions in the UI, and
/// ask for border cells, cells a set can spread to and cells it can give up.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "world/tilemap/tilemap_grid_manager.h"
#include "world/tilemap/tilemap_layer_set.h"

namespace Brenic::Tilemap {

class REFLECTED TilemapBehaviour : public TilemapLayerSet {
public:
    /// The current map's cells; none until the first load.
    std::shared_ptr<TilemapGridManager> tilemapGridMgr;
    /// The label layer, "EditorTool/GridPosUI" under the object's parent.
    eng::Handle<eng::RectTransform> uiNode;
    /// Tiles by key, for every tile map.
    static inline std::map<std::string, std::shared_ptr<eng::Sprite>> tileBaseDict;

    /// Loads the cells of "Tilemap/<mapName>" for the map id, clearing the last map's tiles
    /// and labels first.
    void InitTilemapGridManager(std::int32_t mapId, const std::string &mapName);
    std::shared_ptr<TilemapGrid> GetTilemapGrid(std::int32_t gridId) const;
    std::int32_t GetGridId(std::int32_t x, std::int32_t y) const;

    using TilemapLayerSet::RemoveElement;
    using TilemapLayerSet::SetElement;
    void SetElement(TilemapType type, std::int32_t gridId, const std::string &key);
    void SetElement(TilemapType type, const std::vector<std::int32_t> &gridIdList, const std::string &key);
    void RemoveElement(TilemapType type, std::int32_t gridId);
    std::shared_ptr<eng::Sprite> GetElement(const std::string &key) override;
    void ClearMapElement() { tileBaseDict.clear(); }

    std::shared_ptr<TilemapGrid> WorldPosToCell(eng::Vec3 worldPos);
    std::shared_ptr<TilemapGrid> ScreenPosToCell(eng::Vec3 screenPos);
    eng::Vec2 GetUIPosByGridId(std::int32_t gridId);
    eng::Vec2 GetUIPosByGridId(const std::vector<std::int32_t> &gridIdList);
    std::vector<std::int32_t> GetOutsideGridIds(const std::vector<std::int32_t> &gridIds);
    std::vector<std::int32_t> GetOutsideExtendGridIds(const std::vector<std::int32_t> &outsideGridIds,
                                                      const std::vector<std::int32_t> &obstacleGridIds);
    std::vector<std::int32_t> GetCanDeleteGrids(const std::vector<std::int32_t> &outsideGridIds,
                                                const std::vector<std::int32_t> &mapGridIds,
                                                std::int32_t startGridId);
    /// The ground tile "tilemap_bg_gezi_1" on every cell of the map.
    void ShowAllGround();
    /// One coordinate label "x,y" per cell, at its UI position.
    void ShowAllGroundPosLabel();

protected:
    void Awake() override;
    eng::Handle<eng::RectTransform> LabelLayer() const override { return uiNode; }

private:
    /// The cell under a world point on the ground layer, logged under the method's name.
    std::shared_ptr<TilemapGrid> CellAt(eng::Vec3 worldPos, const char *method);
    /// The neighbour cells of a cell that are cells of the map, last neighbour row first.
    std::vector<std::shared_ptr<TilemapGrid>> MapNeighbours(const TilemapGrid &grid) const;
};

}  // namespace Brenic::Tilemap
