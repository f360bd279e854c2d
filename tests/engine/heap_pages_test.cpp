#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/heap_pages.h"

namespace {

using eng::detail::KeepHeapOnHugePages;

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

std::uintptr_t HeapTop() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

/// Small blocks, as a crowd's records are, filled with their own index.
std::vector<std::unique_ptr<std::uint32_t[]>> Blocks(std::size_t bytes) {
    constexpr std::size_t kWords = 24;
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks;
    blocks.reserve(bytes / (kWords * 4));
    for (std::size_t i = 0; i < bytes / (kWords * 4); ++i) {
        blocks.push_back(std::make_unique<std::uint32_t[]>(kWords));
        for (std::size_t w = 0; w < kWords; ++w) blocks.back()[w] = std::uint32_t(i);
    }
    return blocks;
}

bool Intact(const std::vector<std::unique_ptr<std::uint32_t[]>> &blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i][0] != i || blocks[i][23] != i) return false;
    return true;
}

TEST(HeapPages, TheGrownHeapIsHandedOverOnceInWholeHugePagesAndKeepsItsContents) {
    KeepHeapOnHugePages();
    const std::uintptr_t before = HeapTop();
    auto blocks = Blocks(4 * kHugePage);
    const std::uintptr_t grown = HeapTop();
    // The sanitizers' allocator keeps its blocks in mappings of its own.
    if (grown < before + 3 * kHugePage) GTEST_SKIP() << "the allocator does not grow the heap";

    const std::size_t bytes = KeepHeapOnHugePages();
    EXPECT_EQ(bytes % kHugePage, 0u);
    // Every whole huge page between the old end and the new one, and nothing past the end.
    EXPECT_GE(bytes, (grown & ~(kHugePage - 1)) - ((before + kHugePage - 1) & ~(kHugePage - 1)));
    EXPECT_LE(bytes, grown - before + kHugePage);
    EXPECT_EQ(KeepHeapOnHugePages(), 0u) << "pages already handed over are not asked for again";
    EXPECT_TRUE(Intact(blocks)) << "the blocks read what was written before the pages changed";

    // A heap given back and grown again counts its pages as new.
    blocks.clear();
    blocks.shrink_to_fit();
    malloc_trim(0);
    const bool shrank = HeapTop() + kHugePage <= grown;
    KeepHeapOnHugePages();
    blocks = Blocks(4 * kHugePage);
    if (shrank) {
        EXPECT_GE(KeepHeapOnHugePages(), kHugePage);
    }
    EXPECT_TRUE(Intact(blocks));
}

}  // namespace
