/*
 * Turns tagged UTF-8 text into coloured quads, link boxes and sprite places. Populate decodes the
 * text, Parse makes a flat list of styled items, Measure gives each one its glyph and advance, and
 * Wrap cuts the list into ranges of indices. Populate then walks the lines that fit and writes
 * four vertices for each visible item. Measuring must finish before any quad is written: rendering
 * a glyph can grow a font's atlas and rescale its uvs, which are read through the glyph pointers
 * only at the end.
 */
#include "engine/text/text_generator.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/text/font.h"

namespace eng {

namespace {

struct Item {
    char32_t c = 0;
    Color color;
    bool bold = false;
    int link = -1;
    int sprite = -1;  ///< Index into the sprite names.
    const Glyph *glyph = nullptr;
    float advance = 0;
    bool newline = false;
};

// Characters that Wrap may break before and after without a space. The ranges also take in kana,
// Hangul syllables and full-width forms.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Spaces move the pen but get no quad, and they do not count in a line's width when they trail.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

std::optional<Color> ParseColor(const std::u32string &v) {
    Color color;
    if (!ColorUtility::TryParseHtmlString(EncodeUtf8(v), color)) return std::nullopt;
    return color;
}

// Strips one matching pair of quotes. A lone quote or a mismatched pair is returned unchanged.
std::u32string Unquote(std::u32string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Parsed {
    std::vector<Item> items;
    std::vector<std::string> link_ids;
    std::vector<std::string> sprite_names;
};

/// Splits rich text into styled characters. A tag that is not understood stays as text.
Parsed Parse(const std::u32string &text, const TextSettings &s) {
    Parsed out;
    // The bottom entry is the settings' colour and is never popped, so back() is valid even after
    // stray closing tags. The links stack keeps its -1 in the same way.
    std::vector<Color> colors{s.color};
    // A counter rather than a flag, so nested bold tags end only with the outermost close.
    int bold = s.bold ? 1 : 0;
    std::vector<int> links{-1};
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (s.richText && c == '<') {
            std::size_t end = text.find('>', i);
            if (end != std::u32string::npos) {
                std::u32string tag = text.substr(i + 1, end - i - 1);
                bool handled = true;
                if (tag == U"b") {
                    ++bold;
                } else if (tag == U"/b") {
                    bold = std::max(0, bold - 1);
                } else if (tag.rfind(U"color=", 0) == 0) {
                    auto color = ParseColor(Unquote(tag.substr(6)));
                    if (color) {
                        Color base = colors.front();
                        // Alpha is scaled by the settings' alpha, not by the enclosing tag's, so
                        // nested colours do not fade twice: 0.5 inside a base of 0.5 gives 0.25.
                        colors.push_back({color->r, color->g, color->b, color->a * base.a});
                    } else {
                        handled = false;
                    }
                } else if (tag == U"/color") {
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag.rfind(U"link=", 0) == 0) {
                    out.link_ids.push_back(EncodeUtf8(Unquote(tag.substr(5))));
                    links.push_back(int(out.link_ids.size()) - 1);
                } else if (tag == U"/link") {
                    if (links.size() > 1) links.pop_back();
                } else if (tag.rfind(U"sprite name=", 0) == 0 || tag.rfind(U"sprite=", 0) == 0) {
                    std::size_t eq = tag.find('=');
                    out.sprite_names.push_back(EncodeUtf8(Unquote(tag.substr(eq + 1))));
                    Item item;
                    // U+FFFC, the object replacement character, stands for the sprite, and also
                    // appears in the text of a link around it.
                    item.c = 0xFFFC;
                    item.color = colors.back();
                    item.link = links.back();
                    item.sprite = int(out.sprite_names.size()) - 1;
                    out.items.push_back(item);
                } else {
                    handled = false;
                }
                // A handled tag jumps to its '>', which the loop then steps past. Otherwise only
                // the '<' becomes text and scanning goes on right after it, so in "<x<b>" the "<x"
                // is shown and the "<b>" still works.
                if (handled) {
                    i = end;
                    continue;
                }
            }
        }
        Item item;
        item.c = c;
        item.color = colors.back();
        item.bold = bold > 0;
        item.link = links.back();
        item.newline = c == '\n';
        out.items.push_back(item);
    }
    return out;
}

struct Line {
    std::size_t first = 0, last = 0;  ///< Items [first, last).
    float width = 0;
};

// Greedy wrapping that returns to the last break when an item overflows. With advances of 10 and a
// width of 50, "aaa bbb" overflows at the second b; the break after the space is used, giving
// items [0, 4) and [4, 7), each 30 wide. There is always at least one line, even for empty text,
// and a final newline adds an empty one.
std::vector<Line> Wrap(std::vector<Item> &items, float width, bool wrap) {
    std::vector<Line> lines;
    Line line;
    float x = 0;
    std::size_t break_at = SIZE_MAX;  // first item of the next line if we break
    float width_at_break = 0;
    // Ends the line before next_first and resets the pen and the break, since a break from the old
    // line must not be used in the new one.
    auto close = [&](std::size_t next_first) {
        line.last = next_first;
        lines.push_back(line);
        line = Line();
        line.first = next_first;
        x = 0;
        break_at = SIZE_MAX;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item &it = items[i];
        if (it.newline) {
            line.width = x;
            // The newline item stays in the line it ends, so later loops have to skip it.
            close(i + 1);
            continue;
        }
        bool space = IsSpace(it.c);
        if (IsCjk(it.c) && i > line.first) {
            break_at = i;
            width_at_break = x;
        }
        // The small tolerance keeps a line that exactly fits from wrapping through rounding.
        // Requiring i > line.first puts at least one item on each line, so an item wider than the
        // rectangle stands alone and the loop always advances.
        if (wrap && !space && x + it.advance > width + 0.001f && i > line.first) {
            std::size_t next = break_at != SIZE_MAX && break_at > line.first ? break_at : i;
            line.width = next == i ? x : width_at_break;
            close(next);
            // Spaces at the start of a wrapped line take no room.
            while (line.first < items.size() && IsSpace(items[line.first].c) && line.first < i) ++line.first;
            i = line.first;
            if (i >= items.size()) break;
            // Cancels the loop's increment, so the new line's first item is measured again from x
            // = 0.
            --i;
            continue;
        }
        x += it.advance;
        if (space) {
            break_at = i + 1;
            width_at_break = x - it.advance;
        } else if (IsCjk(it.c)) {
            break_at = i + 1;
            width_at_break = x;
        }
        line.width = x;
    }
    line.last = items.size();
    lines.push_back(line);
    // Trailing spaces of a line do not count for alignment.
    for (Line &l : lines) {
        float w = 0, trimmed = 0;
        for (std::size_t k = l.first; k < l.last; ++k) {
            if (items[k].newline) continue;
            w += items[k].advance;
            if (!IsSpace(items[k].c)) trimmed = w;
        }
        l.width = trimmed;
    }
    return lines;
}

// Needs a font, which Populate checks beforehand. A character that no font has keeps a null glyph
// and zero advance, so it takes no room and draws nothing.
void Measure(Parsed &parsed, const TextSettings &s) {
    for (Item &it : parsed.items) {
        if (it.newline) continue;
        if (it.sprite >= 0) {
            it.advance = s.font->LineHeight(s.fontSize);
            continue;
        }
        it.glyph = s.font->GetGlyph(it.c, s.fontSize, it.bold);
        it.advance = it.glyph ? it.glyph->advance : 0;
    }
}

}  // namespace

bool TextGenerator::Populate(const std::string &utf8, const TextSettings &s) {
    vertices_.clear();
    links_.clear();
    sprites_.clear();
    lines_ = 0;
    preferred_width_ = preferred_height_ = 0;
    if (!s.font) return false;
    Parsed parsed = Parse(DecodeUtf8(utf8), s);
    Measure(parsed, s);
    // One entry for each link tag, in order, so that an item's link index can be used directly; a
    // link without shown text keeps an empty entry.
    for (const std::string &id : parsed.link_ids) links_.push_back({id, "", {}});

    // With wrapping off the width is ignored and only newlines split the text.
    std::vector<Line> unwrapped = Wrap(parsed.items, 0, false);
    for (const Line &l : unwrapped) preferred_width_ = std::max(preferred_width_, l.width);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<Line> lines = Wrap(parsed.items, s.rect.width, wrap);

    float line_height = s.font->LineHeight(s.fontSize) * s.lineSpacing;
    float ascent = s.font->Ascent(s.fontSize);
    // Counts all wrapped lines, before truncation lowers the number shown.
    preferred_height_ = line_height * float(lines.size());
    std::size_t shown = lines.size();
    // With a height of 33.6 and lines of 17, 34.1 / 17 gives two lines. The clamp to zero comes
    // before the unsigned conversion because a height can be negative.
    if (s.verticalOverflow == VerticalWrapMode::Truncate && line_height > 0) {
        // Only whole lines that fit; half a pixel of slack for rounding.
        shown =
            std::min(shown, std::size_t(std::max(0.0f, std::floor((s.rect.height + 0.5f) / line_height))));
    }
    lines_ = int(shown);
    float block = line_height * float(shown);
    // Splits the spare height by the alignment. For y from 0 to 100 and a block of 40, 0.5 puts
    // the top at 70. A block taller than the rectangle makes the spare negative, and centred text
    // then sticks out equally at both ends.
    float top = s.rect.yMax() - (s.rect.height - block) * (1 - s.alignment.y);
    for (std::size_t li = 0; li < shown; ++li) {
        const Line &line = lines[li];
        float x = s.rect.xMin() + (s.rect.width - line.width) * s.alignment.x;
        float baseline = top - float(li) * line_height - ascent;
        for (std::size_t k = line.first; k < line.last; ++k) {
            const Item &it = parsed.items[k];
            if (it.newline) continue;
            Rect box;
            bool visible = false;
            if (it.sprite >= 0) {
                // The bottom edge is the bottom of the line's slot, below the baseline: a line
                // height of 20 and an ascent of 15 put it 5 below.
                box = {x, baseline - (line_height - ascent), it.advance, it.advance};
                // Recorded before the vertices are added, so the stored index is that of the first
                // corner.
                sprites_.push_back({parsed.sprite_names[std::size_t(it.sprite)], box, int(vertices_.size())});
                // Here v is 1 at the top, unlike glyph quads, whose v grows downwards from the
                // atlas's top row.
                Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                Vec3 corners[4] = {{box.xMin(), box.yMax(), 0},
                                   {box.xMax(), box.yMax(), 0},
                                   {box.xMax(), box.yMin(), 0},
                                   {box.xMin(), box.yMin(), 0}};
                for (int v = 0; v < 4; ++v) vertices_.push_back({corners[v], it.color, uvs[v], nullptr});
                visible = true;
            } else if (it.glyph && !IsSpace(it.c) && it.glyph->width > 0 && it.glyph->height > 0) {
                const Glyph &g = *it.glyph;
                // Only the drawn edge is rounded; x keeps its fraction, so rounding errors do not
                // add up along the line.
                float x0 = std::round(x + g.left), y1 = baseline + g.top;
                float x1 = x0 + float(g.width), y0 = y1 - float(g.height);
                box = {x0, y0, x1 - x0, y1 - y0};
                const Rect &uv = g.uv;
                vertices_.push_back({{x0, y1, 0}, it.color, {uv.xMin(), uv.yMin()}, g.font});
                vertices_.push_back({{x1, y1, 0}, it.color, {uv.xMax(), uv.yMin()}, g.font});
                vertices_.push_back({{x1, y0, 0}, it.color, {uv.xMax(), uv.yMax()}, g.font});
                vertices_.push_back({{x0, y0, 0}, it.color, {uv.xMin(), uv.yMax()}, g.font});
                visible = true;
            }
            // Newlines and truncated lines never get here, so they are absent from the link's
            // text. Spaces add text but no box.
            if (it.link >= 0) {
                TextLink &link = links_[std::size_t(it.link)];
                link.text += EncodeUtf8(std::u32string(1, it.c));
                if (visible) link.boxes.push_back(box);
            }
            x += it.advance;
        }
    }
    return true;
}

// Runs a full layout in a temporary generator, so it also renders missing glyphs into the atlas.
// Without a font the result is 0.
float TextGenerator::PreferredWidth(const std::string &utf8, const TextSettings &settings) {
    TextGenerator g;
    g.Populate(utf8, settings);
    return g.preferredWidth();
}

float TextGenerator::PreferredHeight(const std::string &utf8, const TextSettings &settings) {
    TextGenerator g;
    g.Populate(utf8, settings);
    return g.preferredHeight();
}

// The lead byte gives the number of continuation bytes, and each adds six bits: E2 82 AC goes 0x2,
// 0x82, 0x20AC.
std::u32string DecodeUtf8(const std::string &utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A stray continuation byte or a sequence cut off by the end of the string. Errors skip
        // one byte only, so decoding resumes at the next one: E2 82 41 gives two U+FFFD and then
        // 'A'.
        if (extra < 0 || i + std::size_t(extra) >= utf8.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((n >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // Surrogate values and values above U+10FFFF are not characters in UTF-8.
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

// Does not check its input: values are expected to be at most U+10FFFF.
std::string EncodeUtf8(const std::u32string &text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Characters above U+FFFF count as two units.
int Utf16Length(const std::string &utf8) { return icu::UnicodeString::fromUTF8(utf8).length(); }

}  // namespace eng
