#pragma once
/// The Blowfish block cipher in CBC mode over whole 8-byte blocks. Blocks are read as two
/// big-endian 32-bit halves, as the published cipher defines them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace eng {

class BlowfishCbc {
public:
    static constexpr std::size_t kBlockSize = 8;
    static constexpr std::size_t kMaxKeySize = 56;
    using Block = std::array<std::uint8_t, kBlockSize>;

    /// Runs the key schedule; throws eng::Error for an empty key or one over 56 bytes.
    explicit BlowfishCbc(std::span<const std::uint8_t> key);
    ~BlowfishCbc();
    BlowfishCbc(const BlowfishCbc &) = delete;
    BlowfishCbc &operator=(const BlowfishCbc &) = delete;

    /// Enciphers `data` in place; its size must be a multiple of 8 (else eng::Error).
    void Encrypt(std::span<std::uint8_t> data, const Block &iv) const;
    /// Deciphers `data` in place; its size must be a multiple of 8 (else eng::Error).
    void Decrypt(std::span<std::uint8_t> data, const Block &iv) const;

private:
    struct Schedule;
    std::unique_ptr<Schedule> schedule_;
};

}  // namespace eng
