#pragma once
/// Generation of RSA key pairs, given as their three integers.

#include <cstdint>
#include <vector>

namespace eng {

struct RsaKeyParts {
    std::vector<std::uint8_t> publicExponent;   ///< Big-endian, no leading zeros.
    std::vector<std::uint8_t> privateExponent;  ///< Big-endian, no leading zeros.
    std::vector<std::uint8_t> modulus;          ///< Big-endian, no leading zeros.
};

/// A fresh key pair of the given size in bits; throws eng::Error when generation fails.
RsaKeyParts GenerateRsaKey(unsigned bits);

}  // namespace eng
