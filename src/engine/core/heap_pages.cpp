#include "engine/core/heap_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

// Linux 6.1 and later: back the range with huge pages at once, copying what it holds,
// rather than whenever the system's background scan reaches it.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace eng::detail {
namespace {

constexpr std::uintptr_t kHugePageBytes = 2 * 1024 * 1024;

char *AlignDown(const void *at) {
    return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(at) & ~(kHugePageBytes - 1));
}

char *AlignUp(const void *at) { return AlignDown(static_cast<const char *>(at) + kHugePageBytes - 1); }

/// Where the heap begins, from the process's own map; nullptr when it is not listed.
char *HeapStart() {
    std::FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return nullptr;
    char line[512];
    char *start = nullptr;
    while (!start && std::fgets(line, sizeof line, maps)) {
        unsigned long low = 0, high = 0;
        if (std::strstr(line, "[heap]") && std::sscanf(line, "%lx-%lx", &low, &high) == 2)
            start = reinterpret_cast<char *>(low);
    }
    std::fclose(maps);
    return start;
}

struct HeapAdvice {
    bool started = false;
    char *advisedEnd = nullptr;  ///< The heap below this has been handed to the system.
};

HeapAdvice &Advice() {
    static HeapAdvice advice;
    return advice;
}

}  // namespace

std::size_t KeepHeapOnHugePages() {
    HeapAdvice &advice = Advice();
    void *top = sbrk(0);  // the heap's current end, without a call into the system
    if (top == reinterpret_cast<void *>(-1)) return 0;
    if (!advice.started) {
        advice.started = true;
        char *start = HeapStart();
        advice.advisedEnd = AlignUp(start ? start : top);
    }
    char *end = AlignDown(top);
    // A heap that shrank gave its pages above the end back; grown again, they are new.
    if (end < advice.advisedEnd) advice.advisedEnd = end;
    if (end <= advice.advisedEnd) return 0;
    char *begin = advice.advisedEnd;
    const auto bytes = std::size_t(end - begin);
    advice.advisedEnd = end;
    // Only hints: a system without huge pages declines them, and nothing else changes.
    if (madvise(begin, bytes, MADV_HUGEPAGE) == 0) madvise(begin, bytes, MADV_COLLAPSE);
    return bytes;
}

}  // namespace eng::detail
