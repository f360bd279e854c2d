#pragma once
/// One column of a configuration table: its type name and the position of its cells in
/// the row's list of that kind (text and datetime columns share the text list).

#include <cstdint>
#include <string>

namespace DataProperty {

/// The storage kinds of cells; a column of an unknown type name has none.
enum class CellKind : std::uint8_t { Text, Int, Long, Float, Double, Bool, None };

class KeyData {
public:
    std::uint8_t index = 0;
    std::string valueType;
    CellKind kind = CellKind::None;
};

}  // namespace DataProperty
