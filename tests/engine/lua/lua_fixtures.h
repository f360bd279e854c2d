#pragma once
/// Marked types for the script binding tests, beside the registry's own fixtures.

#include <cstdint>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/reflect/reflect_fixtures.h"

namespace luatest {

/// Unsigned 64-bit values, which scripts see as numbers or boxes.
struct REFLECTED Serial {
    enum class REFLECTED Source { Local, Server };

    std::uint64_t id = 0;
    Source source = Source::Local;
    std::int64_t signed_id = 0;

    std::uint64_t Next() const { return id + 1; }
};

/// A record-valued callback: records go to the script and come back as records.
struct REFLECTED Shifter {
    eng::Callback<fixture::Point(fixture::Point)> shift;

    fixture::Point Shift(fixture::Point p) const { return shift ? shift(p) : p; }
};

}  // namespace luatest
