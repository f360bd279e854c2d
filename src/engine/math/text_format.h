#pragma once
/// Composite formatting of texts with numbered holes, locale-free: "{0}", "{1,5}",
/// "{0:F1}", "{0:N0}", "{0:D3}", "{0:P1}", "{0:X}", digit patterns such as "{0:0.00}" and
/// "{0:#,##0}", sign patterns "{0:+0;-0;0}", and "{{" / "}}" for braces. Also the one
/// tolerant number parser of the engine.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace eng {

/// Fills the holes of format with args. A malformed format or a hole past the arguments
/// throws eng::Error naming the format.
std::string FormatText(std::string_view format, std::span<const Value> args);

template <class... Args>
std::string Format(std::string_view format, const Args &...args) {
    const Value values[] = {Value(args)..., Value()};
    return FormatText(format, std::span<const Value>(values, sizeof...(Args)));
}

/// One number as a format string after the colon would show it ("F2", "N0", "0.0").
std::string FormatNumber(double value, std::string_view spec);

/// Tolerant, locale-free parse: surrounding blanks and a leading '+' are allowed, '.' is
/// the decimal point, exponents are read. Anything else gives nothing.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace eng
