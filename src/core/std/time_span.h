/*
 * Keeps a signed 64-bit millisecond count, from which every reading is computed by division. The
 * factories truncate towards zero, so FromMilliseconds(1.9) holds 1, whereas
 * DateTime::AddMilliseconds rounds to the nearest. Arithmetic returns a new span and leaves both
 * operands alone.
 */
#pragma once
/// A length of time for the scripts, counted in milliseconds: made from seconds, minutes
/// or milliseconds, read back whole (days, hours, ...) or as totals.

#include <cstdint>

#include "engine/core/reflect_marks.h"

namespace Std {

struct REFLECTED TimeSpan {
    std::int64_t milliseconds = 0;

    TimeSpan() = default;
    explicit TimeSpan(std::int64_t totalMilliseconds) : milliseconds(totalMilliseconds) {}
    // Widening before the multiplication matters: 600 hours are 2,160,000,000 ms, more than a
    // 32-bit int holds. Parts may exceed their usual range, so 90 minutes count as an hour and a
    // half.
    TimeSpan(int hours, int minutes, int seconds)
        : milliseconds((std::int64_t(hours) * 3600 + std::int64_t(minutes) * 60 + seconds) * 1000) {}

    static TimeSpan FromMilliseconds(double value) { return TimeSpan(std::int64_t(value)); }
    static TimeSpan FromSeconds(double value) { return TimeSpan(std::int64_t(value * 1000)); }
    static TimeSpan FromMinutes(double value) { return TimeSpan(std::int64_t(value * 60000)); }
    static TimeSpan FromHours(double value) { return TimeSpan(std::int64_t(value * 3600000)); }
    static TimeSpan FromDays(double value) { return TimeSpan(std::int64_t(value * 86400000)); }

    /// The whole parts, each with the sign of the span.
    int Days() const { return int(milliseconds / 86400000); }
    // The remainder drops what the larger unit already covers. 90,061,001 ms is 25 whole hours, so
    // Days() gives 1 and Hours() gives 25 % 24 = 1; a negative span gives -1 for both.
    int Hours() const { return int(milliseconds / 3600000 % 24); }
    int Minutes() const { return int(milliseconds / 60000 % 60); }
    int Seconds() const { return int(milliseconds / 1000 % 60); }
    int Milliseconds() const { return int(milliseconds % 1000); }
    // Converting before dividing keeps the fraction: 5,400,000 ms is 1.5 in TotalHours() but 1 in
    // Hours().
    double TotalDays() const { return double(milliseconds) / 86400000.0; }
    double TotalHours() const { return double(milliseconds) / 3600000.0; }
    double TotalMinutes() const { return double(milliseconds) / 60000.0; }
    double TotalSeconds() const { return double(milliseconds) / 1000.0; }
    double TotalMilliseconds() const { return double(milliseconds); }

    TimeSpan Add(TimeSpan other) const { return TimeSpan(milliseconds + other.milliseconds); }
    TimeSpan Subtract(TimeSpan other) const { return TimeSpan(milliseconds - other.milliseconds); }
    bool Equals(TimeSpan other) const { return milliseconds == other.milliseconds; }
};

}  // namespace Std
