// The Blowfish calls are deprecated in OpenSSL 3 but work without the legacy provider.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "engine/crypto/block_cipher.h"

#include <openssl/blowfish.h>

#include "engine/core/error.h"

namespace eng {

struct BlowfishCbc::Schedule {
    BF_KEY key;
};

namespace {

void RequireWholeBlocks(std::span<std::uint8_t> data) {
    if (data.size() % BlowfishCbc::kBlockSize != 0) throw Error("Blowfish: data is not whole 8-byte blocks");
}

}  // namespace

BlowfishCbc::BlowfishCbc(std::span<const std::uint8_t> key) : schedule_(std::make_unique<Schedule>()) {
    if (key.empty()) throw Error("Blowfish: empty key");
    if (key.size() > kMaxKeySize) throw Error("Blowfish: key over 56 bytes");
    BF_set_key(&schedule_->key, int(key.size()), key.data());
}

BlowfishCbc::~BlowfishCbc() = default;

void BlowfishCbc::Encrypt(std::span<std::uint8_t> data, const Block &iv) const {
    RequireWholeBlocks(data);
    Block chain = iv;  // BF_cbc_encrypt advances the vector it is given.
    BF_cbc_encrypt(data.data(), data.data(), long(data.size()), &schedule_->key, chain.data(), BF_ENCRYPT);
}

void BlowfishCbc::Decrypt(std::span<std::uint8_t> data, const Block &iv) const {
    RequireWholeBlocks(data);
    Block chain = iv;
    BF_cbc_encrypt(data.data(), data.data(), long(data.size()), &schedule_->key, chain.data(), BF_DECRYPT);
}

}  // namespace eng
