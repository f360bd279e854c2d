/*
 * Turns a sprite or a whole texture into the quads and triangles of a canvas graphic. Setters
 * compare, store and mark the graphic dirty. OnPopulateMesh later reads the rectangle, the colour
 * and the active sprite and hands them to one of four builders chosen by the image type. The
 * builders are const and write only to the VertexHelper, so what is drawn depends on the stored
 * state alone. They use the active sprite without testing it, so they must be reached through
 * OnPopulateMesh, which deals with a missing sprite first.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/functions.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {

/// Layout units a sprite pixel takes at the canvas's 100 units a pixel-per-unit.
constexpr float kReferencePixelsPerUnit = 100;

UIVertex V(float x, float y, Color c, float u, float v) { return {{x, y, 0}, c, {u, v}}; }

// Corners go in the order lower left, upper left, upper right, lower right, and each takes the uv
// of the same corner. Callers may pass any part of the uv range to draw a cut piece.
void Quad(VertexHelper &vh, Vec2 lo, Vec2 hi, Color c, Vec2 uv_lo, Vec2 uv_hi) {
    vh.AddQuad(V(lo.x, lo.y, c, uv_lo.x, uv_lo.y), V(lo.x, hi.y, c, uv_lo.x, uv_hi.y),
               V(hi.x, hi.y, c, uv_hi.x, uv_hi.y), V(hi.x, lo.y, c, uv_hi.x, uv_lo.y));
}

}  // namespace

Vec4 SpriteOuterUV(const Sprite &sprite) {
    if (!sprite.texture()) return {0, 0, 1, 1};
    Rect uv = sprite.uv();
    return {uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()};
}

// Rect and border are in texture pixels, with the border as left, bottom, right, top. In a texture
// 100 wide, a rect from 10 to 60 with side borders of 5 gives 0.15 to 0.55. The floor of 1 on the
// size keeps the division from meeting zero.
Vec4 SpriteInnerUV(const Sprite &sprite) {
    if (!sprite.texture()) return {0, 0, 1, 1};
    float w = float(std::max(1, sprite.texture()->width())),
          h = float(std::max(1, sprite.texture()->height()));
    Rect r = sprite.rect();
    return {(r.xMin() + sprite.border.x) / w, (r.yMin() + sprite.border.y) / h,
            (r.xMax() - sprite.border.z) / w, (r.yMax() - sprite.border.w) / h};
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string &spriteName) const {
    auto it = sprites.find(spriteName);
    return it == sprites.end() ? nullptr : it->second;
}

void UIImage::sprite(std::shared_ptr<Sprite> value) {
    if (value == sprite_) return;
    sprite_ = std::move(value);
    // While an override is set the new sprite is only remembered; it shows once the override is
    // cleared with null.
    if (!override_) active_ = sprite_;
    SetAllDirty();
}

void UIImage::overrideSprite(std::shared_ptr<Sprite> value) {
    if (value == override_) return;
    override_ = std::move(value);
    active_ = override_ ? override_ : sprite_;
    SetAllDirty();
}

// Equal values return early, so setting the same value again causes no mesh rebuild. Vertices
// alone are marked, because these fields change neither the texture nor the preferred size.
#define IMAGE_SETTER(name, field, type) \
    void UIImage::name(type value) {    \
        if (field == value) return;     \
        field = value;                  \
        SetVerticesDirty();             \
    }
IMAGE_SETTER(type, type_, ImageType)
IMAGE_SETTER(preserveAspect, preserve_, bool)
IMAGE_SETTER(fillCenter, fill_center_, bool)
IMAGE_SETTER(fillMethod, fill_method_, FillMethod)
IMAGE_SETTER(fillOrigin, fill_origin_, int)
IMAGE_SETTER(fillClockwise, clockwise_, bool)
#undef IMAGE_SETTER

void UIImage::fillAmount(float value) {
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
    // marks nothing.
    value = Clamp01(value);
    if (value == fill_amount_) return;
    fill_amount_ = value;
    SetVerticesDirty();
}

std::shared_ptr<Texture> UIImage::mainTexture() const { return active_ ? active_->texture() : nullptr; }

// A sprite 64 pixels wide at 50 pixels per unit gives 64 * 100 / 50 = 128 layout units. Without a
// sprite the preferred size is 0.
float UIImage::preferredWidth() const {
    return active_ ? active_->rect().width * kReferencePixelsPerUnit / active_->pixelsPerUnit() : 0;
}

float UIImage::preferredHeight() const {
    return active_ ? active_->rect().height * kReferencePixelsPerUnit / active_->pixelsPerUnit() : 0;
}

void UIImage::SetNativeSize() {
    if (!active_) return;
    RectTransform &rt = rectTransform();
    // With both anchors at one point, sizeDelta is the size itself and not an addition to a
    // stretched span.
    rt.anchorMax(rt.anchorMin());
    rt.sizeDelta({preferredWidth(), preferredHeight()});
    SetAllDirty();
}

void UIImage::OnPopulateMesh(VertexHelper &vh) {
    if (!active_) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (type_) {
        case ImageType::Simple:
            Simple(vh);
            break;
        case ImageType::Sliced:
            Sliced(vh);
            break;
        case ImageType::Tiled:
            Tiled(vh);
            break;
        case ImageType::Filled:
            Filled(vh);
            break;
    }
}

void UIImage::Simple(VertexHelper &vh) const {
    Rect r = rectTransform().rect();
    // The height tests keep both divisions below from a zero divisor. A rectangle without height
    // is drawn as it is.
    if (preserve_ && active_->rect().height > 0 && r.height > 0) {
        float aspect = active_->rect().width / active_->rect().height;
        Vec2 pivot = rectTransform().pivot();
        // The longer side is cut and the pivot decides where the slack goes. A square sprite in a
        // 200 by 100 rectangle becomes 100 wide, and a pivot x of 0.5 moves it right by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    Vec4 uv = SpriteOuterUV(*active_);
    Quad(vh, {r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void UIImage::Sliced(VertexHelper &vh) const {
    Rect r = rectTransform().rect();
    float scale = kReferencePixelsPerUnit / active_->pixelsPerUnit();
    Vec4 b{active_->border.x * scale, active_->border.y * scale, active_->border.z * scale,
           active_->border.w * scale};
    // Borders wider than the rectangle shrink together.
    float bw = b.x + b.z, bh = b.y + b.w;
    // Two borders of 30 in a width of 40 are scaled by 40 / 60 to 20 each, so the middle column
    // gets no width and is skipped below. The uvs stay whole, so the border pictures are squeezed
    // and not cropped.
    if (bw > r.width && bw > 0) {
        float f = r.width / bw;
        b.x *= f;
        b.z *= f;
    }
    if (bh > r.height && bh > 0) {
        float f = r.height / bh;
        b.y *= f;
        b.w *= f;
    }
    Vec4 outer = SpriteOuterUV(*active_), inner = SpriteInnerUV(*active_);
    // Four cuts on each axis bound three strips, and positions and uvs share their indices.
    // Corners thus keep the border size while the edges and the centre stretch.
    float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    float us[4] = {outer.x, inner.x, inner.z, outer.z};
    float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    Color c = color();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fill_center_ && x == 1 && y == 1) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            Quad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
}

void UIImage::Tiled(VertexHelper &vh) const {
    Rect r = rectTransform().rect();
    float scale = kReferencePixelsPerUnit / active_->pixelsPerUnit();
    Vec2 tile{active_->rect().width * scale, active_->rect().height * scale};
    if (tile.x <= 0 || tile.y <= 0) return;
    // A bound on quads, so that a tiny sprite in a huge rectangle cannot run away.
    constexpr int kMaxTiles = 10000;
    if (r.width / tile.x * (r.height / tile.y) > float(kMaxTiles)) {
        // A 2000 by 2000 rectangle with 10 by 10 tiles would need 40000 quads. The factor is
        // sqrt(4000000 / (100 * 10000)) = 2, so tiles of 20 by 20 bring it to 10000 and keep their
        // proportions.
        tile = tile * std::sqrt(r.width * r.height / (tile.x * tile.y * float(kMaxTiles)));
    }
    Vec4 uv = SpriteOuterUV(*active_);
    Color c = color();
    // The small tolerance stops rounding in the repeated additions from adding a sliver of a tile
    // at the far edge.
    for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tile.y) {
        float y1 = std::min(y + tile.y, r.yMax());
        float fv = (y1 - y) / tile.y;
        for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tile.x) {
            float x1 = std::min(x + tile.x, r.xMax());
            // The last tile is cropped, not squeezed: a width of 100 with tiles of 40 leaves 20,
            // so fu is 0.5 and half of the uv range is used.
            float fu = (x1 - x) / tile.x;
            Quad(vh, {x, y}, {x1, y1}, c, {uv.x, uv.y},
                 {uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv});
        }
    }
}

void UIImage::Filled(VertexHelper &vh) const {
    if (fill_amount_ <= 0) return;
    Rect r = rectTransform().rect();
    Vec4 uv = SpriteOuterUV(*active_);
    Color c = color();
    Vec2 lo{r.xMin(), r.yMin()}, hi{r.xMax(), r.yMax()};
    Vec2 uv_lo{uv.x, uv.y}, uv_hi{uv.z, uv.w};
    if (fill_method_ == FillMethod::Horizontal || fill_method_ == FillMethod::Vertical) {
        bool horizontal = fill_method_ == FillMethod::Horizontal;
        // The references alias the corners, so one piece of code trims either axis in place.
        // Position and uv are cut by the same fraction, which uncovers the picture without
        // squeezing it. At 0.25 of a width of 200, origin 0 keeps 0 to 50 and another origin keeps
        // 150 to 200.
        float &a = horizontal ? lo.x : lo.y, &b = horizontal ? hi.x : hi.y;
        float &ua = horizontal ? uv_lo.x : uv_lo.y, &ub = horizontal ? uv_hi.x : uv_hi.y;
        if (fill_origin_ == 0) {
            b = a + (b - a) * fill_amount_;
            ub = ua + (ub - ua) * fill_amount_;
        } else {
            a = b - (b - a) * fill_amount_;
            ua = ub - (ub - ua) * fill_amount_;
        }
        Quad(vh, lo, hi, c, uv_lo, uv_hi);
        return;
    }
    // Radial: a fan from the centre, sweeping from the top (origin 0) or the bottom.
    Vec2 centre = r.center();
    float hw = r.width / 2, hh = r.height / 2;
    if (hw <= 0 || hh <= 0) return;
    // Finds where a ray at this angle from the top leaves the rectangle: the nearer of the side
    // and the top or bottom edge. A ray almost parallel to an edge gets infinity there, so the
    // other distance wins.
    auto boundary = [&](float degrees) {
        float a = degrees * kDeg2Rad;
        Vec2 d{std::sin(a), std::cos(a)};
        if (!clockwise_) d.x = -d.x;
        if (fill_origin_ != 0) d = {-d.x, -d.y};
        float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : kInfinity;
        float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : kInfinity;
        return centre + d * std::min(tx, ty);
    };
    float end = fill_amount_ * 360;
    // The angle from straight up to the upper right corner, 45 degrees for a square. Mirroring or
    // turning the sweep by half maps corners onto corners, so the same four angles serve each
    // direction and origin.
    float corner = std::atan2(hw, hh) * kRad2Deg;
    std::vector<float> angles{0};
    // Each corner passed needs its own vertex, or a triangle would cut across it. For a square at
    // 0.5 the angles are 0, 45, 135 and 180, which make three triangles.
    for (float k : {corner, 180 - corner, 180 + corner, 360 - corner})
        if (k < end) angles.push_back(k);
    angles.push_back(end);
    auto uv_of = [&](Vec2 p) {
        return Vec2(uv.x + (uv.z - uv.x) * (p.x - r.xMin()) / r.width,
                    uv.y + (uv.w - uv.y) * (p.y - r.yMin()) / r.height);
    };
    // Taken before the centre is added, so it is the centre's index even when the helper already
    // holds vertices.
    int base = vh.currentVertCount();
    Vec2 cu = uv_of(centre);
    vh.AddVert({centre.x, centre.y, 0}, c, cu);
    for (float a : angles) {
        Vec2 p = boundary(a);
        vh.AddVert({p.x, p.y, 0}, c, uv_of(p));
    }
    for (int i = 1; i < int(angles.size()); ++i) vh.AddTriangle(base, base + i, base + i + 1);
}

// The caller supplies the pixel size, which SetNativeSize multiplies by the uv rectangle: 256 by
// 128 with a uv width of 0.5 gives 128 by 128.
void RawImage::texture(std::shared_ptr<Texture> value, Vec2 pixelSize) {
    texture_ = std::move(value);
    pixel_size_ = pixelSize;
    SetAllDirty();
}

void RawImage::uvRect(Rect value) {
    if (value == uv_) return;
    uv_ = value;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    if (!texture_) return;
    RectTransform &rt = rectTransform();
    rt.anchorMax(rt.anchorMin());
    rt.sizeDelta({pixel_size_.x * uv_.width, pixel_size_.y * uv_.height});
}

void RawImage::OnPopulateMesh(VertexHelper &vh) {
    Rect r = rectTransform().rect();
    Quad(vh, {r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, color(), {uv_.xMin(), uv_.yMin()},
         {uv_.xMax(), uv_.yMax()});
}

}  // namespace eng
