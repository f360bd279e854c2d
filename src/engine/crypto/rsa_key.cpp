#include "engine/crypto/rsa_key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "engine/core/error.h"

namespace eng {
namespace {

std::vector<std::uint8_t> Parameter(EVP_PKEY *key, const char *name) {
    BIGNUM *value = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &value) != 1)
        throw Error("RSA key: no parameter " + std::string(name));
    std::vector<std::uint8_t> bytes(std::size_t(BN_num_bytes(value)));
    BN_bn2bin(value, bytes.data());
    BN_clear_free(value);
    return bytes;
}

}  // namespace

RsaKeyParts GenerateRsaKey(unsigned bits) {
    EVP_PKEY *key = EVP_RSA_gen(bits);
    if (!key) throw Error("RSA key generation failed");
    RsaKeyParts parts;
    try {
        parts.publicExponent = Parameter(key, OSSL_PKEY_PARAM_RSA_E);
        parts.privateExponent = Parameter(key, OSSL_PKEY_PARAM_RSA_D);
        parts.modulus = Parameter(key, OSSL_PKEY_PARAM_RSA_N);
    } catch (const Error &) {
        EVP_PKEY_free(key);
        throw;
    }
    EVP_PKEY_free(key);
    return parts;
}

}  // namespace eng
