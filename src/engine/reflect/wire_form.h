#pragma once
/// Classes that cross the type registry as their wire form, a byte string: a script builds
/// one with its own codec and reads one back the same way. The layer that defines such
/// classes specializes WireForm for them (the engine cannot name them); it must be visible
/// wherever the class is complete, so the header that defines the classes includes it.

#include <string>
#include <string_view>

namespace eng::reflect {

template <class T, class = void>
struct WireForm {
    static constexpr bool enabled = false;
    // A specialization that enables it gives:
    //   static std::string ToBytes(const T &value);
    //   static void FromBytes(std::string_view bytes, T &out);  // throws eng::Error when malformed
};

}  // namespace eng::reflect
