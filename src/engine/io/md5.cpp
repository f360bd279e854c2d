// The only file that includes OpenSSL's digest header; it includes no game header.
#include "engine/io/md5.h"

#include <openssl/evp.h>

#include "engine/core/error.h"

namespace eng {

struct Md5Hasher::State {
    // Created in the constructor, reused after each Finish and freed with the hasher.
    EVP_MD_CTX *context = nullptr;
};

Md5Hasher::Md5Hasher() : state_(std::make_unique<State>()) {
    state_->context = EVP_MD_CTX_new();
    if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr) != 1)
        throw Error("MD5 is not available");
}

Md5Hasher::~Md5Hasher() { EVP_MD_CTX_free(state_->context); }

void Md5Hasher::Update(const void *data, std::size_t size) {
    // An empty piece leaves the digest as it is, so a null pointer of size 0 does not reach
    // OpenSSL.
    if (size > 0) EVP_DigestUpdate(state_->context, data, size);
}

Md5Digest Md5Hasher::Finish() {
    Md5Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context, digest.data(), &length);
    // Taking the digest leaves the context spent. Setting it up again here lets the same hasher
    // start on new content with the next Update.
    EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr);
    return digest;
}

Md5Digest Md5(const void *data, std::size_t size) {
    Md5Hasher hasher;
    hasher.Update(data, size);
    return hasher.Finish();
}

std::string ToHex(const Md5Digest &digest, HexCase letters) {
    const char *digits = letters == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (std::uint8_t byte : digest) {
        // High half first: the byte 0x3A gives digits[3] and then digits[10], so "3a" or "3A".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Md5Hex(std::string_view bytes, HexCase letters) { return ToHex(Md5(bytes), letters); }

std::optional<std::string> Md5Hex(std::istream &in, HexCase letters) {
    Md5Hasher hasher;
    char buffer[1 << 16];
    while (in) {
        // The last read usually comes up short and sets the fail bit, yet its bytes count: 70000
        // bytes arrive as 65536 and then 4464.
        in.read(buffer, sizeof buffer);
        hasher.Update(buffer, std::size_t(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return ToHex(hasher.Finish(), letters);
}

}  // namespace eng
