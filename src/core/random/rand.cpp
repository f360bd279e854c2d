/*
 * Produces pseudo-random numbers from a seeded subtractive generator and looks up normal
 * probabilities in a table built on first use. Integer and floating draws go through
 * InternalSample, which advances two cursors over a ring of 55 numbers. The static RAND methods
 * share one generator, created on demand, and Range counts its draws to decide when to reseed;
 * DrawFresh and NewRAND build a temporary generator and leave the shared one alone.
 * CalcProbability turns a value into hundredths of a deviation, which CalcStandardProbability
 * looks up.
 */
#include "core/random/rand.h"

#include <fmt/format.h>
#include <sys/random.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/math/math_util.h"
#include "engine/core/error.h"

namespace CommonUtility {

namespace {

constexpr int kReseedEvery = 10000;

/// 32-bit subtraction that wraps, as the generator's arithmetic is defined.
int Sub(int a, int b) { return int(std::uint32_t(a) - std::uint32_t(b)); }

void CryptoBytes(unsigned char *out, std::size_t n) {
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so the loop continues at out + got until n
    // bytes are filled.
    while (got < n) {
        ssize_t r = getrandom(out + got, n - got, 0);
        if (r < 0) throw eng::Error("random: the system's random source failed");
        got += std::size_t(r);
    }
}

}  // namespace

// Knuth's subtractive generator with the usual 55-element lag.
RandomGenerator::RandomGenerator(int seed) {
    constexpr int kBig = INT_MAX;
    constexpr int kSeed = 161803398;
    // The absolute value of INT_MIN does not fit an int, hence the substitute. Seeds 5 and -5 give
    // the same sequence.
    int subtraction = (seed == INT_MIN) ? INT_MAX : std::abs(seed);
    int mj = Sub(kSeed, subtraction);
    seeds_[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1 to 54 reaches each slot from 1 to 54 once (21, 42,
        // 8, ...). Slot 0 stays unused.
        int ii = (21 * i) % 55;
        seeds_[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk += kBig;
        mj = seeds_[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            // The partner index stays within 1 to 55: i = 24 pairs with slot 55, i = 25 with slot
            // 1.
            seeds_[i] = Sub(seeds_[i], seeds_[1 + (i + 30) % 55]);
            if (seeds_[i] < 0) seeds_[i] += kBig;
        }
    }
    // Both cursors advance before they are read, so the first draw subtracts slot 22 from slot 1.
    next_ = 0;
    next_p_ = 21;
}

int RandomGenerator::InternalSample() {
    if (++next_ >= 56) next_ = 1;
    if (++next_p_ >= 56) next_p_ = 1;
    int value = Sub(seeds_[next_], seeds_[next_p_]);
    // Keeps the sample below INT_MAX, without which NextDouble could return 1.0 and Next could
    // return hi.
    if (value == INT_MAX) --value;
    if (value < 0) value += INT_MAX;
    seeds_[next_] = value;
    return value;
}

double RandomGenerator::NextDouble() { return InternalSample() * (1.0 / INT_MAX); }

int RandomGenerator::Next(int lo, int hi) {
    if (lo > hi) throw eng::Error(fmt::format("random: range [{}, {}) is empty", lo, hi));
    // Widened first because hi - lo may exceed an int. The product is truncated before lo is
    // added, which keeps negative ranges even: 0.1 over [-3, 3) gives 0, then -3.
    std::int64_t range = std::int64_t(hi) - lo;
    return int(std::int64_t(NextDouble() * double(range)) + lo);
}

int RAND::count = 0;
std::unique_ptr<RandomGenerator> RAND::rand_;

RandomGenerator &RAND::Generator() {
    if (!rand_) rand_ = std::make_unique<RandomGenerator>(0);
    return *rand_;
}

void RAND::Reseed(int seed) {
    rand_ = std::make_unique<RandomGenerator>(seed);
    count = 0;
}

int RAND::Range(int min, int max) {
    if (max == INT_MAX) throw eng::Error("random: the range's end is the largest integer");
    // Tested before the draw, so the 10001st counted draw is the first from the new generator.
    // RangeFloat and NextDouble advance the sequence but not this count.
    if (count >= kReseedEvery) Reseed(GetRandomSeedbyGuid());
    count += 1;
    return Generator().Next(min, max + 1);
}

float RAND::RangeFloat(float min, float max) {
    // Rounding to float can yield max itself: the largest sample over 0 to 1 becomes 1.0f.
    return float(Generator().NextDouble() * double(max - min)) + min;
}

double RAND::NextDouble() { return Generator().NextDouble(); }

bool RAND::Happened(float value) {
    // Replaces the shared generator but keeps count, so later Range draws continue from this seed
    // until the count triggers a reseed.
    rand_ = std::make_unique<RandomGenerator>(GetRandomSeed());
    int r = rand_->Next(0, 10000);
    return value * 100 > float(r);
}

int RAND::RollBall(const std::vector<int> &rateList) {
    std::vector<int> sums;
    int sum = 0;
    for (int rate : rateList) {
        sum = int(std::uint32_t(sum) + std::uint32_t(rate));
        sums.push_back(sum);
    }
    // Drawn before the empty check, so an empty list also uses up a draw: Range(1, 0) is accepted
    // and gives 1.
    int a = Range(1, sum);
    if (sums.empty()) return 0;
    if (sums[0] >= a) return 0;
    // Rates {20, 30, 50} give sums 20, 50, 100: a draw of 50 picks index 1, and 51 falls through
    // to the last index. An index with rate 0 between others has an empty interval and is passed
    // over.
    for (std::size_t i = 1; i + 1 < sums.size(); ++i)
        if (sums[i - 1] < a && a <= sums[i]) return int(i);
    return int(sums.size() - 1);
}

int RAND::GetRandomSeed() {
    unsigned char bytes[4];
    CryptoBytes(bytes, 4);
    std::uint32_t v = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                      std::uint32_t(bytes[3]) << 24;
    return int(v);
}

int RAND::DrawFresh(int seed, int lo, int hi) { return RandomGenerator(seed).Next(lo, hi); }

int NewRAND::Next(int min, int max) {
    if (max == INT_MAX) throw eng::Error("random: the range's end is the largest integer");
    unsigned char bytes[2];
    CryptoBytes(bytes, 2);
    int seed = int(bytes[0]) | int(bytes[1]) << 8;
    return RandomGenerator(seed).Next(min, max + 1);
}

const std::array<int, NormalDistribution::kCount> &NormalDistribution::standard() {
    static const std::array<int, kCount> table = [] {
        std::array<int, kCount> t{};
        for (int i = 0; i <= 300; ++i) {
            // Phi(z) written through erfc; i = 100 gives 0.8413, stored as 8413.
            double phi = 0.5 * std::erfc(-(i / 100.0) / std::sqrt(2.0));
            t[std::size_t(i)] = int(std::lround(phi * 10000));
        }
        // Entries that follow a printed four-place table rather than the rounding.
        const int printed[][2] = {{74, 7703},  {146, 9278}, {158, 9430}, {181, 9648},
                                  {188, 9700}, {198, 9762}, {224, 9874}};
        for (auto [index, value] : printed) t[std::size_t(index)] = value;
        // Phi(3.1) to Phi(3.9) in steps of 0.1, read back as hundredths.
        const int tail[] = {9990, 9993, 9995, 9997, 9998, 9998, 9999, 9999, 10000};
        for (int i = 0; i < 9; ++i) t[std::size_t(301 + i)] = tail[i];
        return t;
    }();
    return table;
}

int NormalDistribution::AdjustStandardIndex(int index) {
    if (index < 0) return 0;
    if (index >= kCount - 1) return kCount - 1;
    return index;
}

int NormalDistribution::CalcStandardProbability(int index) {
    if (index >= 0) return standard()[std::size_t(AdjustStandardIndex(index))];
    // -INT_MIN overflows; any such index is far past the table's end anyway.
    int positive = index == INT_MIN ? INT_MAX : -index;
    // Uses the symmetry of the curve: index -100 gives 10000 - 8413 = 1587. The sign must be
    // handled before clamping, which would turn a negative index into 0.
    return 10000 - standard()[std::size_t(AdjustStandardIndex(positive))];
}

int NormalDistribution::CalcProbability(float x, float d, float value) {
    if (d == 0) return 0;
    // With mean 10, deviation 2 and value 12, k is 100 and the result 8413.
    int k = TruncateToInt(double((value - x) * 100 / d));
    return CalcStandardProbability(k);
}

}  // namespace CommonUtility
