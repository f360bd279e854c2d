#pragma once
/// An arbitrary-precision unsigned integer: hexadecimal text and big-endian bytes in and
/// out, and the modular power that raw RSA needs.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class BigUnsigned {
public:
    BigUnsigned();
    ~BigUnsigned();
    BigUnsigned(const BigUnsigned &other);
    BigUnsigned &operator=(const BigUnsigned &other);
    BigUnsigned(BigUnsigned &&) noexcept;
    BigUnsigned &operator=(BigUnsigned &&) noexcept;

    /// Digits 0-9, a-f, A-F; none for an empty text or any other character.
    static std::optional<BigUnsigned> FromHex(std::string_view digits);
    static BigUnsigned FromBytes(std::span<const std::uint8_t> bigEndian);

    /// Big-endian bytes without leading zero bytes (none for 0).
    std::vector<std::uint8_t> ToBytes() const;
    /// Upper-case digits without leading zeros ("0" for 0).
    std::string ToHex() const;
    bool IsZero() const;

    /// this^exponent mod modulus; throws eng::Error for a zero modulus.
    BigUnsigned ModPow(const BigUnsigned &exponent, const BigUnsigned &modulus) const;

private:
    struct Number;
    std::unique_ptr<Number> number_;
};

}  // namespace eng
