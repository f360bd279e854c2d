#pragma once
/// Where the engine reads real time from. The default reads the system's steady and
/// calendar clocks; tests and repeatable runs install their own.

#include <cstdint>
#include <memory>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds on a monotonic clock with an arbitrary origin.
    virtual double MonotonicSeconds() = 0;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t WallMilliseconds() = 0;
    /// Offset of local time from UTC, in seconds, at the given wall time.
    virtual int UtcOffsetSeconds(std::int64_t wallMilliseconds) = 0;
};

/// A clock that moves only when told: for tests and repeatable runs.
class ManualClock : public Clock {
public:
    double seconds = 0;
    std::int64_t wallMilliseconds = 0;
    int utcOffsetSeconds = 0;

    double MonotonicSeconds() override { return seconds; }
    std::int64_t WallMilliseconds() override { return wallMilliseconds + std::int64_t(seconds * 1000); }
    int UtcOffsetSeconds(std::int64_t) override { return utcOffsetSeconds; }
};

/// The installed clock (the system's when none was installed).
Clock &CurrentClock();
/// Replaces the clock; nullptr restores the system's.
void InstallClock(std::shared_ptr<Clock> clock);

}  // namespace eng
