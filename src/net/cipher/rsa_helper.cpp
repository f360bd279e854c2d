/*
 * Converts RSA keys to and from their Base64 form and applies modular exponentiation to texts.
 * EncryptString and DecryptString both feed their pieces to ModPow with the two numbers that
 * DecodeKey unpacks, so the half of the key pair passed in decides which exponent is applied.
 * Neither lets an eng::Error out: an unusable key or a failed step returns the input text instead.
 */
#include "net/cipher/rsa_helper.h"

#include <optional>
#include <vector>

#include "engine/core/error.h"
#include "engine/crypto/big_unsigned.h"
#include "engine/crypto/bytes.h"
#include "engine/crypto/rsa_key.h"

namespace CryptoUtility {
namespace {

constexpr std::size_t kMaxSourceCharacters = 117;
constexpr std::size_t kPieceCharacters = 128;
constexpr unsigned kKeyBits = 1024;
constexpr char kSeparator = '@';

struct KeyParts {
    eng::BigUnsigned exponent;
    eng::BigUnsigned modulus;
};

// Splits the decoded bytes by the leading length: for 03 01 00 01 and then the modulus, first is
// 3, the exponent is 01 00 01 = 65537 and the modulus starts at index 4.
std::optional<KeyParts> DecodeKey(std::string_view key) {
    auto bytes = eng::Base64Decode(key);
    if (!bytes || bytes->empty()) return std::nullopt;
    std::size_t first = (*bytes)[0];
    // At least one modulus byte must follow the exponent; this also keeps both subspans inside the
    // buffer.
    if (1 + first >= bytes->size()) return std::nullopt;
    std::span<const std::uint8_t> all(*bytes);
    KeyParts parts{eng::BigUnsigned::FromBytes(all.subspan(1, first)),
                   eng::BigUnsigned::FromBytes(all.subspan(1 + first))};
    // A remainder modulo zero does not exist, so such a key counts as unreadable.
    if (parts.modulus.IsZero()) return std::nullopt;
    return parts;
}

std::string EncodeKey(const std::vector<std::uint8_t> &first, const std::vector<std::uint8_t> &second) {
    // The length goes into a single byte, where 256 would be stored as 0 and DecodeKey would split
    // the key in the wrong place.
    if (first.size() > 255) throw eng::Error("RSA key component over 255 bytes");
    std::vector<std::uint8_t> bytes;
    bytes.push_back(std::uint8_t(first.size()));
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return eng::Base64Encode(bytes);
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    auto start = text.find_first_not_of(kBlanks);
    // A text of blanks alone has no last character to measure to, so it ends here as an empty
    // view.
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

/// Characters as code points: UTF-8 continuation bytes do not count.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

/// Byte offset after `characters` code points from `start`.
std::size_t AdvanceCharacters(std::string_view text, std::size_t start, std::size_t characters) {
    // The start must lie on a character boundary. Each step takes a lead byte and its continuation
    // bytes, so a piece never ends inside a character: over C3 A9, one character moves the offset
    // by 2.
    std::size_t i = start;
    while (i < text.size() && characters > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        --characters;
    }
    return i;
}

}  // namespace

std::string RSAHelper::DecryptString(std::string_view encryptString, std::string_view key) {
    try {
        auto parts = DecodeKey(key);
        if (!parts) return std::string(encryptString);
        std::string result;
        std::size_t start = 0;
        // Setting start to end + 1 after the last piece makes it size + 1, which ends the loop; a
        // text ending in the separator first yields one empty piece, which is skipped.
        while (start <= encryptString.size()) {
            std::size_t end = encryptString.find(kSeparator, start);
            if (end == std::string_view::npos) end = encryptString.size();
            std::string_view piece = encryptString.substr(start, end - start);
            start = end + 1;
            if (piece.empty()) continue;
            auto cipher = eng::BigUnsigned::FromHex(Trim(piece));
            // One unreadable piece discards what was already deciphered, so the caller gets the
            // whole input and never a partial text.
            if (!cipher) return std::string(encryptString);
            auto plain = cipher->ModPow(parts->exponent, parts->modulus).ToBytes();
            result.append(plain.begin(), plain.end());
        }
        return result;
    } catch (const eng::Error &) {
        return std::string(encryptString);
    }
}

std::string RSAHelper::EncryptString(std::string_view source, std::string_view key) {
    try {
        // The throw is caught below, which is how an overlong source comes back unchanged.
        if (!CheckSourceValidate(source)) throw eng::Error("source string too long");
        auto parts = DecodeKey(key);
        if (!parts) return std::string(source);
        std::string result;
        for (std::size_t start = 0; start < source.size();) {
            std::size_t end = AdvanceCharacters(source, start, kPieceCharacters);
            std::string_view piece = source.substr(start, end - start);
            start = end;
            auto m = eng::BigUnsigned::FromBytes(
                {reinterpret_cast<const std::uint8_t *>(piece.data()), piece.size()});
            if (!result.empty()) result += kSeparator;
            result += m.ModPow(parts->exponent, parts->modulus).ToHex();
        }
        return result;
    } catch (const eng::Error &) {
        return std::string(source);
    }
}

bool RSAHelper::CheckSourceValidate(std::string_view source) {
    return CharacterCount(source) <= kMaxSourceCharacters;
}

RSAHelper::RSAKey RSAHelper::GetRASKey() {
    auto parts = eng::GenerateRsaKey(kKeyBits);
    // Both halves carry the modulus, so each can be decoded without the other.
    return {EncodeKey(parts.publicExponent, parts.modulus), EncodeKey(parts.privateExponent, parts.modulus)};
}

}  // namespace CryptoUtility
