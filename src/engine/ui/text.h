#pragma once
/// Text graphics. The label lays its text out with the text generator in its rectangle and
/// reports its preferred size to layout. The text-mesh label adds links under a screen
/// point, inline sprites from an atlas, an outline, a four-corner vertex gradient and a font
/// asset whose fallback list can change.

#include <memory>
#include <string>

#include "engine/text/text_generator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace eng {

class Font;
class SpriteAtlas;

class REFLECTED Text : public MaskableGraphic, public ILayoutElement {
public:
    const std::string &text() const { return text_; }
    void text(const std::string &value);
    HIDDEN std::shared_ptr<Font> font() const { return font_; }
    HIDDEN void font(std::shared_ptr<Font> value);
    int fontSize() const { return font_size_; }
    void fontSize(int value);
    float lineSpacing() const { return line_spacing_; }
    void lineSpacing(float value);
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor value);
    bool supportRichText() const { return rich_; }
    void supportRichText(bool on);
    HorizontalWrapMode horizontalOverflow() const { return h_wrap_; }
    void horizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return v_wrap_; }
    void verticalOverflow(VerticalWrapMode mode);

    /// Glyphs shown after the last layout.
    int visibleCharacterCount();
    float preferredWidth() const override;
    float preferredHeight() const override;
    HIDDEN const TextGenerator &generator();
    /// The font's atlas texture.
    HIDDEN std::shared_ptr<Texture> mainTexture() const override;
    /// The atlas of a fallback font, or an inline sprite's texture, by page.
    HIDDEN std::shared_ptr<Texture> pageTexture(int page) const override;
    HIDDEN bool meshStale() const override;

protected:
    void OnPopulateMesh(VertexHelper &vh) override;
    /// The text's own mesh pass, laying out another string in place of the text (a
    /// display form of it); the mesh counts as current afterwards.
    void PopulateMeshWith(const std::string &shown, VertexHelper &vh);
    TextSettings Settings() const;
    void Changed();
    /// Writes the generator's glyphs into the mesh; subclasses change the colours.
    virtual void EmitGlyphs(VertexHelper &vh);
    /// The page of a texture, added when new; none is page 0.
    int PageOf(const std::shared_ptr<Texture> &texture);
    /// The page of the atlas of the font (this one or a fallback) that holds a glyph.
    int FontPage(const Font *font);

    TextGenerator generator_;
    bool layout_current_ = false;
    int layout_epoch_ = -1;  ///< The fonts' glyph layout when the mesh was built.

private:
    std::vector<std::shared_ptr<Texture>> pages_;  ///< Beyond page 0, as emitted.
    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 14;
    float line_spacing_ = 1;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool rich_ = true;
    HorizontalWrapMode h_wrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode v_wrap_ = VerticalWrapMode::Truncate;
};

/// A font with a changeable fallback list; glyphs are rendered as they are first needed.
class REFLECTED FontAsset {
public:
    HIDDEN std::shared_ptr<Font> font;
    /// Replaces the fonts asked after this one, in order.
    HIDDEN void SetFallbacks(std::vector<std::shared_ptr<FontAsset>> list);
    HIDDEN const std::vector<std::shared_ptr<FontAsset>> &fallbacks() const { return fallbacks_; }

private:
    std::vector<std::shared_ptr<FontAsset>> fallbacks_;
};

/// The text mesh's alignment names, one for each of the nine anchors, in the same order.
enum class REFLECTED TextAlignmentOptions {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

/// The four corner colours of a glyph.
struct REFLECTED VertexGradient {
    Color topLeft = Color::white();
    Color topRight = Color::white();
    Color bottomLeft = Color::white();
    Color bottomRight = Color::white();
};

/// What the text mesh labels share with the toolkit's text: the alignment by its text mesh name.
class REFLECTED TextMeshBase : public Text {
public:
    TextAlignmentOptions alignmentOptions() const { return TextAlignmentOptions(int(alignment())); }
    void alignmentOptions(TextAlignmentOptions value) { alignment(TextAnchor(int(value))); }
};

class REFLECTED TextMeshLabel : public TextMeshBase {
public:
    HIDDEN std::shared_ptr<FontAsset> fontAsset() const { return asset_; }
    HIDDEN void fontAsset(std::shared_ptr<FontAsset> value);
    /// Inline sprites by name.
    HIDDEN std::shared_ptr<SpriteAtlas> spriteAsset;
    float outlineWidth() const { return outline_width_; }
    void outlineWidth(float value);
    Color outlineColor() const { return outline_color_; }
    void outlineColor(Color value);
    bool enableVertexGradient() const { return gradient_on_; }
    void enableVertexGradient(bool on);
    /// Top-left, top-right, bottom-right, bottom-left.
    HIDDEN void colorGradient(Color topLeft, Color topRight, Color bottomRight, Color bottomLeft);
    VertexGradient colorGradient() const { return {gradient_[0], gradient_[1], gradient_[3], gradient_[2]}; }
    void colorGradient(VertexGradient value) {
        colorGradient(value.topLeft, value.topRight, value.bottomRight, value.bottomLeft);
    }

    /// The index of the link under a screen point, or -1.
    HIDDEN int FindIntersectingLink(Vec2 screen, const UICamera *camera);
    /// The id written in the link tag.
    std::string linkId(int index);
    std::string linkText(int index);

protected:
    void EmitGlyphs(VertexHelper &vh) override;

private:
    std::shared_ptr<FontAsset> asset_;
    float outline_width_ = 0;
    Color outline_color_ = Color::black();
    bool gradient_on_ = false;
    Color gradient_[4] = {Color::white(), Color::white(), Color::white(), Color::white()};
};

}  // namespace eng
