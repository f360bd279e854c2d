/*
 * Splits small lists such as "1:10|2:5" into vectors and maps, and sets up a tree of working
 * folders. Bad input is treated in two ways: strict readers throw eng::Error through FormatError,
 * while lenient ones skip the item or put a default in its place. The Parse list readers mix both,
 * since Pairs throws for an item without a value but an unreadable number becomes 0. PathExt keeps
 * its folders in static strings, which stay empty until SetPath fills them.
 */
#include "core/text/parse.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/error.h"
#include "engine/io/confinement.h"

namespace CommonUtility {

namespace {

// It does not return, so StrictInt can read its optional right after the check.
[[noreturn]] void FormatError(std::string_view what, std::string_view text) {
    throw eng::Error(fmt::format("format error: {} in \"{}\"", what, text));
}

// The item is what gets parsed; whole is there only so that the error can quote the full list
// around it.
int StrictInt(std::string_view item, std::string_view whole) {
    auto value = ReadIntText(item);
    if (!value) FormatError(fmt::format("\"{}\" is not an integer", item), whole);
    return *value;
}

}  // namespace

// ---- Parse ----

std::vector<std::pair<std::string, std::string>> Parse::Pairs(std::string_view value) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string &item : SplitText(value, "|", false)) {
        auto parts = SplitText(item, ":", false);
        // Parts after the second are ignored: "1:2:3" gives the pair "1" and "2".
        if (parts.size() < 2) FormatError(fmt::format("item \"{}\" has no value", item), value);
        pairs.emplace_back(parts[0], parts[1]);
    }
    return pairs;
}

// The vector keeps the order and repeated keys: "1:2|1:3" gives (1, 2) and (1, 3). Numbers go
// through ToInt, so "x:5" gives (0, 5).
std::vector<std::pair<int, int>> Parse::ParseInt_Int(std::string_view value) {
    std::vector<std::pair<int, int>> out;
    for (auto &[k, v] : Pairs(value)) out.emplace_back(ToInt(k), ToInt(v));
    return out;
}

std::vector<std::pair<int, float>> Parse::ParseInt_Float(std::string_view value) {
    std::vector<std::pair<int, float>> out;
    for (auto &[k, v] : Pairs(value)) out.emplace_back(ToInt(k), ToFloat(v));
    return out;
}

// Blanks around the key are ignored by the number reader, but the value keeps its own.
std::vector<std::pair<int, std::string>> Parse::ParseInt_String(std::string_view value) {
    std::vector<std::pair<int, std::string>> out;
    for (auto &[k, v] : Pairs(value)) out.emplace_back(ToInt(k), v);
    return out;
}

std::vector<std::pair<std::string, int>> Parse::ParseString_Int(std::string_view value) {
    std::vector<std::pair<std::string, int>> out;
    for (auto &[k, v] : Pairs(value)) out.emplace_back(k, ToInt(v));
    return out;
}

std::vector<std::pair<std::string, float>> Parse::ParseString_Float(std::string_view value) {
    std::vector<std::pair<std::string, float>> out;
    for (auto &[k, v] : Pairs(value)) out.emplace_back(k, ToFloat(v));
    return out;
}

std::vector<std::array<int, 2>> Parse::Parse_Arr_Int(std::string_view value) {
    std::vector<std::array<int, 2>> out;
    for (auto &[k, v] : Pairs(value)) out.push_back({ToInt(k), ToInt(v)});
    return out;
}

std::vector<std::array<std::string, 2>> Parse::Parse_Arr_String(std::string_view value) {
    std::vector<std::array<std::string, 2>> out;
    for (auto &[k, v] : Pairs(value)) out.push_back({k, v});
    return out;
}

// Unreadable and out-of-range texts both give 0. A caller that must tell them from a written 0
// needs ReadIntText.
int Parse::ToInt(std::string_view value) { return ReadIntText(value).value_or(0); }
// Reads a single digit: '7' gives 7, and a character that is no digit gives 0 rather than its
// code.
int Parse::ToInt(char value) { return value >= '0' && value <= '9' ? value - '0' : 0; }
float Parse::ToFloat(std::string_view value) { return ReadFloatText(value).value_or(0.0f); }
bool Parse::ToBool(std::string_view value) { return ReadBoolText(value).value_or(false); }

