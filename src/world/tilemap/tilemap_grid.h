#pragma once
/// One cell of the guild collecting map, with the search fields of the link test, and
/// the tile layers by kind.

#include <cstdint>
#include <memory>

#include "engine/core/reflect_marks.h"

namespace Brenic::Tilemap {

/// The tile layers: the ground, the resources and their tags.
enum class REFLECTED TilemapType : std::int32_t { NONE = 0, GROUND = 1, RESOURCES = 2, RESOURCES_TAG = 3 };

class REFLECTED TilemapGrid {
public:
    std::int32_t X = 0;
    std::int32_t Y = 0;
    /// The link test's search fields; each test overwrites them.
    std::shared_ptr<TilemapGrid> parentGrid;
    std::int32_t F = 0;
    std::int32_t G = 0;
    std::int32_t H = 0;

    TilemapGrid() = default;
    TilemapGrid(std::int32_t x, std::int32_t y) : X(x), Y(y) {}

    /// mapId * 1000000 + e(x) * 1000 + e(y), with e(v) = v for v >= 0 and 100 - v below,
    /// wrapping in 32 bits. Coordinates above 100 share ids with negative ones.
    static std::int32_t GetGridId(std::int32_t mapId, std::int32_t x, std::int32_t y);
};

}  // namespace Brenic::Tilemap
