#pragma once
/// A content publisher's key pair for tests: signs texts the way the packer does, so that
/// a test can serve start-up texts the client accepts, and hands out the public half for
/// the device settings.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace support {

class ContentSigner {
public:
    ContentSigner();
    ~ContentSigner();
    ContentSigner(const ContentSigner &) = delete;
    ContentSigner &operator=(const ContentSigner &) = delete;

    /// Base64 of the 32 bytes of the public key, as the settings hold it.
    const std::string &publicKey() const { return publicKey_; }
    /// The text of the signature file of a file called `fileName` holding `text`, signed
    /// for that content version, as the packer writes it.
    std::string Sign(std::string_view fileName, std::string_view text, std::uint64_t version = 1) const;
    /// The older packer's signature file: one line, no version.
    std::string SignWithoutVersion(std::string_view fileName, std::string_view text) const;
    /// Writes `text` to `path` and its signature to `path` + ".sig".
    void WriteSigned(const std::filesystem::path &path, std::string_view text,
                     std::uint64_t version = 1) const;

private:
    /// Base64 of the signature over the message.
    std::string SignMessage(std::string_view message) const;
    struct Key;
    std::unique_ptr<Key> key_;
    std::string publicKey_;
};

/// The signer of this test process, made on first use.
const ContentSigner &TestSigner();

}  // namespace support
