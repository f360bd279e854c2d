/*
 * Turns numbers and argument lists into text, and text back into numbers, without the locale.
 * FormatText walks the format once, cuts each hole into index, alignment and spec, and sends the
 * argument through FormatArgument; numbers go on to FormatNumber, which picks a letter format or
 * falls back to a digit pattern. The fixed-point forms build on Fixed, which yields digits without
 * a sign, so the callers put the minus back afterwards. Malformed formats leave as eng::Error,
 * while ParseDouble reports failure by an empty optional.
 */
#include "engine/math/text_format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/error.h"

namespace eng {
namespace {

[[noreturn]] void Malformed(std::string_view format, std::string_view why) {
    throw Error(fmt::format("format \"{}\": {}", format, why));
}

// Expects bare digits, with no sign or point. A comma goes in wherever the count of digits still
// to come is a multiple of three, so "1234567" gives "1,234,567".
std::string Group(std::string digits) {
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[std::size_t(i)];
    }
    return out;
}

/// Fixed notation of |value| with exactly decimals digits after the point. Halves round
/// away from zero, as players read prices and percentages: 2.25 shows as 2.3 with one digit.
std::string Fixed(double value, int decimals) {
    // Enough further digits that the first of them decides the rounding.
    constexpr int kGuardDigits = 30;
    // The guard digits show the stored binary value, so 2.25 is a true tie and rounds up, while
    // 2.675 is stored a little lower, prints as 2.67499... and stays 2.67 with two digits.
    std::string text = fmt::format("{:.{}f}", std::fabs(value), decimals + kGuardDigits);
    std::size_t point = text.find('.');
    std::size_t cut = point + 1 + std::size_t(decimals);
    bool up = text[cut] >= '5';
    // With no decimals the point goes too, so callers must expect text without one.
    text.resize(decimals > 0 ? cut : point);
    // Carries leftwards from the last kept digit until one is not a 9. For 9.96 with one digit,
    // "9.9" becomes "0.0" with the carry still set, and the insert below makes it "10.0".
    for (std::size_t i = text.size(); up && i-- > 0;) {
        if (text[i] == '.') continue;
        if (text[i] == '9') {
            text[i] = '0';
        } else {
            ++text[i];
            up = false;
        }
    }
    if (up) text.insert(text.begin(), '1');
    return text;
}

/// Shortest text that reads back as the same number; floats keep their short form.
std::string General(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Whole numbers below 1e15 print through an integer, without exponent or fraction; negative
    // zero comes out as "0".
    if (value == std::floor(value) && std::fabs(value) < 1e15) return fmt::format("{}", std::int64_t(value));
    // A double that began as a float survives the trip through float, so 0.1f prints as "0.1" and
    // not as 0.10000000149011612.
    float narrow = float(value);
    if (double(narrow) == value) return fmt::format("{}", narrow);
    return fmt::format("{}", value);
}

// Reads the number after the letter: "F2" gives 2 and "F" gives otherwise. The -1 for trailing
// text or a number above 99 makes FormatNumber treat the spec as a pattern.
int Precision(std::string_view spec, int otherwise) {
    if (spec.size() <= 1) return otherwise;
    int n = 0;
    auto [end, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), n);
    if (ec != std::errc() || end != spec.data() + spec.size() || n > 99) return -1;
    return n;
}

// The sign is decided on the rounded text, so -0.04 with one decimal shows "0.0" and not "-0.0".
std::string WithSign(double value, std::string body) {
    bool zero = body.find_first_not_of("0.,") == std::string::npos;
    return (value < 0 && !zero) ? "-" + body : body;
}

