#pragma once
/// Number texts as table cells and small lists write them, read without the locale:
/// integers are optional blanks, an optional sign, decimal digits and optional blanks,
/// within 32 bits; floats may also have "." as the decimal point, an exponent and ","
/// between digit groups.

#include <optional>
#include <string_view>

namespace CommonUtility {

std::optional<int> ReadIntText(std::string_view text);
std::optional<float> ReadFloatText(std::string_view text);
/// "true" or "false" in any letter case, blanks around it ignored.
std::optional<bool> ReadBoolText(std::string_view text);

}  // namespace CommonUtility
