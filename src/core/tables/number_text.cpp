/*
 * Turns cell text into numbers by two routes: 32-bit integers and the floating kinds go to the
 * CommonUtility readers, whose optional results Take unpacks, while 64-bit integers are trimmed
 * and read here. On both routes the target is written only after full success, and the strict
 * forms turn a false into an exception that quotes the text.
 */
#include "core/tables/number_text.h"

#include <charconv>
#include <string>

#include "core/text/number_text.h"
#include "engine/core/error.h"

namespace DataProperty {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Cuts blanks at both ends and a leading "+"; keeps a leading "-" for from_chars.
std::string_view Core(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars accepts no leading plus, so "+5" has to become "5" first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-1" is no number.
        if (!text.empty() && text.front() == '-') return {};
    }
    return text;
}

template <class T>
bool ParseWhole(std::string_view text, T &value) {
    text = Core(text);
    if (text.empty()) return false;
    T parsed{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Overflow is reported through ec, and the end test refuses trailing characters such as the
    // "x" of "12x". Reading into a separate variable keeps value unchanged in both cases.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// Cells read numbers as number text does everywhere in the client.
template <class T>
bool Take(const std::optional<T> &read, T &value) {
    if (!read) return false;
    value = *read;
    return true;
}

}  // namespace

bool ParseInt32(std::string_view text, std::int32_t &value) {
    return Take(CommonUtility::ReadIntText(text), value);
}
bool ParseInt64(std::string_view text, std::int64_t &value) { return ParseWhole(text, value); }
bool ParseFloat(std::string_view text, float &value) {
    return Take(CommonUtility::ReadFloatText(text), value);
}
bool ParseDouble(std::string_view text, double &value) {
    return Take(CommonUtility::ReadDoubleText(text), value);
}

std::int32_t ParseInt32Strict(std::string_view text) {
    std::int32_t value = 0;
    if (!ParseInt32(text, value)) throw eng::Error("not a 32-bit integer: \"" + std::string(text) + "\"");
    return value;
}

float ParseFloatStrict(std::string_view text) {
    float value = 0;
    if (!ParseFloat(text, value)) throw eng::Error("not a number: \"" + std::string(text) + "\"");
    return value;
}

}  // namespace DataProperty
