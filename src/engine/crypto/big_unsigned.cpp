#include "engine/crypto/big_unsigned.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>

#include "engine/core/error.h"

namespace eng {

struct BigUnsigned::Number {
    BIGNUM *bn = BN_new();
    ~Number() { BN_free(bn); }
};

BigUnsigned::BigUnsigned() : number_(std::make_unique<Number>()) {
    if (!number_->bn) throw Error("BigUnsigned: out of memory");
}
BigUnsigned::~BigUnsigned() = default;
BigUnsigned::BigUnsigned(const BigUnsigned &other) : BigUnsigned() {
    BN_copy(number_->bn, other.number_->bn);
}
BigUnsigned &BigUnsigned::operator=(const BigUnsigned &other) {
    if (this != &other) BN_copy(number_->bn, other.number_->bn);
    return *this;
}
BigUnsigned::BigUnsigned(BigUnsigned &&) noexcept = default;
BigUnsigned &BigUnsigned::operator=(BigUnsigned &&) noexcept = default;

std::optional<BigUnsigned> BigUnsigned::FromHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return std::nullopt;
    }
    BigUnsigned value;
    std::string text(digits);
    if (BN_hex2bn(&value.number_->bn, text.c_str()) != int(text.size())) return std::nullopt;
    return value;
}

BigUnsigned BigUnsigned::FromBytes(std::span<const std::uint8_t> bigEndian) {
    BigUnsigned value;
    if (!BN_bin2bn(bigEndian.data(), int(bigEndian.size()), value.number_->bn))
        throw Error("BigUnsigned: cannot read bytes");
    return value;
}

std::vector<std::uint8_t> BigUnsigned::ToBytes() const {
    std::vector<std::uint8_t> bytes(std::size_t(BN_num_bytes(number_->bn)));
    BN_bn2bin(number_->bn, bytes.data());
    return bytes;
}

std::string BigUnsigned::ToHex() const {
    if (BN_is_zero(number_->bn)) return "0";
    char *text = BN_bn2hex(number_->bn);
    std::string hex(text);
    OPENSSL_free(text);
    // BN_bn2hex writes whole bytes, so one leading zero may stand before the digits.
    if (hex.size() > 1 && hex[0] == '0') hex.erase(0, 1);
    return hex;
}

bool BigUnsigned::IsZero() const { return BN_is_zero(number_->bn); }

BigUnsigned BigUnsigned::ModPow(const BigUnsigned &exponent, const BigUnsigned &modulus) const {
    if (modulus.IsZero()) throw Error("BigUnsigned: zero modulus");
    BN_CTX *context = BN_CTX_new();
    BigUnsigned result;
    int ok = BN_mod_exp(result.number_->bn, number_->bn, exponent.number_->bn, modulus.number_->bn, context);
    BN_CTX_free(context);
    if (!ok) throw Error("BigUnsigned: modular power failed");
    return result;
}

}  // namespace eng