/// One section of a digit pattern such as "#,##0.00" or "+0.0'x'".
std::string Pattern(double value, std::string_view section) {
    std::string prefix, suffix;
    int int_zeros = 0, frac_zeros = 0, frac_max = 0;
    bool grouping = false, seen_digit = false, after_point = false, percent = false;
    bool in_digits_done = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        // Literals go before the number until the first '0' or '#' has been seen, and after it
        // from then on.
        std::string *literal = seen_digit ? &suffix : &prefix;
        if (c == '\'' || c == '"') {
            std::size_t close = section.find(c, i + 1);
            if (close == std::string_view::npos) close = section.size();
            *literal += std::string(section.substr(i + 1, close - i - 1));
            i = close;
            // A literal behind the digits closes the number: later '0', '#', '.' and ',' are
            // copied as plain text.
            if (seen_digit) in_digits_done = true;
            continue;
        }
        if (c == '\\' && i + 1 < section.size()) {
            *literal += section[++i];
            if (seen_digit) in_digits_done = true;
            continue;
        }
        bool digit_char = (c == '0' || c == '#' || c == '.' || c == ',') && !in_digits_done;
        if (digit_char) {
            if (c == '.') {
                after_point = true;
            } else if (c == ',') {
                if (!after_point) grouping = true;
            } else {
                seen_digit = true;
                if (after_point) {
                    ++frac_max;
                    // Remembers the position of the last '0' after the point. "0.0#" has one
                    // required and two possible decimals, so 1.5 stays "1.5" and 1.25 shows both
                    // digits.
                    if (c == '0') frac_zeros = frac_max;
                } else if (c == '0') {
                    ++int_zeros;
                }
            }
            continue;
        }
        if (c == '%') percent = true;
        if (seen_digit) in_digits_done = true;
        *literal += c;
    }
    // Scaled before rounding, so that the decimals of the pattern count on the percentage: "0.0%"
    // shows 0.256 as "25.6%".
    if (percent) value *= 100;
    std::string fixed = Fixed(value, frac_max);
    std::string int_part = fixed.substr(0, fixed.find('.'));
    std::string frac_part = frac_max > 0 ? fixed.substr(fixed.find('.') + 1) : "";
    while (int(frac_part.size()) > frac_zeros && !frac_part.empty() && frac_part.back() == '0')
        frac_part.pop_back();
    // Without a '0' before the point a lone zero is dropped: "#.##" shows 0.5 as ".5".
    if (int_part == "0" && int_zeros == 0) int_part.clear();
    while (int(int_part.size()) < int_zeros) int_part = "0" + int_part;
    // Grouping follows the padding, so padded zeros are grouped as well: 12 with "0,000" gives
    // "0,012".
    if (grouping) int_part = Group(int_part);
    std::string body = int_part + (frac_part.empty() ? "" : "." + frac_part);
    return prefix + body + suffix;
}

// Splits at semicolons that are neither quoted nor escaped. The result has at least one section,
// and sections may be empty; the views point into spec.
std::vector<std::string_view> Sections(std::string_view spec) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            out.push_back(spec.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(spec.substr(start));
    return out;
}

std::string Custom(double value, std::string_view spec) {
    auto sections = Sections(spec);
    if (sections.size() == 1) {
        std::string text = Pattern(value, sections[0]);
        bool zero = text.find_first_of("123456789") == std::string::npos;
        return (value < 0 && !zero) ? "-" + text : text;
    }
    // With sections, a negative value uses the second one unsigned, zero the third.
    std::string positive = Pattern(value, sections[0]);
    // Zero is judged after rounding, so 0.2 with "+0;-0;0" takes the third section and shows "0".
    bool rounds_to_zero = positive.find_first_of("123456789") == std::string::npos;
    if (rounds_to_zero && sections.size() >= 3) return Pattern(0, sections[2]);
    if (value < 0 && !rounds_to_zero)
        return sections[1].empty() ? "-" + positive : Pattern(value, sections[1]);
    return positive;
}

// Rewrites the exponent with a sign and at least three digits: 1234.5 with two decimals and 'E'
// gives "1.23E+003".
std::string Exponent(double value, int decimals, char e) {
    std::string text = fmt::format("{:.{}e}", value, decimals);
    std::size_t at = text.find('e');
    std::string mantissa = text.substr(0, at);
    int exponent = std::stoi(text.substr(at + 1));
    return fmt::format("{}{}{}{:03d}", mantissa, e, exponent < 0 ? '-' : '+', std::abs(exponent));
}

}  // namespace

