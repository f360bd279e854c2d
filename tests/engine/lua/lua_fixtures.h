#pragma once
/// Marked types for the script binding tests, beside the registry's own fixtures.

#include <cstdint>

#include "engine/core/reflect_marks.h"

namespace luatest {

/// Unsigned 64-bit values, which scripts see as numbers or boxes.
struct REFLECTED Serial {
    std::uint64_t id = 0;
    std::int64_t signed_id = 0;

    std::uint64_t Next() const { return id + 1; }
};

}  // namespace luatest
