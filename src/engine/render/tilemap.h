#pragma once
/// A 2D tile layer: sprites placed on the cells of a grid on its object's x-y plane, in a
/// rectangular or isometric (diamond) layout. Cells convert to and from world positions;
/// tiles of one texture draw as one mesh, built again only when the tiles, the layout, the
/// cell size or the colour change.

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace eng {

class Mesh;
class Sprite;
class Texture;

/// A cell of a tile layer.
struct REFLECTED CellPosition {
    int x = 0, y = 0, z = 0;
    CellPosition() = default;
    CellPosition(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    bool operator==(const CellPosition &o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator<(const CellPosition &o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

enum class REFLECTED CellLayout { Rectangle, Isometric };

class REFLECTED Tilemap : public Renderer {
public:
    CellLayout cellLayout = CellLayout::Rectangle;
    /// Width and height of a cell in local units (an isometric cell's diamond).
    Vec2 cellSize{1, 1};
    Color color = Color::white();

    Tilemap();
    void SetTile(CellPosition cell, std::shared_ptr<Sprite> sprite);
    std::shared_ptr<Sprite> GetTile(CellPosition cell) const;
    bool HasTile(CellPosition cell) const { return tiles_.count(cell) > 0; }
    void ClearAllTiles();
    int tileCount() const { return int(tiles_.size()); }

    /// The cell holding the world position (its z is ignored).
    CellPosition WorldToCell(Vec3 world) const;
    /// The cell's lower-left corner (rectangle) or bottom corner (isometric), in world space.
    Vec3 CellToWorld(CellPosition cell) const;
    Vec3 GetCellCenterWorld(CellPosition cell) const;

    Bounds bounds() const override;
    HIDDEN void DrawGeometry(const DrawContext &context, const Material &material,
                             const PropertySet *block) override;

private:
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::shared_ptr<Mesh> mesh;
    };
    Vec2 CellCentreLocal(CellPosition cell) const;
    void Rebuild();
    std::map<CellPosition, std::shared_ptr<Sprite>> tiles_;
    std::vector<Batch> batches_;
    /// The tiles' edit count, and what the batches were built from.
    int edits_ = 0, built_edits_ = -1;
    CellLayout built_layout_ = CellLayout::Rectangle;
    std::array<float, 6> built_look_{};
};

}  // namespace eng
