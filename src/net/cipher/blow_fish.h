#pragma once
/// The connection cipher: Blowfish in CBC mode with one 8-byte vector per key, drawn at
/// the first encryption and sent in every frame. The peer expects exactly this, so the
/// vector is not renewed per frame.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class BlowfishCbc;
}
namespace NetWork {
class ByteBuffer;
}

namespace CryptoUtility {

class BlowFish {
public:
    using Vector = std::array<std::uint8_t, 8>;

    /// Decodes the hexadecimal key text (digits beyond "f" count on up to "z" = 35, other
    /// characters 0) and runs the key schedule. Throws eng::Error for an empty key or
    /// "Key too long. 56 bytes required.".
    explicit BlowFish(std::string_view hexKey);
    ~BlowFish();

    /// The key bytes of a key text, as the constructor reads it.
    static std::vector<std::uint8_t> DecodeKey(std::string_view hexKey);

    /// The vector followed by the CBC ciphertext of `pt` zero-filled to whole blocks, in a
    /// pooled work buffer that the caller recycles once it has copied it.
    std::shared_ptr<NetWork::ByteBuffer> Encrypt_CBC_BTM(std::span<const std::uint8_t> pt);
    /// Takes the first 8 bytes as the vector (replacing the object's) and deciphers the rest,
    /// zero-filled to whole blocks.
    std::vector<std::uint8_t> Decrypt_CBC_BTM(std::span<const std::uint8_t> tmp);

    const Vector &IV() const { return InitVector; }
    /// Throws eng::Error "Invalid IV size." unless given 8 bytes.
    void IV(std::span<const std::uint8_t> vector);
    bool IVSet() const { return ivSet; }
    const Vector &SetRandomIV();

    bool NonStandard() const { return nonStandardMethod; }
    void NonStandard(bool on) { nonStandardMethod = on; }
    const std::vector<std::uint8_t> &key() const { return key_; }

private:
    std::vector<std::uint8_t> key_;
    std::unique_ptr<eng::BlowfishCbc> cipher_;
    Vector InitVector{};
    bool ivSet = false;
    bool nonStandardMethod = false;
};

}  // namespace CryptoUtility
