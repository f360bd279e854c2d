#pragma once
/// The proof of the texts the client trusts first: the route, the patch route and the patch
/// list, both version lists and the server list. Each is served with a detached signature
/// beside it ("<file>.sig": Base64 of the Ed25519 signature over the file's name, a NUL
/// byte and the file's bytes), made by the content publisher with a private key that stays
/// with them. The public key is the deployment value "content.publicKey" (Base64 of its 32
/// bytes). A text without a valid signature is refused; the digests in a proven version
/// list then vouch for the bundles and archives it names.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class HttpRequest;
}

namespace ResService {

class ContentSignature {
public:
    static constexpr const char *kPublicKeySetting = "content.publicKey";
    static constexpr const char *kSuffix = ".sig";

    /// Where the signature of the file at `url` is served.
    static std::string SignatureUrl(const std::string &url) { return url + kSuffix; }
    /// The name of the file that `url` ends in, without a query or fragment.
    static std::string FileName(const std::string &url);
    /// What the publisher signs for a file of that name.
    static std::string SignedMessage(std::string_view fileName, std::string_view text);

    /// The signature that a finished request of SignatureUrl brought; none when it failed.
    static std::optional<std::string> Fetched(const eng::HttpRequest &request);

    /// Empty when `signature` proves the text fetched from `url`; otherwise why the text is
    /// refused, naming the file. `signature` is absent when none could be fetched.
    static std::string Refusal(const std::string &url, std::string_view text,
                               const std::optional<std::string> &signature);
    /// True when proven; a refusal is logged as an error.
    static bool Check(const std::string &url, std::string_view text,
                      const std::optional<std::string> &signature);

    /// For a text already fetched from `url` through the HTTP manager: fetches its
    /// signature the same way and hands the text to `onProven` only when it is proven.
    static void FetchProven(const std::string &url, std::string text,
                            std::function<void(const std::string &)> onProven);
};

}  // namespace ResService
