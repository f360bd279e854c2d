#include "world/tilemap/tilemap_grid.h"

namespace Brenic::Tilemap {

namespace {
constexpr std::uint32_t kMapStep = 1000000;
constexpr std::uint32_t kXStep = 1000;
constexpr std::int32_t kNegativeBase = 100;

std::uint32_t Encode(std::int32_t v) {
    return v >= 0 ? std::uint32_t(v) : std::uint32_t(kNegativeBase) - std::uint32_t(v);
}
}  // namespace

// Unsigned arithmetic wraps as the ids always have; the cast back keeps the bits.
std::int32_t TilemapGrid::GetGridId(std::int32_t mapId, std::int32_t x, std::int32_t y) {
    return std::int32_t(std::uint32_t(mapId) * kMapStep + Encode(x) * kXStep + Encode(y));
}

}  // namespace Brenic::Tilemap
