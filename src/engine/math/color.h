#pragma once
/// Linear RGBA colours with float channels in [0, 1].

#include <string>
#include <string_view>

#include "engine/core/reflect_marks.h"

namespace eng {

struct REFLECTED Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    /// t clamped to [0, 1].
    static Color Lerp(Color a, Color b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }

    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(Color o) const;
};

/// Colours written as text, as in rich-text tags and tables: "#RGB", "#RGBA", "#RRGGBB",
/// "#RRGGBBAA" (hex digits, either case) or a colour name.
class REFLECTED ColorUtility {
public:
    /// Sets color and answers true for a colour text; anything else leaves it as it was.
    HIDDEN static bool TryParseHtmlString(std::string_view text, Color &color);
    /// Upper-case hex digits without "#": six, or eight with alpha.
    static std::string ToHtmlStringRGB(Color color);
    static std::string ToHtmlStringRGBA(Color color);
};

}  // namespace eng
