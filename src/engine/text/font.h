#pragma once
/// A font face read with FreeType, with glyphs rendered on demand into one grey atlas
/// shared by every size. When the face lacks a character, the fallback fonts are asked in
/// order; the list can change at run time. A file that FreeType cannot read gives an error
/// log that names it and no font.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/bounds.h"

namespace eng {

/// One rendered glyph: metrics in pixels (y up from the baseline) and its place in the
/// atlas of the font that drew it.
struct Glyph {
    float advance = 0;
    float left = 0, top = 0;  ///< Bitmap's top-left from the pen on the baseline.
    int width = 0, height = 0;
    Rect uv;                           ///< Normalised, in the atlas.
    const class Font *font = nullptr;  ///< The font (perhaps a fallback) whose atlas holds it.
};

class REFLECTED Font {
public:
    ~Font();
    /// Reads a font file; a .ttc reads its first face. Nullptr, with an error log, on failure.
    HIDDEN static std::shared_ptr<Font> Load(const std::string &path);
    HIDDEN static std::shared_ptr<Font> FromBytes(std::string name, std::vector<std::uint8_t> bytes);

    const std::string &name() const { return name_; }
    /// Tried in order for characters this face lacks.
    HIDDEN std::vector<std::shared_ptr<Font>> fallbacks;

    bool HasCharacter(char32_t c) const;
    /// The glyph for c at a pixel size, from this font or a fallback; nullptr when none has it.
    HIDDEN const Glyph *GetGlyph(char32_t c, int pixelSize, bool bold);
    /// Line height and ascent at a pixel size.
    float LineHeight(int pixelSize);
    float Ascent(int pixelSize);

    /// The atlas: one byte of coverage a pixel, row 0 at the top.
    HIDDEN const std::vector<std::uint8_t> &atlas() const { return atlas_; }
    int atlasSize() const { return atlas_size_; }
    /// Grows each time glyphs are added, so a texture knows to upload again.
    int atlasVersion() const { return atlas_version_; }
    /// Forgets every glyph rendered so far and empties the atlas back to its first size,
    /// bounding what run-time glyphs hold; glyphs render again when next asked for.
    void ClearDynamicGlyphs();
    /// Counts every atlas growth or clear of any font: glyph positions laid out before a
    /// change are stale, so texts laid out earlier lay out again.
    static int glyphLayoutEpoch() { return glyph_layout_epoch_; }
    /// The atlas's side, in pixels, before any growth.
    static constexpr int kFirstAtlasSize = 256;

private:
    Font() = default;
    const Glyph *Render(char32_t c, int pixelSize, bool bold);
    bool Place(int w, int h, int &x, int &y);
    void Grow();
    void SetSize(int pixelSize) const;

    std::string name_;
    std::vector<std::uint8_t> bytes_;
    void *face_ = nullptr;  ///< FT_Face
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int atlas_size_ = kFirstAtlasSize;
    int atlas_version_ = 0;
    int pen_x_ = 1, pen_y_ = 1, row_height_ = 0;
    static inline int glyph_layout_epoch_ = 0;
};

}  // namespace eng
