#include "engine/core/stop_request.h"

#include <atomic>

namespace eng::stop_request {
namespace {

std::atomic<bool> g_raised{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the flag");
std::atomic<Probe> g_probe{nullptr};

}  // namespace

void Raise() noexcept { g_raised.store(true, std::memory_order_relaxed); }
bool Raised() noexcept { return g_raised.load(std::memory_order_relaxed); }
void Clear() noexcept { g_raised.store(false, std::memory_order_relaxed); }

void SetProbe(Probe probe) noexcept { g_probe.store(probe); }

bool Poll() {
    if (Raised()) return true;
    if (Probe probe = g_probe.load(); probe && probe()) Raise();
    return Raised();
}

}  // namespace eng::stop_request
