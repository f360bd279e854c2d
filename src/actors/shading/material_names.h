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

/// The render queue of a head material by its name: `head` for "Hero_Head..." materials,
/// `mask` for "Hero_Mask..." ones and `other` for the rest.
inline int HeadMaterialQueue(const std::string &materialName, int head, int mask, int other) {
    if (StartsWithNoCase(materialName, "Hero_Head")) return head;
    if (StartsWithNoCase(materialName, "Hero_Mask")) return mask;
    return other;
}

}  // namespace shading
