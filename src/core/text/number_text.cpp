/*
 * Reads numbers and booleans from text and turns script values back into text. The readers accept
 * a text as a whole or return nullopt, so a caller can tell a bad cell from a written zero. The
 * numeric ones leave the conversion to std::from_chars and check that it consumed everything.
 * ReadIntText and ReadDecimal, the template behind the float and double readers, first trim blanks
 * and work around the "+" that from_chars refuses.
 */
#include "core/text/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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
    // The parser takes a leading "-" but no "+".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without the digit check, "+-5" would lose its "+" and read as -5.
        if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow, as in "2147483648", sets the error; leftovers, as in "12a", leave end short of the
    // text. Both give nullopt.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Nothing is trimmed or stripped here, so " 5" and "+5" both fail.
std::optional<std::int64_t> ReadInt64Text(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

namespace {

// A float or double of number text: an optional sign, digits with "," between groups, an
// optional "." and fraction, an optional exponent, blanks around it.
template <class T>
std::optional<T> ReadDecimal(std::string_view text) {
    text = Trim(text);
    // Most texts are plain numbers the parser reads whole; words such as "inf" are not.
    if (!text.empty()) {
        std::size_t first = text.front() == '-' ? 1 : 0;
        if (first < text.size() && (IsDigit(text[first]) || text[first] == '.')) {
            T value = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // A partial read, such as the 1 of "1,000", or an out-of-range one falls through to
            // the scan below.
            if (error == std::errc() && end == text.data() + text.size()) return value;
        }
    }
    // The scan only checks the shape and notes what has to be stripped; from_chars still computes
    // the value.
    std::size_t i = 0;
    bool plus = false, groups = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plus = text[i++] == '+';
    bool digits = false;
    // Integer part: digits with "," between groups.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits))) {
        // Group sizes are not checked, so "1,2" reads as 12. A comma before the first digit ends
        // the loop instead, and ",5" is rejected.
        if (text[i] == ',') groups = true;
        digits = digits || text[i] != ',';
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        bool exponent = false;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            exponent = true;
        }
        // An "e" needs digits after it, so "1e" and "1e+" are rejected.
        if (!exponent) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // The parser takes neither a leading "+" nor group separators; only such texts are copied.
    std::string plain;
    std::string_view number = text;
    // "+1,234.5" is copied as "1234.5". The view then points into plain, which has to outlive it.
    if (plus || groups) {
        plain.reserve(text.size());
        for (std::size_t k = plus ? 1 : 0; k < text.size(); ++k)
            if (text[k] != ',') plain += text[k];
        number = plain;
    }
    T value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Tested before the range error, because from_chars moves end past the number even when the
    // value does not fit.
    if (end != number.data() + number.size()) return std::nullopt;
    // Out-of-range texts read as infinity, as a float parser of the platform does.
    if (error == std::errc::result_out_of_range) {
        // A range error leaves value untouched, so the result is chosen from the text: "1e400"
        // gives infinity, "-1e400" negative infinity and "1e-400" zero, which keeps its sign.
        bool negative = number[0] == '-';
        bool tiny = number.find_first_of("123456789") == std::string_view::npos ||
                    number.find("e-") != std::string_view::npos ||
                    number.find("E-") != std::string_view::npos;
        if (tiny) return negative ? T(-0.0) : T(0.0);
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> ReadFloatText(std::string_view text) { return ReadDecimal<float>(text); }

std::optional<double> ReadDoubleText(std::string_view text) { return ReadDecimal<double>(text); }

std::string ValueText(const eng::Value &param) {
    switch (param.kind()) {
        case eng::Value::Kind::Text:
            return param.AsText();
        case eng::Value::Kind::Null:
            return "";
        case eng::Value::Kind::Float: {
            // Script numbers arrive as doubles; a whole one stands for its integer.
            double number = param.AsFloat();
            // The bound lies just below 2^63, so the number fits a signed 64-bit integer. 3.0
            // gives "3", while 2.5, NaN and the infinities go to ToString.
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
    // Only the input is lowered, so word has to be in lower case. The cast matters because tolower
    // is undefined for negative char values other than EOF.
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
