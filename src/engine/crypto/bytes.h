#pragma once
/// Byte helpers backed by the system's cryptographic library: random bytes from its
/// secure source, and Base64 in the standard alphabet.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Fills `out` from the cryptographic random source; throws eng::Error when it fails.
void SecureRandomBytes(std::span<std::uint8_t> out);

std::string Base64Encode(std::span<const std::uint8_t> bytes);
/// None for text that is not Base64 (line breaks and surrounding blanks are allowed).
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace eng
