#pragma once
/// Pictures on canvases: atlases that find sprites by name, the image graphic (simple,
/// sliced, tiled, filled, native size) of a sprite, and the raw image of a whole texture,
/// a render texture too. (eng::Image is the drawing layer's pixel buffer, hence UIImage.)

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/math/bounds.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace eng {

class Texture;

/// A sprite's uvs: (xMin, yMin, xMax, yMax) of its rect, and of the part inside its border.
Vec4 SpriteOuterUV(const Sprite &sprite);
Vec4 SpriteInnerUV(const Sprite &sprite);

/// Sprites of one texture sheet by name.
class REFLECTED SpriteAtlas {
public:
    std::string name;
    HIDDEN OrderedMap<std::string, std::shared_ptr<Sprite>> sprites;
    /// The sprite of that name, or nullptr.
    HIDDEN std::shared_ptr<Sprite> GetSprite(const std::string &spriteName) const;
    int spriteCount() const { return int(sprites.size()); }
};

enum class REFLECTED ImageType { Simple, Sliced, Tiled, Filled };
enum class REFLECTED FillMethod { Horizontal, Vertical, Radial360 };

class REFLECTED UIImage : public MaskableGraphic, public ILayoutElement {
public:
    HIDDEN std::shared_ptr<Sprite> sprite() const { return sprite_; }
    HIDDEN void sprite(std::shared_ptr<Sprite> value);
    /// Drawn in place of sprite while set (a button's sprite for its state).
    HIDDEN std::shared_ptr<Sprite> overrideSprite() const { return active_; }
    HIDDEN void overrideSprite(std::shared_ptr<Sprite> value);
    ImageType type() const { return type_; }
    void type(ImageType value);
    bool preserveAspect() const { return preserve_; }
    void preserveAspect(bool on);
    bool fillCenter() const { return fill_center_; }
    void fillCenter(bool on);
    FillMethod fillMethod() const { return fill_method_; }
    void fillMethod(FillMethod value);
    /// 0..1.
    float fillAmount() const { return fill_amount_; }
    void fillAmount(float value);
    /// 0 starts at the left (or bottom, or for radial the top), 1 at the other end.
    int fillOrigin() const { return fill_origin_; }
    void fillOrigin(int value);
    bool fillClockwise() const { return clockwise_; }
    void fillClockwise(bool on);

    HIDDEN std::shared_ptr<Texture> mainTexture() const override;
    void SetNativeSize() override;

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper &vh) override;

private:
    void Simple(VertexHelper &vh) const;
    void Sliced(VertexHelper &vh) const;
    void Tiled(VertexHelper &vh) const;
    void Filled(VertexHelper &vh) const;

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> override_;
    std::shared_ptr<Sprite> active_;  ///< The override, else the sprite.
    ImageType type_ = ImageType::Simple;
    bool preserve_ = false;
    bool fill_center_ = true;
    FillMethod fill_method_ = FillMethod::Horizontal;
    float fill_amount_ = 1;
    int fill_origin_ = 0;
    bool clockwise_ = true;
};

/// A whole texture, or the part of it in uvRect.
class REFLECTED RawImage : public MaskableGraphic {
public:
    HIDDEN std::shared_ptr<Texture> texture() const { return texture_; }
    HIDDEN void texture(std::shared_ptr<Texture> value, Vec2 pixelSize);
    Rect uvRect() const { return uv_; }
    void uvRect(Rect value);
    HIDDEN std::shared_ptr<Texture> mainTexture() const override { return texture_; }
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper &vh) override;

private:
    std::shared_ptr<Texture> texture_;
    Vec2 pixel_size_;
    Rect uv_{0, 0, 1, 1};
};

}  // namespace eng