std::string FormatNumber(double value, std::string_view spec) {
    if (spec.empty()) return General(value);
    if (!std::isfinite(value)) return General(value);
    char kind = spec[0];
    // A letter counts as a standard kind if it stands alone or is followed by a number. Anything
    // else is a pattern, and so is a single letter the switch does not know.
    bool standard = ((kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z')) &&
                    (spec.size() == 1 || Precision(spec, 0) >= 0);
    if (!standard) return Custom(value, spec);
    switch (kind) {
        case 'F':
        case 'f':
            return WithSign(value, Fixed(value, Precision(spec, 2)));
        case 'N':
        case 'n': {
            std::string fixed = Fixed(value, Precision(spec, 2));
            std::size_t point = fixed.find('.');
            std::string grouped =
                Group(fixed.substr(0, point)) + (point == std::string::npos ? "" : fixed.substr(point));
            return WithSign(value, grouped);
        }
        case 'P':
        case 'p':
            return WithSign(value, Fixed(value * 100, Precision(spec, 2))) + "%";
        case 'D':
        case 'd': {
            if (value != std::floor(value)) throw Error(fmt::format("format \"{}\" needs an integer", spec));
            std::string digits = fmt::format("{}", std::int64_t(std::fabs(value)));
            // Padding comes before the sign, so the width counts digits alone: -5 with "D3" gives
            // "-005".
            int width = Precision(spec, 0);
            while (int(digits.size()) < width) digits = "0" + digits;
            return value < 0 ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            if (value != std::floor(value)) throw Error(fmt::format("format \"{}\" needs an integer", spec));
            // Negative numbers show as 64-bit two's complement: -1 with "X" gives sixteen F
            // digits.
            std::string digits = kind == 'X' ? fmt::format("{:X}", std::uint64_t(std::int64_t(value)))
                                             : fmt::format("{:x}", std::uint64_t(std::int64_t(value)));
            int width = Precision(spec, 0);
            while (int(digits.size()) < width) digits = "0" + digits;
            return digits;
        }
        case 'E':
        case 'e':
            return Exponent(value, Precision(spec, 6), kind);
        case 'G':
        case 'g': {
            int digits = Precision(spec, 0);
            return digits == 0 ? General(value) : fmt::format("{:.{}g}", value, digits);
        }
        default:
            return Custom(value, spec);
    }
}

namespace {

std::string FormatArgument(const Value &value, std::string_view spec) {
    switch (value.kind()) {
        case Value::Kind::Null:
            return "";
        case Value::Kind::Bool:
            return value.AsBool() ? "True" : "False";
        case Value::Kind::Int:
            // Without a spec the integer skips the trip through double, which would lose digits
            // beyond 2^53.
            if (spec.empty()) return fmt::format("{}", value.AsInt());
            return FormatNumber(double(value.AsInt()), spec);
        case Value::Kind::Float:
            return FormatNumber(value.AsFloat(), spec);
        default:
            return value.ToString();
    }
}

}  // namespace

std::string FormatText(std::string_view format, std::span<const Value> args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            Malformed(format, "lone '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The hole ends at the first '}', so a spec cannot contain one, even in quotes.
        std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) Malformed(format, "unclosed '{'");
        std::string_view hole = format.substr(i + 1, close - i - 1);
        i = close;
        std::string_view spec;
        // The colon is split off before the comma is looked for; otherwise the comma of a spec
        // such as "#,##0" would be read as an alignment.
        if (auto colon = hole.find(':'); colon != std::string_view::npos) {
            spec = hole.substr(colon + 1);
            hole = hole.substr(0, colon);
        }
        int width = 0;
        if (auto comma = hole.find(','); comma != std::string_view::npos) {
            std::string_view w = hole.substr(comma + 1);
            while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
            auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), width);
            if (ec != std::errc() || end != w.data() + w.size()) Malformed(format, "bad alignment");
            hole = hole.substr(0, comma);
        }
        while (!hole.empty() && hole.back() == ' ') hole.remove_suffix(1);
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(hole.data(), hole.data() + hole.size(), index);
        if (hole.empty() || ec != std::errc() || end != hole.data() + hole.size())
            Malformed(format, "bad index");
        if (index >= args.size()) Malformed(format, fmt::format("no argument {}", index));
        std::string text = FormatArgument(args[index], spec);
        // A positive width pads on the left and a negative one on the right: 42 in "{0,5}" gets
        // three spaces in front. Longer text is not cut, and lengths are counted in bytes.
        int pad = std::abs(width) - int(text.size());
        if (pad > 0 && width > 0) out.append(std::size_t(pad), ' ');
        out += text;
        if (pad > 0 && width < 0) out.append(std::size_t(pad), ' ');
    }
    return out;
}

namespace {

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Asks for a digit or a point after an optional minus, because from_chars would also accept
    // words such as "inf" and "nan".
    char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace eng
