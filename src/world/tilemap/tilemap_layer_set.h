#pragma once
/// The three tile layers of a tile map's object ("Ground", "Resources",
/// "Resources_Tag"), found on first use, and the tile operations on them by cell; the
/// tile map component and its editing variant build on it, each with its own tiles.

#include <map>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/tilemap.h"
#include "engine/scene/behaviour.h"
#include "world/tilemap/tilemap_grid.h"

namespace eng {
class RectTransform;
class Sprite;
}  // namespace eng

namespace Brenic::Tilemap {

class REFLECTED TilemapLayerSet : public eng::Behaviour {
public:
    /// The cell handed to the layers; z stays 0.
    eng::CellPosition tempPos;
    eng::Handle<eng::Tilemap> tileMapGround;
    eng::Handle<eng::Tilemap> tileMapResources;
    eng::Handle<eng::Tilemap> tileMapResourcesTag;

    eng::Handle<eng::Tilemap> TilemapGround();
    eng::Handle<eng::Tilemap> TilemapResources();
    eng::Handle<eng::Tilemap> TilemapResourcesTag();

    /// The tile of a key; none when it cannot be had.
    HIDDEN virtual std::shared_ptr<eng::Sprite> GetElement(const std::string &key) = 0;
    /// Puts the tile of the key at (x, y, 0) on the layer; NONE changes nothing, a key
    /// without a tile clears the cell.
    void SetElement(TilemapType type, std::int32_t x, std::int32_t y, const std::string &key);
    void RemoveElement(TilemapType type, std::int32_t x, std::int32_t y);
    void ClearElement(TilemapType type);
    /// Destroys every child of the label layer.
    void ClearAllGridPosLabel();

protected:
    /// The layer of a kind; none for NONE.
    eng::Handle<eng::Tilemap> Layer(TilemapType type);
    /// The label layer: "GridPosUI" under the object's parent, at the kind's path.
    eng::Handle<eng::RectTransform> FindLabelLayer(const std::string &path) const;
    virtual eng::Handle<eng::RectTransform> LabelLayer() const = 0;
    /// A copy of the label template under the layer, named "Grid_x_y", reading "x,y", at
    /// the position, shown.
    static void AddCellLabel(const eng::Handle<eng::Object> &labelTemplate,
                             const eng::Handle<eng::RectTransform> &layer, const TilemapGrid &grid,
                             eng::Vec2 position);
    /// The tile "UIShare/UIAtlasSprites/tilemap/<key>" through the cache, cached when found.
    static std::shared_ptr<eng::Sprite> LoadTile(std::map<std::string, std::shared_ptr<eng::Sprite>> &cache,
                                                 const std::string &key);
};

}  // namespace Brenic::Tilemap
