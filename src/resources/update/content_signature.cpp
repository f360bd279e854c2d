#include "resources/update/content_signature.h"

#include <charconv>
#include <vector>

#include "core/log/log_util.h"
#include "engine/crypto/bytes.h"
#include "engine/crypto/signature.h"
#include "engine/device/device.h"
#include "engine/io/http.h"
#include "resources/http/http_post_get_manager.h"
#include "resources/update/content_versions.h"

using BrenicLog::LogUtil;

namespace ResService {
namespace {

constexpr const char *kClass = "ContentSignature";
constexpr const char *kDomain = "content-v2";

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

}  // namespace

std::string ContentSignature::FileName(const std::string &url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ContentSignature::SignedMessage(std::string_view fileName, std::uint64_t version,
                                            std::string_view text) {
    // The leading word keeps this form apart from the older one, which starts with the
    // file's name; the name binds the signature to the file's role (a signed server list
    // cannot pass as a route), the version to its publication.
    std::string message = kDomain;
    message += '\0';
    message.append(fileName);
    message += '\0';
    message += std::to_string(version);
    message += '\0';
    message.append(text);
    return message;
}

std::optional<ContentSignature::Proof> ContentSignature::ParseProof(std::string_view signatureText) {
    // The versioned line follows the line "-" that ends what older clients read.
    std::vector<std::string_view> lines;
    while (!signatureText.empty()) {
        const std::size_t end = signatureText.find('\n');
        std::string_view line = signatureText.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        signatureText.remove_prefix(end + 1);
    }
    if (lines.size() < 3 || lines[1] != "-") return std::nullopt;
    const std::string_view line = lines[2];
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos) return std::nullopt;
    Proof proof;
    const char *first = line.data();
    const char *last = line.data() + space;
    auto [end, error] = std::from_chars(first, last, proof.version);
    if (error != std::errc() || end != last || proof.version > ContentVersions::kMaxVersion)
        return std::nullopt;
    proof.signature = std::string(line.substr(space + 1));
    if (proof.signature.empty()) return std::nullopt;
    return proof;
}

bool ContentSignature::Proves(std::string_view fileName, std::string_view text,
                              std::string_view signatureText, std::string_view publicKeyText) {
    const auto key = eng::Base64Decode(publicKeyText);
    const auto proof = ParseProof(signatureText);
    if (!key || key->size() != eng::kSignaturePublicKeySize || !proof) return false;
    const auto bytes = eng::Base64Decode(proof->signature);
    return bytes && eng::VerifySignature(*key, Bytes(SignedMessage(fileName, proof->version, text)), *bytes);
}

std::string ContentSignature::Refusal(const std::string &url, std::string_view text,
                                      const std::optional<std::string> &signature) {
    return Verify(url, text, signature).refusal;
}

ContentSignature::Verdict ContentSignature::Verify(const std::string &url, std::string_view text,
                                                   const std::optional<std::string> &signature) {
    const std::string file = FileName(url);
    const std::string refused = "refused " + file + ": ";
    auto no = [&refused](const std::string &why) { return Verdict{refused + why, 0}; };
    const std::optional<std::string> keyText = eng::GetDevice().Setting(kPublicKeySetting);
    if (!keyText || keyText->empty())
        return no(std::string("the settings name no content publisher's key (") + kPublicKeySetting + ")");
    const auto key = eng::Base64Decode(*keyText);
    if (!key || key->size() != eng::kSignaturePublicKeySize)
        return no(std::string("the settings' ") + kPublicKeySetting + " is not a public key");
    if (!signature) return no("it came without its signature (" + file + kSuffix + ")");
    const auto proof = ParseProof(*signature);
    if (!proof) return no("its signature (" + file + kSuffix + ") carries no content version");
    const auto bytes = eng::Base64Decode(proof->signature);
    if (!bytes || !eng::VerifySignature(*key, Bytes(SignedMessage(file, proof->version, text)), *bytes))
        return no("its signature does not match the content publisher's key");
    if (auto taken = ContentVersions::Highest(file); taken && proof->version < *taken)
        return no("it is signed for content version " + std::to_string(proof->version) +
                  ", older than version " + std::to_string(*taken) + " that this client has already taken");
    return {"", proof->version};
}

std::optional<std::string> ContentSignature::Fetched(const eng::HttpRequest &request) {
    if (request.result() != eng::HttpRequest::Result::Success || request.status() != 200) return std::nullopt;
    return request.text();
}

bool ContentSignature::Check(const std::string &url, std::string_view text,
                             const std::optional<std::string> &signature) {
    const Verdict verdict = Verify(url, text, signature);
    if (!verdict.refusal.empty()) {
        LogUtil::Error(kClass, "Check", verdict.refusal);
        return false;
    }
    // A text that cannot be recorded is still taken: the record guards later starts.
    ContentVersions::Accept(FileName(url), verdict.version);
    return true;
}

void ContentSignature::FetchProven(const std::string &url, std::string text,
                                   std::function<void(const std::string &)> onProven,
                                   std::function<void()> onRefused) {
    auto http = HttpPostGetManager::Inst();
    if (!http) return;
    auto shared = std::make_shared<std::string>(std::move(text));
    http->SendRequestAsync(
        SignatureUrl(url),
        [url, shared, onProven, onRefused](const std::string &signature) {
            if (Check(url, *shared, signature)) {
                if (onProven) onProven(*shared);
            } else if (onRefused) {
                onRefused();
            }
        },
        [url, shared, onRefused] {
            Check(url, *shared, std::nullopt);
            if (onRefused) onRefused();
        });
}

}  // namespace ResService
