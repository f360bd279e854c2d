#include "fuzz/allocation_guard.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_largest{0};
}  // namespace

namespace fuzz {

std::size_t LargestAllocation() { return g_largest.load(std::memory_order_relaxed); }
void ResetLargestAllocation() { g_largest.store(0, std::memory_order_relaxed); }

}  // namespace fuzz

// g++ cannot see that this operator new is the malloc that the deletes below free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size) {
    if (size > g_largest.load(std::memory_order_relaxed)) g_largest.store(size, std::memory_order_relaxed);
    if (size > fuzz::kLargestAllocation) throw std::bad_alloc();
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
// The standard library's temporary buffers take the nothrow form and give back through
// the plain delete: both must be this file's too.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    if (size > g_largest.load(std::memory_order_relaxed)) g_largest.store(size, std::memory_order_relaxed);
    if (size > fuzz::kLargestAllocation) return nullptr;
    return std::malloc(size ? size : 1);
}
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
