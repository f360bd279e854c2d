/*
 * Blends and compares colours and converts them to and from HTML-style text. Parsing tries the
 * names first and then hex digits, collecting channels in a local array so that the caller's
 * colour is written only after the whole text is accepted. Both writers share one helper that
 * turns channels into bytes.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/math/functions.h"

namespace eng {

Color Color::Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Compares the squared distance over all four channels, so colours less than about 1e-5 apart
// count as equal despite rounding noise.
bool Color::operator==(Color o) const {
    Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Hex(Color color, bool alpha) {
    // The clamp keeps each channel to two hex digits, on which the buffer size depends: eight
    // digits and the terminator fill 9 chars. A channel of 0.5 gives 127.5, rounds to 128 and
    // prints as 80.
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    char text[9];
    if (alpha)
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b),
                      byte(color.a));
    else
        std::snprintf(text, sizeof text, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return text;
}

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color &color) {
    static const struct {
        std::string_view name;
        Color color;
    } named[] = {
        {"red", Color::red()},           {"green", Color::green()}, {"blue", Color::blue()},
        {"white", Color::white()},       {"black", Color::black()}, {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"clear", Color::clear()}};
    // Names match only in lower case, while hex digits may be in either case.
    for (const auto &n : named)
        if (text == n.name) {
            color = n.color;
            return true;
        }
    if (text.empty() || text[0] != '#') return false;
    std::string_view digits = text.substr(1);
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8) return false;
    // Alpha keeps this 1 when the text has three channels only.
    float channels[4] = {1, 1, 1, 1};
    const std::size_t width = shortForm ? 1 : 2;
    for (std::size_t c = 0; c * width < digits.size(); ++c) {
        int hi = HexDigit(digits[c * width]);
        // A short digit is doubled: #F80 reads as #FF8800, so 8 becomes 8 * 16 + 8 = 136.
        int lo = shortForm ? hi : HexDigit(digits[c * width + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = float(hi * 16 + lo) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(Color color) { return Hex(color, false); }
std::string ColorUtility::ToHtmlStringRGBA(Color color) { return Hex(color, true); }

}  // namespace eng
