#pragma once
/// Pinyin initials of Chinese text, by the Chinese pinyin collation order: a name in
/// Chinese characters becomes one capital letter a character; other characters stay.

#include <optional>
#include <string>

#include "engine/core/reflect_marks.h"

class REFLECTED StringCompare {
public:
    /// Every character replaced by its initial; none for an empty text.
    static std::optional<std::string> UtilIndexCode(const std::string &text);
    /// The initial of the text's first character: characters below 256 and those outside
    /// the table come back unchanged.
    static std::string GetOneIndex(const std::string &text);
};
