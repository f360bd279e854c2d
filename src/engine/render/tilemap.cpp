/*
 * Keeps sprites in a map from cell to tile and turns them into one mesh a texture when the layer
 * is drawn. Editing a tile only stores it and raises an edit count; DrawGeometry calls Rebuild,
 * which compares that count, the layout, the cell size and the colour with what the batches were
 * built from. The cell conversions and the mesh building share CellCentreLocal, so tiles are drawn
 * where the conversions place them.
 */
#include "engine/render/tilemap.h"

#include <cmath>

#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace eng {

Tilemap::Tilemap() { sharedMaterial(Material::Create("Unlit/Transparent")); }

void Tilemap::SetTile(CellPosition cell, std::shared_ptr<Sprite> sprite) {
    ++edits_;
    // A null sprite removes the tile, so the map holds no null sprites and Rebuild can use each
    // one unchecked.
    if (sprite)
        tiles_[cell] = std::move(sprite);
    else
        tiles_.erase(cell);
}

std::shared_ptr<Sprite> Tilemap::GetTile(CellPosition cell) const {
    auto it = tiles_.find(cell);
    return it == tiles_.end() ? nullptr : it->second;
}

void Tilemap::ClearAllTiles() {
    ++edits_;
    tiles_.clear();
}

// With isometric cells of size (1, 0.5), cell (2, 1) has its centre at x = (2 - 1) * 0.5 = 0.5 and
// y = (2 + 1 + 1) * 0.25 = 1. The cell's z plays no part.
Vec2 Tilemap::CellCentreLocal(CellPosition c) const {
    if (cellLayout == CellLayout::Isometric)
        return {float(c.x - c.y) * cellSize.x * 0.5f, float(c.x + c.y + 1) * cellSize.y * 0.5f};
    return {(float(c.x) + 0.5f) * cellSize.x, (float(c.y) + 0.5f) * cellSize.y};
}

CellPosition Tilemap::WorldToCell(Vec3 world) const {
    Vec3 local = transform()->InverseTransformPoint(world);
    // A cell size of 0 counts as 1 here, which keeps the divisions below finite.
    float w = cellSize.x != 0 ? cellSize.x : 1, h = cellSize.y != 0 ? cellSize.y : 1;
    // Floor, not the cast's rounding towards zero, puts -0.2 in cell -1 instead of cell 0. The
    // limit of 1e9 fits an int; casting a float beyond int's range is undefined.
    auto whole = [](float v) {
        // Far outside any map: clamp before the cast.
        return int(std::floor(std::clamp(v, -1e9f, 1e9f)));
    };
    if (cellLayout == CellLayout::Isometric) {
        // Undoes the isometric CellCentreLocal: with cells of (1, 0.5), the point (0.5, 1) gives a
        // = 1 and b = 4, then 2.5 and 1.5, so cell (2, 1).
        float a = local.x / (w * 0.5f), b = local.y / (h * 0.5f);
        return {whole((a + b) * 0.5f), whole((b - a) * 0.5f), 0};
    }
    return {whole(local.x / w), whole(local.y / h), 0};
}

Vec3 Tilemap::CellToWorld(CellPosition c) const {
    Vec2 centre = CellCentreLocal(c);
    Vec2 corner = cellLayout == CellLayout::Isometric
                      ? Vec2{centre.x, centre.y - cellSize.y * 0.5f}
                      : Vec2{centre.x - cellSize.x * 0.5f, centre.y - cellSize.y * 0.5f};
    return transform()->TransformPoint({corner.x, corner.y, 0});
}

Vec3 Tilemap::GetCellCenterWorld(CellPosition c) const {
    Vec2 centre = CellCentreLocal(c);
    return transform()->TransformPoint({centre.x, centre.y, 0});
}

Bounds Tilemap::bounds() const {
    Bounds b(transform()->position(), {});
    for (const auto &[cell, sprite] : tiles_) {
        Vec3 centre = GetCellCenterWorld(cell);
        b.Encapsulate(centre + Vec3{cellSize.x, cellSize.y, 0} * 0.5f);
        b.Encapsulate(centre - Vec3{cellSize.x, cellSize.y, 0} * 0.5f);
    }
    return b;
}

void Tilemap::Rebuild() {
    const std::array<float, 6> look{cellSize.x, cellSize.y, color.r, color.g, color.b, color.a};
    // built_edits_ starts at -1 and edits_ at 0, so the first call gets past this test.
    if (built_edits_ == edits_ && built_layout_ == cellLayout && built_look_ == look) return;
    built_edits_ = edits_;
    built_layout_ = cellLayout;
    built_look_ = look;
    // One mesh a texture; a tile shows its sprite at the sprite's own size about the cell centre.
    std::map<Texture *, std::vector<std::pair<CellPosition, Sprite *>>> by_texture;
    for (const auto &[cell, sprite] : tiles_)
        if (sprite->texture()) by_texture[sprite->texture().get()].push_back({cell, sprite.get()});
    std::vector<Batch> old = std::move(batches_);
    batches_.clear();
    for (const auto &[texture, tiles] : by_texture) {
        // A batch's mesh is kept for reuse, so its GPU buffers are filled again, not made.
        std::shared_ptr<Mesh> mesh = old.empty() ? std::make_shared<Mesh>() : old.back().mesh;
        if (!old.empty()) old.pop_back();
        Mesh &m = *mesh;
        m.Clear();
        for (const auto &[cell, sprite] : tiles) {
            // The pivot is a fraction of the sprite's size and lands on the cell centre: a 1x1
            // sprite with pivot (0.5, 0.5) centred at (0.5, 0.5) spans 0 to 1.
            Vec2 c = CellCentreLocal(cell), size = sprite->size(), pivot = sprite->pivot();
            float x0 = c.x - pivot.x * size.x, y0 = c.y - pivot.y * size.y;
            Rect uv = sprite->uv();
            auto base = std::uint32_t(m.vertices.size());
            m.vertices.insert(
                m.vertices.end(),
                {{x0, y0, 0}, {x0 + size.x, y0, 0}, {x0 + size.x, y0 + size.y, 0}, {x0, y0 + size.y, 0}});
            m.uv.insert(m.uv.end(), {{uv.x, uv.y},
                                     {uv.x + uv.width, uv.y},
                                     {uv.x + uv.width, uv.y + uv.height},
                                     {uv.x, uv.y + uv.height}});
            m.colors.insert(m.colors.end(), 4, color);
            m.normals.insert(m.normals.end(), 4, {0, 0, -1});
            // The corners run lower left, lower right, upper right, upper left; this index order
            // makes both triangles face -z, as the normals do.
            m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        m.MarkChanged();
        batches_.push_back({tiles.front().second->texture(), std::move(mesh)});
    }
}

void Tilemap::DrawGeometry(const DrawContext &context, const Material &material, const PropertySet *block) {
    if (tiles_.empty()) return;
    Rebuild();
    for (const Batch &batch : batches_) {
        // The texture goes into a copy, so the caller's block stays as it was.
        PropertySet values = block ? *block : PropertySet();
        values.SetTexture("_MainTex", batch.texture);
        context.DrawMesh(*batch.mesh, transform()->localToWorldMatrix(), material, &values);
    }
}

}  // namespace eng
