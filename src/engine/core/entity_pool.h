#pragma once
/// The memory of scene objects and components: blocks of one size come from chunks of
/// their own, and a chunk left empty is handed out again from its start. A scene made anew
/// therefore lies in creation order, each kind of entity packed with its own kind, so that
/// a frame walking its objects in that order reads memory in long runs rather than
/// wherever the general heap had room.

#include <cstddef>
#include <cstdint>

namespace eng::detail {

/// Memory for an entity of that many bytes, aligned for any ordinary type.
void *AllocateEntity(std::size_t bytes);
/// Gives back what AllocateEntity returned for that size.
void FreeEntity(void *block, std::size_t bytes);

/// What the pool holds, for tests and reports.
struct EntityPoolStats {
    std::size_t chunks = 0;      ///< Chunks held, in use or kept empty for reuse.
    std::size_t liveBlocks = 0;  ///< Entity blocks handed out and not given back.
};
EntityPoolStats EntityPoolStatsNow();

}  // namespace eng::detail
