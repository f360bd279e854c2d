/*
 * Finds and masks listed words in a text, using a word index held in static members. A check makes
 * sure the list is in memory, normalises the input, then walks it and asks MatchAt at each
 * position. CheckWord stops at the first hit, while CheckWordHandle goes on and writes stars over
 * each one. List words and inputs pass through the same lower-casing, without which the exact
 * comparison would miss.
 */
#include "core/text/check_word_util.h"

#include <unicode/uchar.h>

#include "core/ports.h"
#include "core/text/split.h"
#include "core/text/utf16.h"
#include "engine/core/error.h"

namespace {

char16_t Lower(char16_t unit) {
    // A surrogate is half of a character and has no case mapping of its own, so it passes
    // unchanged. A mapping that does not fit one unit is dropped as well, which keeps the text's
    // length.
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    UChar32 lower = u_tolower(UChar32(unit));
    return lower <= 0xFFFF ? char16_t(lower) : unit;
}

std::u16string LowerText(std::u16string text) {
    for (char16_t &unit : text) unit = Lower(unit);
    return text;
}

}  // namespace

std::u16string CheckWordUtil::Normalise(std::string_view text) {
    std::u16string out;
    for (char16_t unit : LowerText(CommonUtility::ToUtf16(text)))
        if (unit != u' ' && unit != u'&') out.push_back(unit);
    return out;
}

void CheckWordUtil::Index(std::string_view text) {
    // Clearing first makes a second load replace the list instead of adding to it.
    commonBadWords.clear();
    for (const std::string &piece : CommonUtility::SplitText(text, "\n", true)) {
        if (piece.empty()) continue;
        std::u16string word = LowerText(CommonUtility::ToUtf16(piece));
        char16_t key = word[0];
        while (!word.empty() && word.front() == wordTrimChar) word.erase(word.begin());
        while (!word.empty() && word.back() == wordTrimChar) word.pop_back();
        if (word.empty()) continue;
        commonBadWords[key].push_back(word);
    }
    loaded = true;
}

const std::unordered_map<char16_t, std::vector<std::u16string>> &CheckWordUtil::ParseWordCheck(
    const std::string &fileName) {
    auto &resources = CorePorts::Installed().resources;
    std::string path = "Config/ClientCSV/Text/" + fileName;
    auto bytes = resources ? resources->LoadTextAssetBytes(path, ".txt") : std::nullopt;
    // Thrown before Index runs, so a failed load leaves the earlier index and the loaded flag as
    // they were.
    if (!bytes) throw eng::Error("CheckWordUtil: cannot load the word list " + path);
    Index(resources->LoadByteData(*bytes));
    return commonBadWords;
}

void CheckWordUtil::EnsureLoaded() {
    if (!loaded) ParseWordCheck("WordCheck");
}

std::size_t CheckWordUtil::MatchAt(const std::u16string &text, std::size_t i) {
    auto words = commonBadWords.find(text[i]);
    if (words == commonBadWords.end()) return 0;
    // With "ab" listed before "abc", the text "abc" matches only 2 units.
    for (const std::u16string &word : words->second)
        if (text.size() - i >= word.size() && text.compare(i, word.size(), word) == 0) return word.size();
    return 0;
}

bool CheckWordUtil::CheckWord(std::string_view word) {
    if (word.empty()) return false;
    EnsureLoaded();
    std::u16string text = Normalise(word);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (MatchAt(text, i) > 0) return true;
    return false;
}

bool CheckWordUtil::CheckWordHandle(std::string_view word, std::string &resultStr) {
    if (word.empty()) {
        resultStr = "";
        return false;
    }
    EnsureLoaded();
    std::u16string text = Normalise(word);
    std::u16string out;
    bool found = false;
    // With "bad" listed, "So Bad!" becomes "sobad!", matches 3 units at index 2, resumes at index
    // 5 and comes out as "so***!".
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = MatchAt(text, i);
        if (length == 0) {
            out.push_back(text[i++]);
            continue;
        }
        out.append(length, u'*');
        found = true;
        i += length;
    }
    resultStr = found ? CommonUtility::FromUtf16(out) : std::string(word);
    return found;
}
