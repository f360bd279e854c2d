#include "engine/crypto/bytes.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/core/error.h"

namespace eng {

void SecureRandomBytes(std::span<std::uint8_t> out) {
    if (out.empty()) return;
    if (RAND_bytes(out.data(), int(out.size())) != 1) throw Error("random source failed");
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()), bytes.data(), int(bytes.size()));
    text.resize(std::size_t(n));
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    EVP_ENCODE_CTX *context = EVP_ENCODE_CTX_new();
    if (!context) return std::nullopt;
    std::vector<std::uint8_t> bytes(3 * (text.size() / 4 + 1) + 3);
    int written = 0;
    int tail = 0;
    EVP_DecodeInit(context);
    bool ok = EVP_DecodeUpdate(context, bytes.data(), &written,
                               reinterpret_cast<const unsigned char *>(text.data()), int(text.size())) >= 0 &&
              EVP_DecodeFinal(context, bytes.data() + written, &tail) == 1;
    EVP_ENCODE_CTX_free(context);
    if (!ok) return std::nullopt;
    bytes.resize(std::size_t(written + tail));
    return bytes;
}

}  // namespace eng
