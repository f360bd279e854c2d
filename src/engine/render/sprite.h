#pragma once
/// A sprite: a rectangle of a texture in pixels, with a pivot, borders for slicing and a
/// pixels-per-unit scale. SpriteRenderer draws one in the world; the UI toolkit's images
/// draw the same sprites.

#include <array>
#include <memory>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace eng {

class Mesh;
class Texture;

class REFLECTED Sprite : public Asset {
public:
    /// rect in the texture's pixels (origin lower-left); pivot 0 to 1 over the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

    std::shared_ptr<Texture> texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixels_per_unit_; }
    /// Left, bottom, right, top, in pixels; the parts a sliced image keeps unscaled.
    Vec4 border;
    /// The rect in texture coordinates: x, y of the lower-left corner, then width, height.
    Rect uv() const;
    /// The sprite's size in world units.
    Vec2 size() const { return {rect_.width / pixels_per_unit_, rect_.height / pixels_per_unit_}; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixels_per_unit_ = 100;
};

class REFLECTED SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    SpriteRenderer();
    Bounds bounds() const override;
    HIDDEN void DrawGeometry(const DrawContext &context, const Material &material,
                             const PropertySet *block) override;

private:
    /// What the quad was last built from, compared exactly; it is built again only when
    /// one of these changes: the sprite, its size, uv rect and pivot, the colour, the flips.
    struct Shape {
        const Sprite *sprite = nullptr;
        std::array<float, 14> values{};
        bool operator==(const Shape &) const = default;
    };
    void Rebuild();
    std::shared_ptr<Mesh> quad_;
    Shape built_;
};

}  // namespace eng
