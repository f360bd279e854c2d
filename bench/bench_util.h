#pragma once
// What the benchmark programs share: the "--ratios-only" switch and steady-clock timings.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace bench {

/// The program was asked for its "NAME RATIO LIMIT" lines only.
inline bool RatiosOnly(int argc, char **argv) {
    return argc > 1 && std::strcmp(argv[1], "--ratios-only") == 0;
}

/// Seconds that one call of run takes.
template <class Run>
double Seconds(Run &&run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The middle value (the upper one of an even count); the samples must not be empty.
inline double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

/// The median of `repeats` timings of run, in seconds.
template <class Run>
double MedianSeconds(int repeats, Run &&run) {
    std::vector<double> samples;
    for (int r = 0; r < repeats; ++r) samples.push_back(Seconds(run));
    return Median(std::move(samples));
}

}  // namespace bench
