#pragma once
/// The banned-word filter for texts that players type. The list is loaded once, on the
/// first check, and indexed by first character. Texts are compared in lower case with
/// blanks and "&" removed, one UTF-16 unit at a time; the first listed word that matches
/// at a position wins, and matches never overlap.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect_marks.h"

class REFLECTED CheckWordUtil {
public:
    /// First character to the words that begin with it, in the order of the list.
    HIDDEN static inline std::unordered_map<char16_t, std::vector<std::u16string>> commonBadWords;
    HIDDEN static inline bool loaded = false;
    /// Trimmed from both ends of every listed word.
    static constexpr char16_t wordTrimChar = u'\r';

    static bool CheckWord(std::string_view word);
    /// resultStr: the masked text (normalised), the input unchanged when nothing was
    /// found, or "" for an empty input.
    static bool CheckWordHandle(std::string_view word, std::string &resultStr);
    /// Loads and indexes "Config/ClientCSV/Text/<fileName>.txt"; throws eng::Error when
    /// the list cannot be loaded, and the next check tries again.
    static const std::unordered_map<char16_t, std::vector<std::u16string>> &ParseWordCheck(
        const std::string &fileName);

    /// Lower case by each unit's Unicode mapping, without blanks and "&".
    static std::u16string Normalise(std::string_view text);
    /// Indexes a list text of one word per line.
    static void Index(std::string_view text);

private:
    static void EnsureLoaded();
    /// The length of the first listed word matching at i, or 0.
    static std::size_t MatchAt(const std::u16string &text, std::size_t i);
};
