#pragma once
/// Ed25519 signatures, the proof that a text comes from whoever holds the private key:
/// the client only verifies, with a public key it was given out of band.

#include <cstdint>
#include <span>

namespace eng {

constexpr std::size_t kSignaturePublicKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

/// True when `signature` is the signature of `message` under `publicKey`. A key or a
/// signature of the wrong size is never valid.
bool VerifySignature(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> message,
                     std::span<const std::uint8_t> signature);

}  // namespace eng
