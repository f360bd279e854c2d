/*
 * Creates an Ed25519 key pair with OpenSSL and builds signature files from it. The two public
 * signing methods each compose a message with zero bytes between its parts and pass it to the one
 * private method that signs. The versioned form contains the unversioned line too, and the file
 * writer stores that text beside the content it covers.
 */
#include "support/content_signing.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/crypto/bytes.h"

namespace support {

struct ContentSigner::Key {
    EVP_PKEY *pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

ContentSigner::ContentSigner() : key_(std::make_unique<Key>()) {
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    const bool made =
        context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key_->pkey) == 1;
    EVP_PKEY_CTX_free(context);
    // A throw here leaks nothing: key_ is already constructed, so its destructor frees whatever
    // was made.
    if (!made) throw std::runtime_error("no signing key could be made");
    std::vector<std::uint8_t> raw(32);
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_->pkey, raw.data(), &size) != 1)
        throw std::runtime_error("no public key");
    publicKey_ = eng::Base64Encode(raw);
}

// Defined here because unique_ptr needs the complete Key to delete it.
ContentSigner::~ContentSigner() = default;

std::string ContentSigner::SignMessage(std::string_view message) const {
    std::vector<std::uint8_t> signature(64);
    std::size_t size = signature.size();
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, hence the null type, and signs the whole message in one
    // call.
    const bool signed_ =
        context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
        EVP_DigestSign(context, signature.data(), &size,
                       reinterpret_cast<const unsigned char *>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(context);
    if (!signed_) throw std::runtime_error("signing failed");
    return eng::Base64Encode(signature);
}

std::string ContentSigner::SignWithoutVersion(std::string_view fileName, std::string_view text) const {
    std::string message(fileName);
    // The zero byte marks where the name ends: without it, "ab" with "c" would sign the same bytes
    // as "a" with "bc".
    message += '\0';
    message.append(text);
    return SignMessage(message) + "\n";
}

std::string ContentSigner::Sign(std::string_view fileName, std::string_view text,
                                std::uint64_t version) const {
    // Written here without the client's code, so that a test holds the client to the packer's form.
    std::string message = "content-v2";
    message += '\0';
    message.append(fileName);
    message += '\0';
    message += std::to_string(version);
    message += '\0';
    message.append(text);
    // For version 3 the result is three lines: the unversioned signature, "-", then "3 " and the
    // signature that also covers the version.
    return SignWithoutVersion(fileName, text) + "-\n" + std::to_string(version) + " " + SignMessage(message) +
           "\n";
}

void ContentSigner::WriteSigned(const std::filesystem::path &path, std::string_view text,
                                std::uint64_t version) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    // Only the last path component is signed, so the pair may move to another folder but not be
    // renamed.
    std::ofstream(path.string() + ".sig", std::ios::binary) << Sign(path.filename().string(), text, version);
}

const ContentSigner &TestSigner() {
    static const ContentSigner signer;
    return signer;
}

}  // namespace support
