/*
 * Turns a hexadecimal key text into a Blowfish cipher and passes frames through it in CBC mode. An
 * enciphered frame is the vector followed by whole cipher blocks, so Decrypt_CBC_BTM finds the
 * vector in the frame itself. Both directions share InitVector: deciphering a frame replaces the
 * vector that the next encryption starts from.
 */
#include "net/cipher/blow_fish.h"

#include <cstring>

#include "engine/core/error.h"
#include "engine/crypto/block_cipher.h"
#include "engine/crypto/bytes.h"
#include "net/records/byte_buffer.h"

namespace CryptoUtility {
namespace {

constexpr std::size_t kBlock = eng::BlowfishCbc::kBlockSize;

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

// Rounds up to a multiple of the block size: 13 becomes (13 + 7) / 8 * 8 = 16, while 0 and 16 stay
// as they are.
std::size_t WholeBlocks(std::size_t n) { return (n + kBlock - 1) / kBlock * kBlock; }

}  // namespace

std::vector<std::uint8_t> BlowFish::DecodeKey(std::string_view hexKey) {
    // The last digit of an odd-length text is dropped: "abc" gives the single byte 0xAB.
    std::vector<std::uint8_t> bytes(hexKey.size() / 2);
    // Digits above "f" can exceed a byte, so the sum wraps: "zz" is 16 * 35 + 35 = 595, stored as
    // 595 - 512 = 83.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t((16 * DigitValue(hexKey[2 * i]) + DigitValue(hexKey[2 * i + 1])) % 256);
    return bytes;
}

BlowFish::BlowFish(std::string_view hexKey) : key_(DecodeKey(hexKey)) {
    if (key_.size() > eng::BlowfishCbc::kMaxKeySize) throw eng::Error("Key too long. 56 bytes required.");
    if (key_.empty()) throw eng::Error("Key is empty.");
    cipher_ = std::make_unique<eng::BlowfishCbc>(key_);
}

BlowFish::~BlowFish() = default;

std::shared_ptr<NetWork::ByteBuffer> BlowFish::Encrypt_CBC_BTM(std::span<const std::uint8_t> pt) {
    if (!ivSet) SetRandomIV();
    std::size_t padded = WholeBlocks(pt.size());
    // The first test also catches a size so large that rounding it up wrapped to a small number;
    // the second leaves room for the vector in front.
    if (pt.size() > NetWork::ByteBuffer::kSize || padded + kBlock > NetWork::ByteBuffer::kSize)
        throw eng::Error("Blowfish: " + std::to_string(pt.size()) + " bytes do not fit a frame");
    auto work = NetWork::ByteBufferPool::Get(pt.data(), std::int32_t(pt.size()));
    // The pool hands out buffers zeroed beyond their valid bytes, so the fill is zero.
    cipher_->Encrypt({work->GetByteArr(), padded}, InitVector);
    auto result = NetWork::ByteBufferPool::Get(nullptr, 0);
    std::memcpy(result->GetByteArr(), InitVector.data(), kBlock);
    std::memcpy(result->GetByteArr() + kBlock, work->GetByteArr(), padded);
    result->Length = std::int32_t(padded + kBlock);
    // The cipher has written past the original length, so the length is raised to cover those
    // bytes before the buffer goes back to the pool.
    work->Length = std::int32_t(padded);
    NetWork::ByteBufferPool::Recycle(work);
    return result;
}

std::vector<std::uint8_t> BlowFish::Decrypt_CBC_BTM(std::span<const std::uint8_t> tmp) {
    if (tmp.size() < kBlock) throw eng::Error("Invalid IV size.");
    IV(tmp.first(kBlock));
    std::vector<std::uint8_t> plain(tmp.begin() + kBlock, tmp.end());
    plain.resize(WholeBlocks(plain.size()), 0);
    cipher_->Decrypt(plain, InitVector);
    // The zero fill added before encryption is still at the end, since the frame carries no plain
    // length; a frame of just the vector gives an empty result.
    return plain;
}

void BlowFish::IV(std::span<const std::uint8_t> vector) {
    if (vector.size() != kBlock) throw eng::Error("Invalid IV size.");
    std::memcpy(InitVector.data(), vector.data(), kBlock);
    ivSet = true;
}

const BlowFish::Vector &BlowFish::SetRandomIV() {
    eng::SecureRandomBytes(InitVector);
    ivSet = true;
    return InitVector;
}

}  // namespace CryptoUtility
