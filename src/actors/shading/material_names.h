#pragma once
/// Material and shader name tests shared by the character material controls and the
/// dissolve effect: material names are matched by prefix, ignoring case.

#include <cctype>
#include <string>

namespace shading {

inline bool StartsWithNoCase(const std::string &text, const std::string &prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace shading
