/*
 * Converts between a millisecond count since 1970 and calendar fields. The calendar getters and
 * ToString go through Parts, which breaks the count down in UTC or in the device's time zone
 * depending on isUtc. The calendar constructor goes the other way and reads its arguments as local
 * time. Comparison looks at the count alone, so a local and a UTC value for the same instant are
 * equal.
 */
#include "core/std/date_time.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

#include "engine/time/time.h"

namespace Std {

namespace {
// Rounds down to whole seconds first: -1 ms becomes second -1, which is 23:59:59 on the day
// before, and Millisecond() gives the matching 999.
std::tm Parts(std::int64_t milliseconds, bool utc) {
    // Floor division, so that times before 1970 keep their millisecond part positive.
    std::int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
    std::time_t t = std::time_t(seconds);
    std::tm parts{};
    if (utc)
        gmtime_r(&t, &parts);
    else
        localtime_r(&t, &parts);
    return parts;
}
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies; 0 would read summer
    // times as standard time.
    parts.tm_isdst = -1;
    unixMilliseconds = std::int64_t(std::mktime(&parts)) * 1000;
}

DateTime DateTime::Now() { return DateTime(eng::Time::UnixMilliseconds(), false); }
DateTime DateTime::UtcNow() { return DateTime(eng::Time::UnixMilliseconds(), true); }

int DateTime::Year() const { return Parts(unixMilliseconds, isUtc).tm_year + 1900; }
int DateTime::Month() const { return Parts(unixMilliseconds, isUtc).tm_mon + 1; }
int DateTime::Day() const { return Parts(unixMilliseconds, isUtc).tm_mday; }
int DateTime::Hour() const { return Parts(unixMilliseconds, isUtc).tm_hour; }
int DateTime::Minute() const { return Parts(unixMilliseconds, isUtc).tm_min; }
int DateTime::Second() const { return Parts(unixMilliseconds, isUtc).tm_sec; }
// The second remainder lifts negative results into 0 to 999: for -1 it is (-1 + 1000) % 1000 =
// 999.
int DateTime::Millisecond() const { return int(((unixMilliseconds % 1000) + 1000) % 1000); }
int DateTime::DayOfWeek() const { return Parts(unixMilliseconds, isUtc).tm_wday; }
int DateTime::DayOfYear() const { return Parts(unixMilliseconds, isUtc).tm_yday + 1; }

DateTime DateTime::AddMilliseconds(double value) const {
    // Infinity and NaN have no integer value for llround to return, so the time stays as it was.
    if (!std::isfinite(value)) return *this;
    return DateTime(unixMilliseconds + std::int64_t(std::llround(value)), isUtc);
}

int DateTime::CompareTo(const DateTime &other) const {
    return unixMilliseconds < other.unixMilliseconds ? -1 : unixMilliseconds > other.unixMilliseconds ? 1 : 0;
}

std::string DateTime::ToString() const {
    std::tm parts = Parts(unixMilliseconds, isUtc);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace Std
