#include "resources/update/content_signature.h"

#include <vector>

#include "core/log/log_util.h"
#include "engine/crypto/bytes.h"
#include "engine/crypto/signature.h"
#include "engine/device/device.h"
#include "engine/io/http.h"
#include "resources/http/http_post_get_manager.h"

using BrenicLog::LogUtil;

namespace ResService {
namespace {

constexpr const char *kClass = "ContentSignature";

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

}  // namespace

std::string ContentSignature::FileName(const std::string &url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ContentSignature::SignedMessage(std::string_view fileName, std::string_view text) {
    std::string message(fileName);
    // The name binds the signature to the file's role: a signed server list cannot pass
    // as a route.
    message += '\0';
    message.append(text);
    return message;
}

std::string ContentSignature::Refusal(const std::string &url, std::string_view text,
                                      const std::optional<std::string> &signature) {
    const std::string file = FileName(url);
    const std::string refused = "refused " + file + ": ";
    const std::optional<std::string> keyText = eng::GetDevice().Setting(kPublicKeySetting);
    if (!keyText || keyText->empty())
        return refused + "the settings name no content publisher's key (" + kPublicKeySetting + ")";
    const auto key = eng::Base64Decode(*keyText);
    if (!key || key->size() != eng::kSignaturePublicKeySize)
        return refused + "the settings' " + kPublicKeySetting + " is not a public key";
    if (!signature) return refused + "it came without its signature (" + file + kSuffix + ")";
    const auto proof = eng::Base64Decode(*signature);
    if (!proof || !eng::VerifySignature(*key, Bytes(SignedMessage(file, text)), *proof))
        return refused + "its signature does not match the content publisher's key";
    return "";
}

std::optional<std::string> ContentSignature::Fetched(const eng::HttpRequest &request) {
    if (request.result() != eng::HttpRequest::Result::Success || request.status() != 200) return std::nullopt;
    return request.text();
}

bool ContentSignature::Check(const std::string &url, std::string_view text,
                             const std::optional<std::string> &signature) {
    const std::string refusal = Refusal(url, text, signature);
    if (refusal.empty()) return true;
    LogUtil::Error(kClass, "Check", refusal);
    return false;
}

void ContentSignature::FetchProven(const std::string &url, std::string text,
                                   std::function<void(const std::string &)> onProven) {
    auto http = HttpPostGetManager::Inst();
    if (!http) return;
    auto shared = std::make_shared<std::string>(std::move(text));
    http->SendRequestAsync(
        SignatureUrl(url),
        [url, shared, onProven](const std::string &signature) {
            if (Check(url, *shared, signature) && onProven) onProven(*shared);
        },
        [url, shared] { Check(url, *shared, std::nullopt); });
}

}  // namespace ResService
