#pragma once
/// UTF-8 and UTF-16 conversion for the few places that count UTF-16 units (display
/// lengths, the word filter). A lone surrogate survives the round trip: it is written as
/// its three-byte form rather than dropped.

#include <string>
#include <string_view>

namespace CommonUtility {

std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);

}  // namespace CommonUtility
