/*
 * Lays out a string with a text generator and turns the result into textured quads. Setters only
 * mark things dirty; populating the mesh runs the generator and then EmitGlyphs, which the
 * text-mesh label replaces to add outlines, gradients and inline sprites. Queries about the layout
 * go through generator(), which rebuilds first when anything is out of date. Quads may draw from
 * several textures, so each vertex carries a page number: page 0 is the main font's texture, and
 * higher pages are handed out while glyphs are emitted.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/text/font.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// Each setter returns early on an equal value, so assigning the same text every frame causes no
// new layout.
#define TEXT_SETTER(name, field, type) \
    void Text::name(type value) {      \
        if (field == value) return;    \
        field = value;                 \
        Changed();                     \
    }
TEXT_SETTER(text, text_, const std::string &)
TEXT_SETTER(font, font_, std::shared_ptr<Font>)
TEXT_SETTER(fontSize, font_size_, int)
TEXT_SETTER(lineSpacing, line_spacing_, float)
TEXT_SETTER(alignment, alignment_, TextAnchor)
TEXT_SETTER(supportRichText, rich_, bool)
TEXT_SETTER(horizontalOverflow, h_wrap_, HorizontalWrapMode)
TEXT_SETTER(verticalOverflow, v_wrap_, VerticalWrapMode)
#undef TEXT_SETTER

void Text::Changed() {
    // The flag makes the next generator() call rebuild at once, while the two dirty marks cover
    // the mesh and the layout that depends on the preferred size.
    layout_current_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.font = font_;
    s.fontSize = font_size_;
    s.lineSpacing = line_spacing_;
    int a = int(alignment_);
    // Splits the anchor into column and row of a 3 by 3 grid, with y counted upwards. Anchor value
    // 5 is column 2, row 1, giving {1, 0.5}.
    s.alignment = {float(a % 3) * 0.5f, 1 - float(a / 3) * 0.5f};
    s.richText = rich_;
    s.horizontalOverflow = h_wrap_;
    s.verticalOverflow = v_wrap_;
    s.color = color();
    // Without an owner there is no rectangle to read, so a 100 by 100 one stands in.
    s.rect = owner() ? rectTransform().rect() : Rect(0, 0, 100, 100);
    return s;
}

// The reference is to a member that the next rebuild fills again, so results should not be held
// across changes to the text.
const TextGenerator &Text::generator() {
    if (!layout_current_ || verticesDirty() || meshStale()) Rebuild();
    return generator_;
}

std::shared_ptr<Texture> Text::mainTexture() const { return font_ ? FontTexture(font_) : nullptr; }

int Text::visibleCharacterCount() { return generator().characterCountVisible(); }

float Text::preferredWidth() const {
    TextSettings s = Settings();
    // Overflow keeps the current rectangle from wrapping the lines, so the width measured is what
    // the text wants, not what it has.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return TextGenerator::PreferredWidth(text_, s);
}

float Text::preferredHeight() const {
    TextSettings s = Settings();
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return TextGenerator::PreferredHeight(text_, s);
}

bool Text::meshStale() const { return layout_epoch_ != Font::glyphLayoutEpoch(); }

void Text::OnPopulateMesh(VertexHelper &vh) { PopulateMeshWith(text_, vh); }

void Text::PopulateMeshWith(const std::string &shown, VertexHelper &vh) {
    // The epoch is noted before layout. If populating moves it on, the mesh counts as stale and is
    // built again, instead of passing as current with outdated glyph positions.
    layout_epoch_ = Font::glyphLayoutEpoch();
    generator_.Populate(shown, Settings());
    layout_current_ = true;
    // Page numbers belong to one build of the mesh; EmitGlyphs fills the list afresh, so it must
    // be emptied first.
    pages_.clear();
    EmitGlyphs(vh);
}

std::shared_ptr<Texture> Text::pageTexture(int page) const {
    if (page == 0) return mainTexture();
    return page > 0 && std::size_t(page) <= pages_.size() ? pages_[std::size_t(page) - 1] : nullptr;
}

// Returns the page for a texture, adding it when new. Entry 0 of pages_ is page 1, because page 0
// is the main texture; pageTexture undoes this shift.
int Text::PageOf(const std::shared_ptr<Texture> &texture) {
    if (!texture || texture == mainTexture()) return 0;
    auto it = std::find(pages_.begin(), pages_.end(), texture);
    if (it == pages_.end()) it = pages_.insert(pages_.end(), texture);
    return int(it - pages_.begin()) + 1;
}

namespace {

/// The font among root and its fallbacks (depth first) at that address.
std::shared_ptr<Font> FindFont(const std::shared_ptr<Font> &root, const Font *wanted, int depth = 0) {
    // The depth limit ends the search when fonts list each other as fallbacks in a circle.
    if (!root || depth > 8) return nullptr;
    if (root.get() == wanted) return root;
    for (const auto &f : root->fallbacks)
        if (auto found = FindFont(f, wanted, depth + 1)) return found;
    return nullptr;
}

}  // namespace

int Text::FontPage(const Font *font) {
    if (!font || font == font_.get()) return 0;
    std::shared_ptr<Font> found = FindFont(font_, font);
    // The raw pointer is matched to a shared one because a page needs the font's texture by shared
    // handle. A font not found in the chain uses page 0.
    return found ? PageOf(FontTexture(found)) : 0;
}

void Text::EmitGlyphs(VertexHelper &vh) {
    const auto &verts = generator_.vertices();
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        UIVertex q[4];
        // The four vertices of a quad belong to one glyph, so the first one's font decides the
        // page for all.
        int page = FontPage(verts[i].font);
        for (int k = 0; k < 4; ++k)
            q[k] = {verts[i + std::size_t(k)].position, verts[i + std::size_t(k)].color,
                    verts[i + std::size_t(k)].uv, page};
        vh.AddQuad(q[0], q[1], q[2], q[3]);
    }
}

// --- font assets and the text-mesh label ---

void FontAsset::SetFallbacks(std::vector<std::shared_ptr<FontAsset>> list) {
    fallbacks_ = std::move(list);
    // The list is kept even without a font, but only reaches a font that is present at this call.
    // The font's own list is replaced, not extended, and every user of that shared font sees the
    // change.
    if (!font) return;
    font->fallbacks.clear();
    // A font never falls back to itself: two assets may share one font file, and the
    // font holding itself would never be freed.
    for (auto &f : fallbacks_)
        if (f && f->font && f->font != font &&
            std::find(font->fallbacks.begin(), font->fallbacks.end(), f->font) == font->fallbacks.end())
            font->fallbacks.push_back(f->font);
}

void TextMeshLabel::fontAsset(std::shared_ptr<FontAsset> value) {
    asset_ = std::move(value);
    font(asset_ ? asset_->font : nullptr);
    // Needed besides the font setter, which returns early when the old and new assets share one
    // font.
    Changed();
}

void TextMeshLabel::outlineWidth(float value) {
    // Outline and gradient change only the colours and quads emitted, not the text's measurements,
    // so the layout is not marked dirty.
    outline_width_ = value;
    SetVerticesDirty();
}

void TextMeshLabel::outlineColor(Color value) {
    outline_color_ = value;
    SetVerticesDirty();
}

void TextMeshLabel::enableVertexGradient(bool on) {
    gradient_on_ = on;
    SetVerticesDirty();
}

void TextMeshLabel::colorGradient(Color topLeft, Color topRight, Color bottomRight, Color bottomLeft) {
    gradient_[0] = topLeft;
    gradient_[1] = topRight;
    gradient_[2] = bottomRight;
    gradient_[3] = bottomLeft;
    SetVerticesDirty();
}

void TextMeshLabel::EmitGlyphs(VertexHelper &vh) {
    const auto &verts = generator_.vertices();
    // The outline is four offset copies in the outline colour, behind the glyphs.
    if (outline_width_ > 0) {
        const float w = outline_width_;
        const Vec2 offsets[] = {{w, w}, {w, -w}, {-w, w}, {-w, -w}};
        for (Vec2 o : offsets)
            for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
                UIVertex q[4];
                int page = FontPage(verts[i].font);
                for (int k = 0; k < 4; ++k) {
                    const auto &v = verts[i + std::size_t(k)];
                    q[k] = {v.position + Vec3(o.x, o.y, 0), outline_color_, v.uv, page};
                }
                vh.AddQuad(q[0], q[1], q[2], q[3]);
            }
    }
    const auto &sprites = generator_.sprites();
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        UIVertex q[4];
        int page = FontPage(verts[i].font);
        for (int k = 0; k < 4; ++k) {
            const auto &v = verts[i + std::size_t(k)];
            Color c = v.color;
            // Corners are stored in the quad's vertex order, top left then clockwise, so index k
            // serves both. The gradient multiplies the vertex colour, and rich text colours still
            // show through.
            if (gradient_on_) c = c * gradient_[k];
            q[k] = {v.position, c, v.uv, page};
        }
        // Inline sprites take their uvs and texture from the sprite sheet.
        for (const TextSprite &s : sprites) {
            // A sprite takes over the quad that starts at its first vertex; the position and
            // colour worked out above stay.
            if (std::size_t(s.firstVertex) != i) continue;
            std::shared_ptr<Sprite> sprite = spriteAsset ? spriteAsset->GetSprite(s.name) : nullptr;
            Vec4 uv = sprite ? SpriteOuterUV(*sprite) : Vec4(0, 0, 1, 1);
            // uv holds the low corner in x, y and the high corner in z, w, so the top left vertex
            // takes low x and high y.
            q[0].uv0 = {uv.x, uv.w};
            q[1].uv0 = {uv.z, uv.w};
            q[2].uv0 = {uv.z, uv.y};
            q[3].uv0 = {uv.x, uv.y};
            int sprite_page = sprite ? PageOf(sprite->texture()) : 0;
            for (UIVertex &v : q) v.texturePage = sprite_page;
        }
        vh.AddQuad(q[0], q[1], q[2], q[3]);
    }
}

int TextMeshLabel::FindIntersectingLink(Vec2 screen, const UICamera *camera) {
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screen, camera, local))
        return -1;
    const auto &links = generator().links();
    // A link broken over several lines has several boxes, and a hit in one of them is enough.
    // Where boxes of different links overlap, the lower index wins.
    for (std::size_t i = 0; i < links.size(); ++i)
        for (const Rect &box : links[i].boxes)
            if (box.Contains(local)) return int(i);
    return -1;
}

std::string TextMeshLabel::linkId(int index) {
    const auto &links = generator().links();
    // An index out of range, such as the -1 of a missed hit test, gives an empty string. The sign
    // is tested before the cast to an unsigned type.
    return index >= 0 && std::size_t(index) < links.size() ? links[std::size_t(index)].id : std::string();
}

std::string TextMeshLabel::linkText(int index) {
    const auto &links = generator().links();
    return index >= 0 && std::size_t(index) < links.size() ? links[std::size_t(index)].text : std::string();
}

}  // namespace eng
