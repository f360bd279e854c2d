#pragma once
/// The proof of the texts the client trusts first: the route, the patch route and the patch
/// list, both version lists, the server list and the video list. Each is served with a
/// detached signature beside it, "<file>.sig", made by the content publisher with a private
/// key that stays with them. Its third line is "<version> <Base64 of the Ed25519 signature
/// over "content-v2", NUL, the file's name, NUL, the version, NUL, the file's bytes>"; its
/// first line, before a line "-", is the older form without a version, which this client
/// does not take. The public key is the deployment value "content.publicKey" (Base64 of its
/// 32 bytes). A text without a valid signature, or signed for a lower version than the
/// client has taken of that file (`ContentVersions`), is refused; the digests in a proven
/// version list then vouch for the bundles and archives it names.

#include <cstdint>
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
    /// What the publisher signs for a file of that name and version.
    static std::string SignedMessage(std::string_view fileName, std::uint64_t version, std::string_view text);

    /// A signature file's versioned line: the version and the signature's bytes.
    struct Proof {
        std::uint64_t version = 0;
        std::string signature;  ///< Base64.
    };
    /// The versioned line of a signature file's text; none when it has none (an older
    /// packer's) or it is malformed.
    static std::optional<Proof> ParseProof(std::string_view signatureText);

    /// Whether the versioned line of `signatureText` proves `text` as a file of that name
    /// under `publicKeyText` (the settings' form), whatever its version.
    static bool Proves(std::string_view fileName, std::string_view text, std::string_view signatureText,
                       std::string_view publicKeyText);

    /// The signature that a finished request of SignatureUrl brought; none when it failed.
    static std::optional<std::string> Fetched(const eng::HttpRequest &request);

    /// Empty when `signature` proves the text fetched from `url` at a version no lower than
    /// the one taken before; otherwise why the text is refused, naming the file.
    /// `signature` is absent when none could be fetched.
    static std::string Refusal(const std::string &url, std::string_view text,
                               const std::optional<std::string> &signature);
    /// True when proven; its version is then kept as taken. A refusal is logged as an error.
    static bool Check(const std::string &url, std::string_view text,
                      const std::optional<std::string> &signature);

    /// For a text already fetched from `url` through the HTTP manager: fetches its
    /// signature the same way and hands the text to `onProven` only when it is proven;
    /// otherwise `onRefused`, when given, runs.
    static void FetchProven(const std::string &url, std::string text,
                            std::function<void(const std::string &)> onProven,
                            std::function<void()> onRefused = {});

private:
    struct Verdict {
        std::string refusal;  ///< Empty when proven.
        std::uint64_t version = 0;
    };
    static Verdict Verify(const std::string &url, std::string_view text,
                          const std::optional<std::string> &signature);
};

}  // namespace ResService
