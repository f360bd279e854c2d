#pragma once
/// Random numbers of the client: one process-wide seeded generator (`RAND`), a one-shot
/// draw from a fresh generator (`NewRAND`), and the cumulative standard normal
/// distribution in ten-thousandths (`NormalDistribution`). `RAND` starts from seed 0 and
/// restarts from it every 10000 `Range` draws, so its opening sequence repeats; `Happened`
/// switches to a cryptographically seeded generator.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace CommonUtility {

/// A subtractive lagged generator seeded by a 32-bit integer.
class RandomGenerator {
public:
    explicit RandomGenerator(int seed);
    /// Uniform in [lo, hi); lo when lo == hi. Throws eng::Error when lo > hi.
    int Next(int lo, int hi);
    /// Uniform in [0, 1).
    double NextDouble();

private:
    int InternalSample();
    std::array<int, 56> seeds_{};
    int next_ = 0;
    int next_p_ = 21;
};

class REFLECTED RAND {
public:
    static int count;  ///< Range draws since the last reseed.

    /// Uniform in [min, max], both included. Throws eng::Error when max + 1 would overflow or min > max + 1.
    static int Range(int min, int max);
    static float RangeFloat(float min, float max);
    static double NextDouble();
    /// A percent chance with two decimals: value 12.5 is true one time in eight.
    static bool Happened(float value);
    /// A weighted pick of an index of rateList; one Range draw.
    static int RollBall(const std::vector<int> &rateList);
    /// Four cryptographically strong bytes as a little-endian signed integer.
    static int GetRandomSeed();
    /// The hash of an all-zero identifier: always 0.
    static int GetRandomSeedbyGuid() { return 0; }

    /// One integer draw over [lo, hi) from a new generator with the given seed.
    static int DrawFresh(int seed, int lo, int hi);
    /// Back to the state of the first use (seed 0, no draws).
    static void Reseed(int seed);

private:
    static RandomGenerator &Generator();
    static std::unique_ptr<RandomGenerator> rand_;
};

class REFLECTED NewRAND {
public:
    /// Uniform in [min, max] from a generator with a fresh 16-bit seed.
    static int Next(int min, int max);
};

class REFLECTED NormalDistribution {
public:
    static constexpr int kCount = 310;

    static int AdjustStandardIndex(int index);
    /// P(Z <= index / 100) × 10000 for a standard normal Z.
    static int CalcStandardProbability(int index);
    /// P(X <= value) × 10000 for X normal with mean x and deviation d; 0 when d is 0.
    static int CalcProbability(float x, float d, float value);
    static const std::array<int, kCount> &standard();
};

}  // namespace CommonUtility
