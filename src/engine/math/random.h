#pragma once
/// The engine's random numbers: one generator for the process, seeded from the wall clock
/// unless a seed is injected, so a run with a given seed repeats.

#include <cstdint>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED Random {
public:
    /// Restarts the sequence from a seed.
    static void InitState(std::uint32_t seed);
    /// A float in the closed range [min, max].
    static float Range(float min, float max);
    /// An integer in the half-open range [min, max); min when the range is empty.
    static int Range(int min, int max);
    /// A float in [0, 1].
    static float value();
};

}  // namespace eng
