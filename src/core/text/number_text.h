#pragma once
/// Number texts as table cells and small lists write them, read without the locale:
/// integers are optional blanks, an optional sign, decimal digits and optional blanks,
/// within 32 bits; floats may also have "." as the decimal point, an exponent and ","
/// between digit groups.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace CommonUtility {

std::optional<int> ReadIntText(std::string_view text);
std::optional<float> ReadFloatText(std::string_view text);
std::optional<double> ReadDoubleText(std::string_view text);
/// A decimal 64-bit integer with an optional "-" that fills the whole text (guids).
std::optional<std::int64_t> ReadInt64Text(std::string_view text);
/// The text an event's argument stands for: texts as they are, null as empty, numbers in
/// decimal (a whole script number as its integer).
std::string ValueText(const eng::Value &value);
/// "true" or "false" in any letter case, blanks around it ignored.
std::optional<bool> ReadBoolText(std::string_view text);

}  // namespace CommonUtility
