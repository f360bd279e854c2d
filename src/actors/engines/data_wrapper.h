#pragma once
/// The splitters of list cells of the tables (items are separated by "||"), and the
/// readers of `Animation` and `BattleEffect` rows into their shared records.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DataProperty {
class Data;
}

namespace Engine {

class AnimInfo;
class EffectInfo;

class DataWrapper {
public:
    static inline const std::string separator = "||";

    /// The items, empty ones kept.
    static std::vector<std::string> ParseArray(const std::string &text);
    /// The items; "" gives none.
    static std::vector<std::string> ParseArrayString(const std::string &text);
    /// The items as ints; "" gives none; an item that is not an int throws eng::Error.
    static std::vector<int> ParseArrayInt(const std::string &text);
    /// The items as floats; "" gives none; an item that is not a number throws eng::Error.
    static std::vector<float> ParseArrayFloat(const std::string &text);
    /// The items as ints; an item that is not an int is logged and reads 0 ("" is one such item).
    static std::vector<int> ParseIntArray(const std::string &text);
    /// The text split on one character, empty items dropped.
    static std::vector<std::string> GetSplitString(const std::string &text, char ch);

    /// Builds the `Animation` name index (the table named by index).
    static void InitAnimation(const std::string &index);
    /// Row id of the table named by index, parsed and cached in cache; none (logged)
    /// without the row.
    static std::shared_ptr<AnimInfo> LoadAnimData(std::map<std::int32_t, std::shared_ptr<AnimInfo>> &cache,
                                                  const std::string &index, std::int32_t id);
    static std::shared_ptr<AnimInfo> ParseAnimData(const DataProperty::Data &row);
    /// A `BattleEffect` row by id or by name, parsed and cached; none (logged) without it.
    static std::shared_ptr<EffectInfo> LoadEffectData(std::int32_t id);
    static std::shared_ptr<EffectInfo> LoadEffectData(const std::string &name);
    static std::shared_ptr<EffectInfo> ParseBattleEffect(const DataProperty::Data &row);
};

}  // namespace Engine