// The first text goes between entries, the second between key and value: 1 to 2 and 3 to 4 with
// "|" and ":" give "1:2|3:4". Entries follow the map's iteration order, and an empty map gives "".
std::string Parse::ToString(const eng::OrderedMap<int, int> &dic, std::string_view first,
                            std::string_view second) {
    std::string out;
    bool any = false;
    for (const auto &[key, value] : dic) {
        if (any) out += first;
        out += fmt::format("{}{}{}", key, second, value);
        any = true;
    }
    return out;
}

// ---- StringSplit ----

const std::vector<std::string> StringSplit::itemChar = {"|"};
const std::vector<std::string> StringSplit::splitChar = {":"};

std::vector<std::string> StringSplit::GetArray(std::string_view separator, std::string_view inputString) {
    // Returning before the split means an empty input gives no items, whatever SplitText makes of
    // an empty text.
    if (inputString.empty()) return {};
    return SplitText(inputString, separator, false);
}

std::vector<std::string> StringSplit::GetArrayContainNune(std::string_view separator,
                                                          std::string_view inputString) {
    if (inputString.empty()) return {};
    return SplitText(inputString, separator, true);
}

std::vector<int> StringSplit::GetInts(std::string_view resourceString) { return ToList(resourceString, '|'); }

// Strict: one item that is not a 32-bit integer throws, and the items read before it are lost with
// the list.
std::vector<int> StringSplit::ToList(std::string_view resourceString, char split) {
    std::vector<int> out;
    if (resourceString.empty()) return out;
    // A single char has no terminating zero, so the view is built with an explicit length of 1.
    for (const std::string &item : SplitText(resourceString, std::string_view(&split, 1), false))
        out.push_back(StrictInt(item, resourceString));
    return out;
}

// Lenient counterpart of ToList: "1,x,3" split at ',' gives 1 and 3. Skipped items leave no gap,
// so a result's index need not be its position in the text.
std::vector<int> StringSplit::SplitString(std::string_view str, char separator) {
    std::vector<int> out;
    if (str.empty()) return out;
    for (const std::string &item : SplitText(str, std::string_view(&separator, 1), true))
        if (auto value = ReadIntText(item)) out.push_back(*value);
    return out;
}

eng::OrderedMap<int, int> StringSplit::SplitString(std::string_view str) {
    eng::OrderedMap<int, int> out;
    if (str.empty()) return out;
    for (const std::string &item : SplitText(str, "|", true)) {
        auto parts = SplitText(item, ":", true);
        // Exactly two parts are required here, so "1:2:3" is skipped, where Pairs and GetKVPairs
        // would take its first two.
        if (parts.size() != 2) continue;
        auto key = ReadIntText(parts[0]);
        auto value = ReadIntText(parts[1]);
        // Both halves must be readable, or the item is left out. A repeated key takes the later
        // value: "1:2|1:5" gives 1 to 5.
        if (key && value) out.insert_or_assign(*key, *value);
    }
    return out;
}

// Follows the same skipping and overwriting rules as the integer map, with the value read as a
// float: "1:0.5|x:2" gives only 1 to 0.5.
eng::OrderedMap<int, float> StringSplit::SplitString2Float(std::string_view str) {
    eng::OrderedMap<int, float> out;
    if (str.empty()) return out;
    for (const std::string &item : SplitText(str, "|", true)) {
        auto parts = SplitText(item, ":", true);
        if (parts.size() != 2) continue;
        auto key = ReadIntText(parts[0]);
        auto value = ReadFloatText(parts[1]);
        if (key && value) out.insert_or_assign(*key, *value);
    }
    return out;
}

