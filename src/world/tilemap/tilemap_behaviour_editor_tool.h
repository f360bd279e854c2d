#pragma once
/// The tile map's editing variant: the same layers and tile operations, with a cell set
/// built from a JSON text given directly (map id 1), its own tile cache that nothing
/// fills, and labels placed through the camera under "UI Root".

#include <map>
#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"
#include "world/tilemap/tilemap_grid_manager.h"
#include "world/tilemap/tilemap_layer_set.h"

namespace Brenic::Tilemap {

/// Integer bounds: a corner and a size, in cells.
struct REFLECTED TilemapAreaBounds {
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
};

class REFLECTED TilemapBehaviourEditorTool : public TilemapLayerSet {
public:
    /// Integer bounds of the edited area; not read.
    TilemapAreaBounds area;
    HIDDEN std::shared_ptr<TilemapGridManager> tilemapGridMgr;
    HIDDEN static inline std::map<std::string, std::shared_ptr<eng::Sprite>> tileBaseDict;

    /// Builds the cell set of map id 1 from a "grid" JSON text.
    void SetTilemapGridManagerEditor(const std::string &content);
    /// Only the cache, which nothing fills.
    HIDDEN std::shared_ptr<eng::Sprite> GetElement(const std::string &key) override;
    void ClearMapElement() { tileBaseDict.clear(); }
    /// The ground tile on every cell, and a label per cell.
    void ShowAllGround();

protected:
    eng::Handle<eng::RectTransform> LabelLayer() const override { return FindLabelLayer("GridPosUI"); }
};

}  // namespace Brenic::Tilemap
