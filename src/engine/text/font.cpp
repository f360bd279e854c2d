/*
 * Turns characters into grey bitmaps packed into one atlas for each font. GetGlyph answers from
 * the cache, renders from this face, or passes the character to a fallback, which keeps the result
 * in its own atlas. Render rasterises through FreeType and asks Place for a spot, and Place calls
 * Grow when the rows run out. The face holds a single current size, so code that reads metrics or
 * loads a glyph sets the size first. Grow and ClearDynamicGlyphs raise the epoch shared by all
 * fonts, because uvs copied earlier no longer match.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace eng {

namespace {

// The static is initialised once, so a failed start is logged once and leaves a null library that
// FromBytes checks for.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) LogError("fonts: FreeType did not start");
        return lib;
    }();
    return library;
}

// Gives each part its own bits: c from bit 24 up, size in bits 1 to 23, bold in bit 0. U+0041 at
// size 16 in bold gives 0x41000021.
std::uint64_t GlyphKey(char32_t c, int size, bool bold) {
    return (std::uint64_t(c) << 24) | (std::uint64_t(size & 0x7fffff) << 1) | (bold ? 1u : 0u);
}

constexpr int kMaxAtlas = 4096;
constexpr int kPadding = 1;

}  // namespace

Font::~Font() {
    // Closed here because bytes_, which the face reads from, is destroyed after this body.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::shared_ptr<Font> Font::Load(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("font " + path + ": cannot be opened");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(path, std::move(bytes));
}

std::shared_ptr<Font> Font::FromBytes(std::string name, std::vector<std::uint8_t> bytes) {
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    // FreeType reads the face from this buffer without copying it, so bytes_ must not change while
    // face_ is open.
    font->bytes_ = std::move(bytes);
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || font->bytes_.empty() ||
        FT_New_Memory_Face(lib, font->bytes_.data(), FT_Long(font->bytes_.size()), 0, &face) != 0) {
        LogError("font " + font->name_ + ": not a readable font file");
        return nullptr;
    }
    font->face_ = face;
    font->atlas_.assign(std::size_t(font->atlas_size_) * std::size_t(font->atlas_size_), 0);
    return font;
}

bool Font::HasCharacter(char32_t c) const { return FT_Get_Char_Index(static_cast<FT_Face>(face_), c) != 0; }

void Font::SetSize(int pixelSize) const {
    FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, FT_UInt(pixelSize));
}

float Font::LineHeight(int pixelSize) {
    SetSize(pixelSize);
    // FreeType metrics are in 1/64 pixel: 1216 becomes 19.
    return float(static_cast<FT_Face>(face_)->size->metrics.height) / 64.0f;
}

float Font::Ascent(int pixelSize) {
    SetSize(pixelSize);
    return float(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.0f;
}

const Glyph *Font::GetGlyph(char32_t c, int pixelSize, bool bold) {
    if (pixelSize <= 0) return nullptr;
    auto it = glyphs_.find(GlyphKey(c, pixelSize, bold));
    if (it != glyphs_.end()) return &it->second;
    if (HasCharacter(c)) return Render(c, pixelSize, bold);
    // The fallback is known to have the character, so it draws it from its own face and its own
    // fallbacks are not searched.
    for (auto &fallback : fallbacks)
        if (fallback && fallback.get() != this && fallback->HasCharacter(c))
            return fallback->GetGlyph(c, pixelSize, bold);
    return nullptr;
}

const Glyph *Font::Render(char32_t c, int pixelSize, bool bold) {
    FT_Face face = static_cast<FT_Face>(face_);
    SetSize(pixelSize);
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) {
        LogError("font " + name_ + ": glyph " + std::to_string(std::uint32_t(c)) + " cannot be loaded");
        return nullptr;
    }
    // Bold is drawn by thickening the outline by a sixteenth of the size.
    FT_Pos strength = bold ? FT_Pos(pixelSize) * 64 / 16 : 0;
    // The strength is in 1/64 pixel: size 32 gives 128, two pixels, which the advance gains as
    // well.
    if (bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&face->glyph->outline, strength);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap &bm = face->glyph->bitmap;
    Glyph g;
    g.advance = float(face->glyph->advance.x + strength) / 64.0f;
    g.left = float(face->glyph->bitmap_left);
    g.top = float(face->glyph->bitmap_top);
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.font = this;
    int x = 0, y = 0;
    if (g.width > 0 && g.height > 0) {
        if (!Place(g.width, g.height, x, y)) {
            LogError("font " + name_ + ": glyph atlas is full");
            return nullptr;
        }
        // Source rows lie pitch bytes apart, which can differ from the width.
        for (int row = 0; row < g.height; ++row)
            std::copy_n(bm.buffer + std::ptrdiff_t(row) * bm.pitch, g.width,
                        atlas_.begin() + std::ptrdiff_t(y + row) * atlas_size_ + x);
        ++atlas_version_;
    }
    // Read after Place, which may have grown the atlas.
    float s = float(atlas_size_);
    g.uv = {float(x) / s, float(y) / s, float(g.width) / s, float(g.height) / s};
    // Later insertions do not move map elements, so the pointer holds until ClearDynamicGlyphs.
    return &(glyphs_[GlyphKey(c, pixelSize, bold)] = g);
}

// Fills rows from left to right. In a 256 atlas with the pen at 250, a width of 10 needs 261, so a
// new row starts below the tallest glyph of the last one. False means the atlas is already at its
// largest size.
bool Font::Place(int w, int h, int &x, int &y) {
    for (;;) {
        if (pen_x_ + w + kPadding > atlas_size_) {
            pen_x_ = kPadding;
            pen_y_ += row_height_ + kPadding;
            row_height_ = 0;
        }
        if (pen_y_ + h + kPadding <= atlas_size_ && w + 2 * kPadding <= atlas_size_) break;
        if (atlas_size_ >= kMaxAtlas) return false;
        Grow();
    }
    x = pen_x_;
    y = pen_y_;
    pen_x_ += w + kPadding;
    row_height_ = std::max(row_height_, h);
    return true;
}

void Font::ClearDynamicGlyphs() {
    glyphs_.clear();
    atlas_size_ = kFirstAtlasSize;
    atlas_.assign(std::size_t(atlas_size_) * std::size_t(atlas_size_), 0);
    pen_x_ = pen_y_ = kPadding;
    row_height_ = 0;
    ++atlas_version_;
    ++glyph_layout_epoch_;
}

// A glyph at pixel 64 goes from u 0.25 to 0.125 when the side goes from 256 to 512.
void Font::Grow() {
    // Doubling keeps pixel positions; the normalised uvs are rescaled.
    int old = atlas_size_;
    int size = old * 2;
    std::vector<std::uint8_t> bigger(std::size_t(size) * std::size_t(size), 0);
    for (int row = 0; row < old; ++row)
        std::copy_n(atlas_.begin() + std::ptrdiff_t(row) * old, old,
                    bigger.begin() + std::ptrdiff_t(row) * size);
    atlas_.swap(bigger);
    atlas_size_ = size;
    for (auto &[key, g] : glyphs_) g.uv = {g.uv.x / 2, g.uv.y / 2, g.uv.width / 2, g.uv.height / 2};
    ++atlas_version_;
    ++glyph_layout_epoch_;
}

}  // namespace eng
