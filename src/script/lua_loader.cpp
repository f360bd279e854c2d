#include "script/lua_loader.h"

#include "engine/assets/bundle.h"
#include "script/lua_const.h"
#include "script/lua_manager.h"
#include "script/ports.h"

namespace LuaFramework {
namespace {

constexpr std::string_view kLuaExtension = ".lua";
constexpr std::string_view kBytesExtension = ".bytes";
constexpr std::string_view kSchemaExtension = ".pb";
// Folder of the scripts among the package's built-in resources.
constexpr std::string_view kBuiltinFolder = "Lua/";

LuaFileUtils *&Current() {
    static LuaFileUtils *current = nullptr;
    return current;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string WithoutLua(std::string_view name) {
    if (EndsWith(name, kLuaExtension)) name.remove_suffix(kLuaExtension.size());
    return std::string(name);
}

}  // namespace

LuaFileUtils::LuaFileUtils() { Current() = this; }

LuaFileUtils::~LuaFileUtils() {
    if (Current() == this) Current() = nullptr;
}

LuaFileUtils *LuaFileUtils::Instance() { return Current(); }

std::string LuaFileUtils::BundleAssetName(std::string_view name) {
    if (EndsWith(name, kLuaExtension))
        return Replace(Replace(name, kLuaExtension, kBytesExtension), "/", "$");
    return Replace(name, "/", "$") + std::string(kBytesExtension);
}

std::string LuaFileUtils::SchemaAssetName(std::string_view name) {
    std::string asset = Replace(name, "/", "$");
    if (!EndsWith(asset, kSchemaExtension)) asset += kSchemaExtension;
    return asset;
}

void LuaFileUtils::AddBundle(const std::string &bundleName) {
    LuaConst::Touch();
    if (!LuaConst::LuaBundleMode) return;
    auto resources = ScriptPorts::Installed().resources;
    if (!resources) return;
    std::string path = resources->GetAssetBundlePath(bundleName);
    if (path.empty()) return;
    std::string ignored;
    // The bundle's own reason is kept out of the log: a missing script bundle is expected
    // before the first download.
    std::shared_ptr<eng::Bundle> bundle = eng::Bundle::Open(path, resources->ABOffset(), &ignored);
    if (bundle) zipMap[std::string(kBundleKey)] = std::move(bundle);
}

std::optional<std::string> LuaFileUtils::ReadFromBundle(std::string_view name) {
    if (!zipFile) {
        auto found = zipMap.find(std::string(kBundleKey));
        if (found != zipMap.end()) zipFile = found->second;
    }
    if (!zipFile) return std::nullopt;
    return zipFile->ReadText(BundleAssetName(name));
}

std::optional<std::string> LuaFileUtils::ReadZipPBFile(const std::string &fileName) {
    if (!zipFile) {
        auto found = zipMap.find(std::string(kBundleKey));
        if (found != zipMap.end()) zipFile = found->second;
    }
    if (!zipFile) return std::nullopt;
    return zipFile->ReadText(SchemaAssetName(fileName));
}

std::optional<std::string> LuaFileUtils::ReadPBFile(const std::string &fileName) {
    LuaFileUtils *current = Instance();
    return current ? current->ReadZipPBFile(fileName) : std::nullopt;
}

std::optional<std::string> LuaFileUtils::ReadFile(std::string_view name) {
    if (beZip) return ReadFromBundle(name);
    return eng::LuaFileLoader::ReadFile(name);
}

std::string LuaFileUtils::PlacesLooked(std::string_view name) const {
    if (beZip) {
        std::string bundle = zipFile ? zipFile->address() : "no script bundle";
        return "\n\tno asset '" + BundleAssetName(name) + "' in " + bundle;
    }
    return eng::LuaFileLoader::PlacesLooked(name);
}

LuaLoader::LuaLoader() {
    LuaConst::Touch();
    beZip = LuaConst::LuaBundleMode;
}

std::optional<std::string> LuaLoader::ReadFile(std::string_view name) {
    return LuaFileUtils::ReadFile(LuaManager::FixLuaFileName(name));
}

std::string LuaLoader::PlacesLooked(std::string_view name) const {
    return LuaFileUtils::PlacesLooked(LuaManager::FixLuaFileName(name));
}

LuaResLoader::LuaResLoader() {
    LuaConst::Touch();
    beZip = LuaConst::LuaBundleMode;
}

std::optional<std::string> LuaResLoader::ReadFile(std::string_view name) {
    std::string fixed = LuaManager::FixLuaFileName(name);
    if (auto resources = ScriptPorts::Installed().resources)
        if (auto text = resources->LoadBuiltinText(std::string(kBuiltinFolder) + WithoutLua(fixed)))
            return text;
    return LuaFileUtils::ReadFile(fixed);
}

std::string LuaResLoader::PlacesLooked(std::string_view name) const {
    std::string fixed = LuaManager::FixLuaFileName(name);
    return "\n\tno resource '" + std::string(kBuiltinFolder) + WithoutLua(fixed) + "'" +
           LuaFileUtils::PlacesLooked(fixed);
}

}  // namespace LuaFramework
