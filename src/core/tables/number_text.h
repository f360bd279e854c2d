#pragma once
/// Reads the numbers of table cells: decimal, "." as the decimal point whatever the
/// locale, blanks around the number and a leading sign accepted; the 32-bit integers and
/// the floating kinds read as number text does everywhere in the client (floats also take
/// "," between digit groups and an exponent). Each returns false and leaves the target
/// alone when the whole text is not one number of that type.

#include <cstdint>
#include <string_view>

namespace DataProperty {

bool ParseInt32(std::string_view text, std::int32_t &value);
bool ParseInt64(std::string_view text, std::int64_t &value);
bool ParseFloat(std::string_view text, float &value);
bool ParseDouble(std::string_view text, double &value);

/// The 32-bit integer of the text; throws eng::Error when the text is not one.
std::int32_t ParseInt32Strict(std::string_view text);
/// The float of the text; throws eng::Error when the text is not one.
float ParseFloatStrict(std::string_view text);

}  // namespace DataProperty
