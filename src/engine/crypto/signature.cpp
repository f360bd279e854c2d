#include "engine/crypto/signature.h"

#include <openssl/evp.h>

namespace eng {

bool VerifySignature(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> message,
                     std::span<const std::uint8_t> signature) {
    if (publicKey.size() != kSignaturePublicKeySize || signature.size() != kSignatureSize) return false;
    EVP_PKEY *key =
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size());
    if (!key) return false;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // Ed25519 hashes the message itself: no digest is named, and it is verified in one pass.
    const bool valid =
        context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
        EVP_DigestVerify(context, signature.data(), signature.size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}

}  // namespace eng
