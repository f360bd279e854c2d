#pragma once
// What the benchmark programs share: the "--ratios-only" switch, ratios measured with both
// sides interleaved round by round (so that a busy machine slows both sides alike), the
// memory the process holds, and the "NAME RATIO LIMIT" line.
//
// Standard output carries only the "NAME RATIO LIMIT" lines. How steady each ratio was (its
// rounds, the middle half of their ratios, the seconds of each side) goes to standard error
// as a line that starts with "#".
//
// Under callgrind (bench/run.sh --instructions) every side's timed work is dumped apart, so
// that the instructions of the two sides can be compared as well as their seconds.

#include <malloc.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// The program was asked for its "NAME RATIO LIMIT" lines only.
inline bool RatiosOnly(int argc, char **argv) {
    return argc > 1 && std::strcmp(argv[1], "--ratios-only") == 0;
}

/// The program runs under callgrind, where a round takes many times longer.
inline bool UnderCallgrind() { return RUNNING_ON_VALGRIND != 0; }

namespace detail {
/// The units of work that the last timing held, for the instruction count of its side.
inline double &LastUnits() {
    static double units = 1;
    return units;
}
}  // namespace detail

/// Seconds that one call of run takes, over the units of work (frames, calls) it holds.
/// Under callgrind only these calls are counted.
template <class Run>
double Seconds(Run &&run, double units = 1) {
    CALLGRIND_TOGGLE_COLLECT;
    auto start = std::chrono::steady_clock::now();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CALLGRIND_TOGGLE_COLLECT;
    detail::LastUnits() = units;
    return seconds / units;
}

/// The value at fraction q (0 to 1) of the sorted samples, between the two nearest; the
/// samples must not be empty.
inline double Quantile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    const double at = q * double(samples.size() - 1);
    const std::size_t below = std::size_t(at);
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (samples[above] - samples[below]) * (at - double(below));
}

inline double Median(std::vector<double> samples) { return Quantile(std::move(samples), 0.5); }

/// A ratio of two sides, one value a round.
struct Ratio {
    std::vector<double> rounds;       ///< top over bottom in each round
    std::vector<double> top, bottom;  ///< each side's seconds in each round

    double median() const { return rounds.empty() ? 0 : Median(rounds); }
    /// The middle half of the rounds' ratios over their median: 0.05 means that half of the
    /// rounds lie within a span of 5% of the ratio.
    double spread() const {
        if (rounds.empty() || median() <= 0) return 0;
        return (Quantile(rounds, 0.75) - Quantile(rounds, 0.25)) / median();
    }
};

/// Runs `rounds` rounds of the two sides, each side once a round, the first side first in
/// even rounds and second in odd ones; each side returns the seconds that count (it may set
/// up untimed work first, timing the rest with Seconds). One round before them warms both
/// sides and is not counted. Under callgrind a single round is counted.
template <class Top, class Bottom>
Ratio Interleaved(const char *name, int rounds, Top &&top, Bottom &&bottom) {
    if (UnderCallgrind()) rounds = 1;
    Ratio ratio;
    // "NAME SIDE ROUND UNITS": the instructions of a side are counted over its units of work.
    auto dump = [name](const char *side, int round) {
        const std::string label = std::string(name) + " " + side + " " + std::to_string(round) + " " +
                                  std::to_string(detail::LastUnits());
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        detail::LastUnits() = 1;
    };
    for (int round = -1; round < rounds; ++round) {
        double t = 0, b = 0;
        if (round % 2 == 0) {
            t = top();
            dump("top", round);
            b = bottom();
            dump("bottom", round);
        } else {
            b = bottom();
            dump("bottom", round);
            t = top();
            dump("top", round);
        }
        if (round < 0 || b <= 0) continue;
        ratio.top.push_back(t);
        ratio.bottom.push_back(b);
        ratio.rounds.push_back(t / b);
    }
    return ratio;
}

/// Prints "NAME RATIO LIMIT" on standard output with `digits` decimals, and how steady the
/// rounds were on standard error; true when the ratio holds its limit.
inline bool Report(const char *name, double ratio, double limit, int digits = 2) {
    std::printf("%s %.*f %g\n", name, digits, ratio, limit);
    std::fflush(stdout);
    return ratio > 0 && ratio <= limit;
}

inline bool Report(const char *name, const Ratio &ratio, double limit, int digits = 2) {
    if (!ratio.rounds.empty())
        std::fprintf(stderr,
                     "# %s %.*f: %zu rounds, middle half %.*f to %.*f (spread %.1f%%), sides %.4g s and "
                     "%.4g s\n",
                     name, digits + 1, ratio.median(), ratio.rounds.size(), digits + 1,
                     Quantile(ratio.rounds, 0.25), digits + 1, Quantile(ratio.rounds, 0.75),
                     ratio.spread() * 100, Median(ratio.top), Median(ratio.bottom));
    return Report(name, ratio.median(), limit, digits);
}

/// While it lives, what the program and its libraries write on standard output (a script's
/// print, say) goes to standard error, which leaves standard output to the ratio lines.
class StdoutToStderr {
public:
    StdoutToStderr() {
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(2, 1);
    }
    ~StdoutToStderr() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }
    StdoutToStderr(const StdoutToStderr &) = delete;
    StdoutToStderr &operator=(const StdoutToStderr &) = delete;

private:
    int saved_ = -1;
};

/// Bytes the process holds: every page of its own memory that is resident (the allocator's
/// heap, the blocks it maps apart from the heap, the script engine's own heap, thread
/// stacks), after the allocator has given back the pages that it no longer uses. Pages of
/// the program's files (its code and libraries) do not count.
inline std::size_t ResidentBytes() {
    malloc_trim(0);
    // statm: size, resident, shared (file-backed) pages, and more.
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0, shared = 0;
    statm >> size >> resident >> shared;
    return (resident - std::min(shared, resident)) * std::size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace bench
