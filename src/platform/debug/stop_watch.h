#pragma once
/// Stopwatches by key for the scripts: start one, and later log the milliseconds it ran.

#include <chrono>
#include <map>
#include <string>

#include "engine/core/reflect_marks.h"

namespace Brenic::Util {

class REFLECTED RunTimeCount {
public:
    explicit RunTimeCount(std::string key) : key(std::move(key)) {}

    std::string key;

    void StartTime();
    void StopTime();
    void ResetTime();
    bool IsRunning() const { return running_; }
    /// Whole milliseconds measured so far.
    long long ElapsedMilliseconds() const;
    /// Writes "key:{0} timeCount:{1}ms" to the engine's log.
    void Print() const;

private:
    using Clock = std::chrono::steady_clock;
    bool running_ = false;
    Clock::duration elapsed_{};
    Clock::time_point started_{};
};

class REFLECTED StopWatchUtil {
public:
    static inline std::map<std::string, RunTimeCount> dict;
    static void StartTime(const std::string &key);
    static void PrintTime(const std::string &key);
};

}  // namespace Brenic::Util
