#pragma once
/// The compact list syntax of table cells: items separated by "|", a key and a value
/// inside an item separated by ":". Each reader has its own rule for empty items and
/// bad numbers; the strict ones throw eng::Error and return nothing partial.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace CommonUtility {

class Parse {
public:
    static std::vector<std::pair<int, int>> ParseInt_Int(std::string_view value);
    static std::vector<std::pair<int, float>> ParseInt_Float(std::string_view value);
    static std::vector<std::pair<int, std::string>> ParseInt_String(std::string_view value);
    static std::vector<std::pair<std::string, int>> ParseString_Int(std::string_view value);
    static std::vector<std::pair<std::string, float>> ParseString_Float(std::string_view value);
    static std::vector<std::array<int, 2>> Parse_Arr_Int(std::string_view value);
    static std::vector<std::array<std::string, 2>> Parse_Arr_String(std::string_view value);

    /// 0 for a text that is not a 32-bit integer.
    static int ToInt(std::string_view value);
    /// The digit's value for 0-9, else 0.
    static int ToInt(char value);
    static float ToFloat(std::string_view value);
    static bool ToBool(std::string_view value);
    /// Entries as key, `second`, value, joined with `first`: {1: 2, 3: 4} gives 1:2|3:4.
    static std::string ToString(const eng::OrderedMap<int, int> &dic, std::string_view first,
                                std::string_view second);

private:
    /// The first two parts of each item; throws when an item has no second part.
    static std::vector<std::pair<std::string, std::string>> Pairs(std::string_view value);
};

class StringSplit {
public:
    static const std::vector<std::string> itemChar;   ///< { "|" }
    static const std::vector<std::string> splitChar;  ///< { ":" }

    static std::vector<std::string> GetArray(std::string_view separator, std::string_view inputString);
    static std::vector<std::string> GetArrayContainNune(std::string_view separator,
                                                        std::string_view inputString);
    /// Throws when an item is not an integer.
    static std::vector<int> GetInts(std::string_view resourceString);
    static std::vector<int> ToList(std::string_view resourceString, char split);
    /// Items that read as integers; the others are skipped.
    static std::vector<int> SplitString(std::string_view str, char separator);
    static eng::OrderedMap<int, int> SplitString(std::string_view str);
    static eng::OrderedMap<int, float> SplitString2Float(std::string_view str);
    /// Values multiplied by num; throws on a bad number, a missing value or a repeated key.
    static eng::OrderedMap<int, int> GetKVPairs(std::string_view resourceStr, int num);
    static std::pair<float, float> ParseToFloatPair(std::string_view str);
    /// The value parts of "key:value" items split at "|" or ","; throws on an item without one.
    static std::vector<std::string> GetArgs(std::string_view argsString);
};

/// Two 32-bit halves of a 64-bit identifier.
class ExtendClass {
public:
    static std::uint32_t GetHigh(std::uint64_t num) { return std::uint32_t(num >> 32); }
    static std::uint32_t GetLow(std::uint64_t num) { return std::uint32_t(num & 0xffffffffu); }
    static std::uint64_t GetUInt64(std::uint32_t high, std::uint32_t low) {
        return (std::uint64_t(high) << 32) | low;
    }
};

/// A folder tree under one root: Data, Data/Shared, Client, Tool and Server. Every
/// lookup creates the folder it names.
class PathExt {
public:
    static std::string basePath, dataPath, clientDataPath, sharedDataPath, toolPath, serverPath;

    static void SetPath(std::string_view inputPath);
    /// Joins and creates the folder (and its parents); a rooted folder replaces inputPath.
    /// Throws eng::Error when the folder cannot be made.
    static std::string PathCombine(std::string_view inputPath, std::string_view folder);
    static std::string FullPathFromRoot(std::string_view subDir) { return PathCombine(basePath, subDir); }
    static std::string FullPathFromClientData(std::string_view subDir) {
        return PathCombine(clientDataPath, subDir);
    }
    static std::string FullPathFromSharedData(std::string_view subDir) {
        return PathCombine(sharedDataPath, subDir);
    }
    static std::string FullPathFromServerData(std::string_view subDir) {
        return PathCombine(dataPath, subDir);
    }
    static std::string FullPathFromTool(std::string_view subDir) { return PathCombine(toolPath, subDir); }
    static std::string FullPathFromServer(std::string_view subDir) { return PathCombine(serverPath, subDir); }
};

}  // namespace CommonUtility
