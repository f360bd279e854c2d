#pragma once
/// Lays out UTF-8 text in a rectangle: colour, bold, link and sprite tags, word wrap (CJK
/// breaks between any two ideographs), line spacing, alignment, truncation of lines that do
/// not fit. It writes exactly four vertices a visible glyph (top-left, top-right,
/// bottom-right, bottom-left) and none for spaces or tags. Both text graphics use it.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace eng {

class Font;
struct UIVertex;

enum class REFLECTED HorizontalWrapMode { Wrap, Overflow };
enum class REFLECTED VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    float lineSpacing = 1;
    /// 0 left, 0.5 centre, 1 right; and 1 top, 0.5 middle, 0 bottom.
    Vec2 alignment{0, 1};
    bool richText = true;
    bool bold = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Color color = Color::white();
    /// The rectangle, in the local space whose origin is the pivot.
    Rect rect{0, 0, 100, 100};
};

/// A run of text inside a link tag, with the boxes of its visible glyphs.
struct TextLink {
    std::string id;
    std::string text;
    std::vector<Rect> boxes;
};

/// A sprite tag's place: a square of the line's height on the baseline.
struct TextSprite {
    std::string name;
    Rect rect;
    int firstVertex = 0;  ///< Its four vertices in the output.
};

struct TextVertexOut {
    Vec3 position;
    Color color;
    Vec2 uv;  ///< In the glyph's font atlas; v counts from the atlas's top row.
    const Font *font = nullptr;
};

class TextGenerator {
public:
    /// Lays the text out; false (with nothing written) when the settings have no font.
    bool Populate(const std::string &utf8, const TextSettings &settings);

    const std::vector<TextVertexOut> &vertices() const { return vertices_; }
    /// Glyphs and sprites written.
    int characterCountVisible() const { return int(vertices_.size() / 4); }
    int lineCount() const { return lines_; }
    const std::vector<TextLink> &links() const { return links_; }
    const std::vector<TextSprite> &sprites() const { return sprites_; }
    /// Widest line without wrapping, and height of all lines as wrapped now.
    float preferredWidth() const { return preferred_width_; }
    float preferredHeight() const { return preferred_height_; }

    /// Width of the text on one line, without wrapping.
    static float PreferredWidth(const std::string &utf8, const TextSettings &settings);
    /// Height of the text wrapped in the settings' width.
    static float PreferredHeight(const std::string &utf8, const TextSettings &settings);

private:
    std::vector<TextVertexOut> vertices_;
    std::vector<TextLink> links_;
    std::vector<TextSprite> sprites_;
    int lines_ = 0;
    float preferred_width_ = 0, preferred_height_ = 0;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string &utf8);
std::string EncodeUtf8(const std::u32string &text);
/// Length in UTF-16 code units.
int Utf16Length(const std::string &utf8);

}  // namespace eng
