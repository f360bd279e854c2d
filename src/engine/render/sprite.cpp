/*
 * Makes sprites from a rectangle of a texture and draws each as one textured quad. A draw goes
 * from DrawGeometry to Rebuild, which remakes the quad only when its inputs differ from the last
 * ones, then on to the context with the sprite's texture filled in. Quad and bounds both measure
 * from the pivot, so a change to one needs the same change in the other.
 */
#include "engine/render/sprite.h"

#include <algorithm>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // size() divides by this, so zero and negative values become 100.
    sprite->pixels_per_unit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return sprite;
}

// In a 256 by 128 texture the rect (64, 0, 32, 32) becomes (0.25, 0, 0.125, 0.25).
Rect Sprite::uv() const {
    float w = float(std::max(1, texture_->width())), h = float(std::max(1, texture_->height()));
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

SpriteRenderer::SpriteRenderer() { sharedMaterial(Material::Create("Unlit/Transparent")); }

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return Bounds(transform()->position(), {});
    Vec2 size = sprite->size(), pivot = sprite->pivot();
    Bounds local({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0}, {size.x, size.y, 0});
    Bounds out(transform()->TransformPoint(local.min()), {});
    out.Encapsulate(transform()->TransformPoint(local.max()));
    // Rotation makes all four corners count: a square turned 45 degrees has its min and max
    // corners on one line, and those two alone would give no width.
    out.Encapsulate(transform()->TransformPoint({local.min().x, local.max().y, 0}));
    out.Encapsulate(transform()->TransformPoint({local.max().x, local.min().y, 0}));
    return out;
}

void SpriteRenderer::Rebuild() {
    const Vec2 size = sprite->size(), pivot = sprite->pivot();
    const Rect uv = sprite->uv();
    const Shape shape{sprite.get(),
                      {size.x, size.y, pivot.x, pivot.y, uv.x, uv.y, uv.width, uv.height, color.r, color.g,
                       color.b, color.a, float(flipX), float(flipY)}};
    if (quad_ && shape == built_) return;
    built_ = shape;
    if (!quad_) quad_ = std::make_shared<Mesh>();
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
    float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    // Flipping swaps texture coordinates only, so the quad keeps its place and winding.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    quad_->vertices = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    quad_->uv = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    quad_->colors.assign(4, color);
    quad_->normals.assign(4, {0, 0, -1});
    quad_->triangles = {0, 2, 1, 0, 3, 2};
    quad_->MarkChanged();
}

void SpriteRenderer::DrawGeometry(const DrawContext &context, const Material &material,
                                  const PropertySet *block) {
    if (!sprite) return;
    Rebuild();
    // Filled in on a copy, so the caller's block stays as it was; a _MainTex already in it wins
    // over the sprite's own.
    PropertySet values = block ? *block : PropertySet();
    if (!values.Has("_MainTex")) values.SetTexture("_MainTex", sprite->texture());
    context.DrawMesh(*quad_, transform()->localToWorldMatrix(), material, &values);
}

}  // namespace eng
