/*
 * Cuts a text in one left-to-right scan, copying the pieces between separators.
 */
#include "core/text/split.h"

namespace CommonUtility {

std::vector<std::string> SplitText(std::string_view text, const std::vector<std::string_view> &separators,
                                   bool keep_empty) {
    std::vector<std::string> items;
    std::size_t start = 0;
    std::size_t i = 0;
    auto emit = [&](std::size_t end) {
        if (keep_empty || end > start) items.emplace_back(text.substr(start, end - start));
    };
    while (i < text.size()) {
        std::size_t matched = 0;
        for (std::string_view sep : separators) {
            // The first match in list order wins, so a longer separator must precede its own
            // prefix. An empty one would match everywhere and hide those after it.
            if (!sep.empty() && text.substr(i, sep.size()) == sep) {
                matched = sep.size();
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        emit(i);
        i += matched;
        start = i;
    }
    // The tail counts as an item: with keep_empty, "a|" gives "a" and "".
    emit(text.size());
    return items;
}

}  // namespace CommonUtility