// Reads strictly and multiplies each value by num, leaving the keys alone: "1:10|2:5" with num 3
// gives 1 to 30 and 2 to 15. The product is taken unsigned because signed overflow is undefined;
// 2147483647 times 2 gives -2.
eng::OrderedMap<int, int> StringSplit::GetKVPairs(std::string_view resourceStr, int num) {
    eng::OrderedMap<int, int> out;
    if (resourceStr.empty()) return out;
    for (const std::string &item : SplitText(resourceStr, "|", false)) {
        auto parts = SplitText(item, ":", false);
        if (parts.size() < 2) FormatError(fmt::format("item \"{}\" has no value", item), resourceStr);
        int key = StrictInt(parts[0], resourceStr);
        int value = StrictInt(parts[1], resourceStr);
        // Unlike SplitString, a repeated key is an error here, not an overwrite.
        if (out.contains(key)) FormatError(fmt::format("key {} occurs twice", key), resourceStr);
        // Integer multiplication wraps as 32-bit arithmetic does.
        out.emplace(key, int(std::uint32_t(num) * std::uint32_t(value)));
    }
    return out;
}

std::pair<float, float> StringSplit::ParseToFloatPair(std::string_view str) {
    if (str.empty()) return {0.0f, 0.0f};
    auto parts = SplitText(str, ":", true);
    auto read = [](const std::string &part) { return ReadFloatText(part).value_or(0.0f); };
    // A lone number fills the second place, not the first: "0.5" gives (0, 0.5), while "1:2" gives
    // (1, 2). An unreadable part counts as 0.
    if (parts.size() == 1) return {0.0f, read(parts[0])};
    return {read(parts[0]), read(parts[1])};
}

// Keeps only the values and drops the names before ":", so callers have to rely on the order:
// "x:1,y: 2" gives "1" and "2". Either "|" or "," ends an item.
std::vector<std::string> StringSplit::GetArgs(std::string_view argsString) {
    std::vector<std::string> out;
    if (argsString.empty()) return out;
    for (const std::string &item : SplitText(argsString, std::vector<std::string_view>{"|", ","}, false)) {
        auto parts = SplitText(item, ":", false);
        if (parts.size() < 2) FormatError(fmt::format("item \"{}\" has no value", item), argsString);
        // The view trims without copying and points into parts, so the text is copied into out
        // before parts goes away.
        std::string_view value = parts[1];
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        out.emplace_back(value);
    }
    return out;
}

// ---- PathExt ----

std::string PathExt::basePath, PathExt::dataPath, PathExt::clientDataPath, PathExt::sharedDataPath,
    PathExt::toolPath, PathExt::serverPath;

// The order matters: sharedDataPath is built on dataPath, so that must be set first. PathCombine
// also creates missing folders, so this call writes to disk, and a throw midway leaves the paths
// already assigned in place.
void PathExt::SetPath(std::string_view inputPath) {
    basePath = std::string(inputPath);
    dataPath = PathCombine(inputPath, "Data");
    sharedDataPath = PathCombine(dataPath, "Shared");
    clientDataPath = PathCombine(inputPath, "Client");
    toolPath = PathCombine(inputPath, "Tool");
    serverPath = PathCombine(inputPath, "Server");
}

std::string PathExt::PathCombine(std::string_view inputPath, std::string_view folder) {
    // The joined path goes through ConfinePath, with write access requested, before the disk is
    // touched, and its result is what gets created and returned.
    const std::filesystem::path joined =
        eng::ConfinePath((std::filesystem::path(inputPath) / std::filesystem::path(folder)).string(),
                         eng::FileAccess::Write, "CommonUtility.PathExt.PathCombine");
    std::error_code error;
    if (!std::filesystem::exists(joined, error)) {
        // If exists itself fails it returns false, so creation is tried anyway and overwrites
        // error; only that second outcome decides whether to throw.
        std::filesystem::create_directories(joined, error);
        if (error)
            throw eng::Error(fmt::format("cannot create folder {}: {}", joined.string(), error.message()));
    }
    return joined.string();
}

}  // namespace CommonUtility
