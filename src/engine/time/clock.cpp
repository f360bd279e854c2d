/*
 * Supplies the system clock and holds the one shared clock that CurrentClock reads and
 * InstallClock replaces.
 */
#include "engine/time/clock.h"

#include <chrono>
#include <ctime>

namespace eng {
namespace {

class SystemClock : public Clock {
public:
    double MonotonicSeconds() override {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double>(now).count();
    }
    std::int64_t WallMilliseconds() override {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }
    // The offset is looked up for the given moment, so it follows daylight saving; it is positive
    // east of UTC.
    int UtcOffsetSeconds(std::int64_t wallMilliseconds) override {
        std::time_t seconds = std::time_t(wallMilliseconds / 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        return int(local.tm_gmtoff);
    }
};

std::shared_ptr<Clock> &Installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

// Do not keep the reference across InstallClock, which drops the holder's share of the old clock.
Clock &CurrentClock() { return *Installed(); }

void InstallClock(std::shared_ptr<Clock> clock) {
    Installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace eng
