#include "resources/update/content_versions.h"

#include <nlohmann/json.hpp>

#include "core/log/log_util.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

using BrenicLog::LogUtil;

namespace ResService {
namespace {

constexpr const char *kClass = "ContentVersions";

/// The record as an object; an unreadable one is logged and read as empty, so that the
/// next text taken writes it anew.
nlohmann::json Read() {
    const auto path = ContentVersions::Path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nlohmann::json::object();
    std::string error;
    auto text = eng::ReadTextFile(path, &error);
    if (!text) {
        LogUtil::Warning(kClass, "Read", path.string() + ": " + error);
        return nlohmann::json::object();
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        LogUtil::Warning(kClass, "Read", path.string() + ": not an object of versions; read as empty");
        return nlohmann::json::object();
    }
    return json;
}

}  // namespace

std::filesystem::path ContentVersions::Path() { return eng::Folders::persistent_data() / kFileName; }

std::optional<std::uint64_t> ContentVersions::Highest(const std::string &fileName) {
    const auto json = Read();
    const auto found = json.find(fileName);
    if (found == json.end() || !found->is_number_unsigned()) return std::nullopt;
    return found->get<std::uint64_t>();
}

bool ContentVersions::Accept(const std::string &fileName, std::uint64_t version) {
    auto json = Read();
    const auto found = json.find(fileName);
    if (found != json.end() && found->is_number_unsigned() && found->get<std::uint64_t>() >= version)
        return true;
    json[fileName] = version;
    std::error_code ec;
    std::filesystem::create_directories(Path().parent_path(), ec);
    if (auto result = eng::WriteFileAtomically(Path(), std::string_view(json.dump(1) + "\n")); !result) {
        LogUtil::Error(kClass, "Accept", "cannot keep the version of " + fileName + ": " + result.error);
        return false;
    }
    return true;
}

}  // namespace ResService
