/*
 * Keeps one xorshift generator in a function-local static, and both kinds of draw take their bits
 * from it. A draw made before InitState seeds the state from the wall clock. Float and integer
 * draws advance the same sequence, so the order of calls decides what each returns.
 */
#include "engine/math/random.h"

#include <algorithm>

#include "engine/time/clock.h"

namespace eng {
namespace {

struct Xorshift128 {
    std::uint32_t s[4] = {0, 0, 0, 0};
    bool seeded = false;

    void Seed(std::uint32_t seed) {
        // Spread one word over the state as a linear congruential sequence does.
        s[0] = seed;
        for (int i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + std::uint32_t(i);
        seeded = true;
    }
    std::uint32_t Next() {
        if (!seeded) Seed(std::uint32_t(CurrentClock().WallMilliseconds()));
        std::uint32_t t = s[0] ^ (s[0] << 11);
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
        return s[3];
    }
};

Xorshift128 &Generator() {
    static Xorshift128 generator;
    return generator;
}

constexpr std::uint32_t kMantissa = 0x7FFFFF;

}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().Seed(seed); }

// Keeps the low 23 bits and divides by the largest 23-bit value, so both 0 and 1 can come out.
float Random::value() { return float(Generator().Next() & kMantissa) / float(kMantissa); }

float Random::Range(float min, float max) {
    float t = value();
    float r = min + (max - min) * t;
    // Rounding must not leave the closed range.
    return min <= max ? std::clamp(r, min, max) : std::clamp(r, max, min);
}

int Random::Range(int min, int max) {
    if (min >= max) return min;
    // Widened to 64 bits because max - min can exceed an int: from -2000000000 to 2000000000 the
    // span is 4000000000.
    std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    return int(std::int64_t(min) + std::int64_t(Generator().Next() % span));
}

}  // namespace eng
