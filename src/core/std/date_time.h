#pragma once
/// A point in time for the scripts: milliseconds since 1970 (UTC) and whether it is shown
/// in local time or in UTC. Its calendar parts follow from that; the clock is the engine's
/// installed one, so tests can set it.

#include <cstdint>
#include <string>

#include "core/std/time_span.h"
#include "engine/core/reflect_marks.h"

namespace Std {

struct REFLECTED DateTime {
    std::int64_t unixMilliseconds = 0;
    bool isUtc = false;

    DateTime() = default;
    DateTime(std::int64_t milliseconds, bool utc) : unixMilliseconds(milliseconds), isUtc(utc) {}
    /// A local calendar time (month 1-12), as the phone's clock shows it.
    DateTime(int year, int month, int day, int hour, int minute, int second);

    static DateTime Now();
    static DateTime UtcNow();
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds) { return DateTime(milliseconds, true); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    /// 0 is Sunday.
    int DayOfWeek() const;
    int DayOfYear() const;

    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const { return AddMilliseconds(value * 1000); }
    DateTime AddMinutes(double value) const { return AddMilliseconds(value * 60000); }
    DateTime AddHours(double value) const { return AddMilliseconds(value * 3600000); }
    DateTime AddDays(double value) const { return AddMilliseconds(value * 86400000); }
    DateTime ToLocalTime() const { return DateTime(unixMilliseconds, false); }
    DateTime ToUniversalTime() const { return DateTime(unixMilliseconds, true); }
    /// The span from `other` to this.
    TimeSpan Subtract(const DateTime &other) const {
        return TimeSpan(unixMilliseconds - other.unixMilliseconds);
    }
    int CompareTo(const DateTime &other) const;
    /// "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;
};

}  // namespace Std
