#include "resources/paths/path.h"

#include <filesystem>
#include <system_error>

#include "engine/io/confinement.h"
#include "engine/io/folders.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/paths/assets_util.h"

namespace {
namespace fs = std::filesystem;

constexpr const char *kDownloadedAssets = "Assets/";

std::string Text(const fs::path &path) { return path.generic_string(); }
}  // namespace

std::string PATH::dataPath() { return Text(eng::Folders::package()); }
std::string PATH::streamingAssetsPath() { return Text(eng::Folders::streaming()); }
std::string PATH::persistentDataPath() { return Text(eng::Folders::persistent_data()); }
std::string PATH::temporaryCachePath() { return Text(eng::Folders::cache()); }
std::string PATH::resourcesPath() { return Text(eng::Folders::resources()); }
std::string PATH::downloadPath() { return ResService::AssetsUtil::persistPath; }

std::string PATH::Combine(const std::string &a, const std::string &b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    bool slash_a = a.back() == '/' || a.back() == '\\';
    bool slash_b = b.front() == '/' || b.front() == '\\';
    if (slash_a && slash_b) return a + b.substr(1);
    if (slash_a || slash_b) return a + b;
    return a + "/" + b;
}

std::string PATH::GetFileName(const std::string &path) { return fs::path(path).filename().string(); }
std::string PATH::GetFileNameWithoutExtension(const std::string &path) {
    return fs::path(path).stem().string();
}
std::string PATH::GetExtension(const std::string &path) { return fs::path(path).extension().string(); }
std::string PATH::GetDirectoryName(const std::string &path) {
    return fs::path(path).parent_path().generic_string();
}

bool PATH::FileExists(const std::string &path) {
    const std::string file = eng::ConfinePath(path, eng::FileAccess::Read, "PATH.FileExists");
    std::error_code error;
    return fs::is_regular_file(file, error);
}

std::string ResPath::GetDownloadPath(const std::string &resName) {
    return PATH::Combine(ResService::AssetsUtil::persistPath, kDownloadedAssets + resName);
}

std::string ResPath::GetPackagePath(const std::string &resName) {
    return PATH::Combine(PATH::streamingAssetsPath(), ResService::AssetsUtil::streamingResPath + resName);
}

bool ResPath::IsDownloaded(const std::string &resName) {
    return !ResService::AssetsUtil::persistPath.empty() && PATH::FileExists(GetDownloadPath(resName));
}

std::string ResPath::GetLocalPath(const std::string &resName) {
    return IsDownloaded(resName) ? GetDownloadPath(resName) : GetPackagePath(resName);
}

std::string ResPath::GetBundlePath(const std::string &resPath) {
    return BundleManager::AssetBundleManager::GetBundlePathByResPath(resPath);
}
