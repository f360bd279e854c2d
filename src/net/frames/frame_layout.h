#pragma once
/// The two frame layouts, little-endian throughout. To the server: length (bytes after
/// this field), protobufLen (timestamp plus body before the fill), message id, then the
/// 8-byte timestamp and the body, or the cipher's vector and its ciphertext. From the
/// server: length (body + 6), result code, message id, body, never enciphered.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace CryptoUtility {
class BlowFish;
}
namespace SocketShared {
class SocketData;
}

namespace NetFrames {

inline std::uint16_t ReadU16(const std::uint8_t *at) { return std::uint16_t(at[0] | (at[1] << 8)); }
inline std::uint32_t ReadU32(const std::uint8_t *at) {
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
           (std::uint32_t(at[3]) << 24);
}
inline float ReadF32(const std::uint8_t *at) {
    std::uint32_t bits = ReadU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void WriteU16(std::uint8_t *at, std::uint16_t value) {
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}
inline void WriteU32(std::uint8_t *at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}
inline void WriteU64(std::uint8_t *at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = std::uint8_t(value >> (8 * i));
}
inline void WriteF32(std::uint8_t *at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(at, bits);
}

/// The outgoing record of a body: the stamp and the body (enciphered with a cipher), with
/// 8 spare bytes at the end that the writer does not send. Throws eng::Error when the
/// result does not fit the record's 8192 bytes.
std::unique_ptr<SocketShared::SocketData> BuildRecord(std::uint32_t id, std::span<const std::uint8_t> body,
                                                      std::span<const std::uint8_t, 8> stamp,
                                                      CryptoUtility::BlowFish *cipher);

/// The 8 header bytes of an outgoing record: length - 2, protobufLen, id.
void WriteHeader(std::uint8_t *out, const SocketShared::SocketData &record);

}  // namespace NetFrames
