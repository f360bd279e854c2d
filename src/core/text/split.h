#pragma once
/// Splitting a text at a separator, keeping or dropping the empty items.

#include <string>
#include <string_view>
#include <vector>

namespace CommonUtility {

/// Splits at every occurrence of any of the separators (each a text of its own).
std::vector<std::string> SplitText(std::string_view text, const std::vector<std::string_view> &separators,
                                   bool keep_empty);
inline std::vector<std::string> SplitText(std::string_view text, std::string_view separator,
                                          bool keep_empty) {
    return SplitText(text, std::vector<std::string_view>{separator}, keep_empty);
}

}  // namespace CommonUtility
