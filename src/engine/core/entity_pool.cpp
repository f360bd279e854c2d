#include "engine/core/entity_pool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define ENG_POOL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define ENG_POOL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
// The leak checker reads only the heap, the statics, the stacks and the threads' own
// storage for pointers. Entities live in mapped regions of their own, so what they hold
// (their names, lists and members) would show as leaked without this.
#define ENG_POOL_ROOT(at, bytes) __lsan_register_root_region(at, bytes)
#else
#define ENG_POOL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define ENG_POOL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#define ENG_POOL_ROOT(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace eng::detail {
namespace {

/// Chunks are aligned to their size, so that a block finds its chunk's header by masking.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kGrain = 16;  ///< Block sizes step by this, which keeps blocks aligned.
/// Larger entities are rare (none of the engine's is near it) and come from the general heap.
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClassCount = kLargest / kGrain;
/// The first block starts a cache line after the header.
constexpr std::uint32_t kHeaderBytes = 64;
/// Chunks are cut from regions of one huge page each, in address order.
constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;

struct FreeBlock {
    FreeBlock *next;
};

/// The start of every chunk. All blocks of a chunk have one size.
struct Chunk {
    FreeBlock *free;      ///< Blocks given back while others of the chunk live.
    std::uint32_t bump;   ///< Offset of the first block not handed out since the chunk was reset.
    std::uint32_t live;   ///< Blocks handed out and not given back.
    std::uint32_t block;  ///< Bytes of each block.
};
static_assert(sizeof(Chunk) <= kHeaderBytes);

struct ByAddress {
    bool operator()(const Chunk *a, const Chunk *b) const { return a < b; }
};

struct Pool {
    /// For each block size, its chunks that have room. Blocks come from the lowest first,
    /// so that the start of memory fills before the rest.
    std::set<Chunk *, ByAddress> room[kClassCount];
    /// Chunks with no live block, lowest first: a scene made anew starts from the first.
    std::set<Chunk *, ByAddress> empty;
    std::size_t chunks = 0;
    std::size_t live = 0;
    /// What is left of the last region, not yet cut into chunks.
    char *region_next = nullptr;
    char *region_end = nullptr;
};

Pool &P() {
    static Pool *pool = new Pool;  // entities may be freed by other statics' destructors
    return *pool;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

bool HasRoom(const Chunk &chunk) { return chunk.free || chunk.bump + chunk.block <= kChunkBytes; }

/// A region of its own mapping, aligned to its size, so that the system can back it by one
/// huge page. Regions are never given back: chunks are kept for reuse.
char *MapRegion() {
    const std::size_t span = 2 * kRegionBytes;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto *start = static_cast<char *>(mapped);
    auto *region = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + kRegionBytes - 1) &
                                            ~std::uintptr_t(kRegionBytes - 1));
    if (region > start) munmap(start, std::size_t(region - start));
    if (char *end = region + kRegionBytes; end < start + span) munmap(end, std::size_t(start + span - end));
    return region;
}

Chunk *TakeEmptyChunk(std::uint32_t block) {
    Pool &pool = P();
    Chunk *chunk;
    if (!pool.empty.empty()) {
        chunk = *pool.empty.begin();
        pool.empty.erase(pool.empty.begin());
    } else {
        if (pool.region_next == pool.region_end) {
            char *region = MapRegion();
            // A frame that walks many objects touches many pages: on huge pages it misses
            // the processor's address cache far less often. Only a hint to the system.
            madvise(region, kRegionBytes, MADV_HUGEPAGE);
            ENG_POOL_ROOT(region, kRegionBytes);
            pool.region_next = region;
            pool.region_end = region + kRegionBytes;
        }
        chunk = reinterpret_cast<Chunk *>(pool.region_next);
        pool.region_next += kChunkBytes;
        ++pool.chunks;
        ENG_POOL_POISON(reinterpret_cast<char *>(chunk) + kHeaderBytes, kChunkBytes - kHeaderBytes);
    }
    // Reset here rather than when the chunk emptied: it may serve another size now.
    chunk->free = nullptr;
    chunk->bump = kHeaderBytes;
    chunk->live = 0;
    chunk->block = block;
    return chunk;
}

}  // namespace

void *AllocateEntity(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    Pool &pool = P();
    const std::size_t cls = ClassOf(bytes);
    const auto block = std::uint32_t((cls + 1) * kGrain);
    auto &room = pool.room[cls];
    Chunk *chunk = room.empty() ? *room.insert(TakeEmptyChunk(block)).first : *room.begin();
    void *at;
    if (FreeBlock *free = chunk->free) {
        ENG_POOL_UNPOISON(free, block);
        chunk->free = free->next;
        at = free;
    } else {
        at = reinterpret_cast<char *>(chunk) + chunk->bump;
        chunk->bump += block;
        ENG_POOL_UNPOISON(at, block);
    }
    ++chunk->live;
    ++pool.live;
    if (!HasRoom(*chunk)) room.erase(chunk);
    return at;
}

void FreeEntity(void *block, std::size_t bytes) {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool &pool = P();
    auto *chunk = reinterpret_cast<Chunk *>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1));
    auto &room = pool.room[ClassOf(bytes)];
    const bool had_room = HasRoom(*chunk);
    --pool.live;
    if (--chunk->live == 0) {
        if (had_room) room.erase(chunk);
        ENG_POOL_POISON(reinterpret_cast<char *>(chunk) + kHeaderBytes, kChunkBytes - kHeaderBytes);
        pool.empty.insert(chunk);
        return;
    }
    auto *free = static_cast<FreeBlock *>(block);
    free->next = chunk->free;
    chunk->free = free;
    ENG_POOL_POISON(block, chunk->block);
    if (!had_room) room.insert(chunk);
}

EntityPoolStats EntityPoolStatsNow() {
    const Pool &pool = P();
    return {pool.chunks, pool.live};
}

}  // namespace eng::detail
