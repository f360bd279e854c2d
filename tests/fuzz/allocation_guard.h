#pragma once
/// The fuzz program's allocation guard: one `new` larger than the limit throws
/// std::bad_alloc, so that a length read from the input which sizes an allocation before
/// the bytes are there fails the case that fed it instead of exhausting the machine.

#include <cstddef>

namespace fuzz {

/// No reader needs this much for the inputs here, which stay below a megabyte.
constexpr std::size_t kLargestAllocation = std::size_t(64) << 20;

/// The largest single `new` since the last reset.
std::size_t LargestAllocation();
void ResetLargestAllocation();

}  // namespace fuzz
