#pragma once
/// The splitters of list cells of the tables: items are separated by "||".

#include <string>
#include <vector>

namespace Engine {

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
};

}  // namespace Engine
