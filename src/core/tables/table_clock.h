#pragma once
/// The local time by which tables measure their last use. Tests and repeatable runs
/// install their own source.

#include <chrono>
#include <functional>

namespace DataProperty {

using TableTime = std::chrono::system_clock::time_point;

class TableClock {
public:
    static TableTime Now() { return source ? source() : std::chrono::system_clock::now(); }
    /// Empty means the system clock.
    static inline std::function<TableTime()> source;
};

}  // namespace DataProperty
