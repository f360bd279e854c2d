#pragma once
/// Raw RSA over texts, used to unwrap the connection key that the server sends. A key is
/// the Base64 text of one length byte, a first component of that many bytes and a second
/// component (the rest), both unsigned big-endian: exponent, then modulus.

#include <string>
#include <string_view>

namespace CryptoUtility {

class RSAHelper {
public:
    struct RSAKey {
        std::string PublicKey;
        std::string PrivateKey;
    };

    /// Each "@"-separated hexadecimal piece c becomes the UTF-8 text of c^e mod n; on any
    /// failure the input comes back unchanged.
    static std::string DecryptString(std::string_view encryptString, std::string_view key);
    /// The counterpart: pieces of 128 characters, each m^d mod n in upper-case hexadecimal,
    /// joined by "@". A source of more than 117 characters comes back unchanged.
    static std::string EncryptString(std::string_view source, std::string_view key);
    /// True when the source has fewer than 118 characters.
    static bool CheckSourceValidate(std::string_view source);
    /// A fresh 1024-bit key pair in the key form.
    static RSAKey GetRASKey();
};

}  // namespace CryptoUtility
