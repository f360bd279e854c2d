#include "core/text/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace CommonUtility {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> ReadIntText(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return int(value);
}

std::optional<std::int64_t> ReadInt64Text(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> ReadFloatText(std::string_view text) {
    text = Trim(text);
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    bool digits = false;
    // Integer part: digits with "," between groups.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits))) {
        if (text[i] != ',') {
            plain += text[i];
            digits = true;
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        plain += text[i++];
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        bool exponent = false;
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            exponent = true;
        }
        if (!exponent) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    std::size_t start = (plain[0] == '+') ? 1 : 0;
    float value = 0;
    auto [end, error] = std::from_chars(plain.data() + start, plain.data() + plain.size(), value);
    if (end != plain.data() + plain.size()) return std::nullopt;
    // Out-of-range texts read as infinity, as a float parser of the platform does.
    if (error == std::errc::result_out_of_range) {
        bool negative = plain[0] == '-';
        bool tiny = plain.find_first_of("123456789") == std::string::npos ||
                    plain.find("e-") != std::string::npos || plain.find("E-") != std::string::npos;
        if (tiny) return negative ? -0.0f : 0.0f;
        return negative ? -INFINITY : INFINITY;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::string ValueText(const eng::Value &param) {
    switch (param.kind()) {
        case eng::Value::Kind::Text:
            return param.AsText();
        case eng::Value::Kind::Null:
            return "";
        case eng::Value::Kind::Float: {
            // Script numbers arrive as doubles; a whole one stands for its integer.
            double number = param.AsFloat();
            if (std::nearbyint(number) == number && std::fabs(number) < 9.2e18)
                return std::to_string(param.AsInt());
            return param.ToString();
        }
        default:
            return param.ToString();
    }
}

std::optional<bool> ReadBoolText(std::string_view text) {
    text = Trim(text);
    auto equals = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equals("true")) return true;
    if (equals("false")) return false;
    return std::nullopt;
}

}  // namespace CommonUtility
