#pragma once
/// One row of a character's animation table.

#include <cstdint>

namespace Engine {

class AnimInfo {
public:
    /// 0 when the name has no row.
    std::int32_t ID = 0;
};

}  // namespace Engine
