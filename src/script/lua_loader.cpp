/*
 * Turns script names into bundle assets, built-in resources or files and reads their contents. The
 * derived loaders first pass the name through LuaManager::FixLuaFileName, then the base chooses
 * between bundle and folders by beZip. AddBundle stores the bundle in zipMap, and ScriptBundle
 * moves it into zipFile on the first bundle read. The static helpers work on the loader registered
 * in Current.
 */
#include "script/lua_loader.h"

#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "resources/paths/assets_util.h"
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

// A plain pointer that owns nothing; the constructor and destructor of LuaFileUtils keep it up to
// date through the returned reference.
LuaFileUtils *&Current() {
    static LuaFileUtils *current = nullptr;
    return current;
}

// The resource layer's answers, unless a port stands in for it.
std::string BundlePath(const std::string &bundleName) {
    if (auto port = ScriptPorts::Installed().resources) return port->GetAssetBundlePath(bundleName);
    return ResService::AssetsUtil::GetAssetBundlePath(bundleName);
}

std::uint64_t BundleOffset() {
    if (auto port = ScriptPorts::Installed().resources) return port->ABOffset();
    return ResService::AssetsUtil::ABOffset;
}

// Nothing is returned when the resource does not exist, which differs from an empty text, so
// callers can go on to another source.
std::optional<std::string> BuiltinText(const std::string &path) {
    if (auto port = ScriptPorts::Installed().resources) return port->LoadBuiltinText(path);
    std::shared_ptr<eng::TextAsset> asset = eng::Resources::Load<eng::TextAsset>(path);
    if (!asset) return std::nullopt;
    const auto &bytes = asset->bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Built-in resources are addressed without their extension, so "UI/Login.lua" becomes "UI/Login".
std::string WithoutLua(std::string_view name) {
    if (LuaFileUtils::EndsWith(name, kLuaExtension)) name.remove_suffix(kLuaExtension.size());
    return std::string(name);
}

}  // namespace

LuaFileUtils::LuaFileUtils() { Current() = this; }

// Destroying an older loader leaves the newer one current. Destroying the current one leaves none,
// even if an older loader still exists.
LuaFileUtils::~LuaFileUtils() {
    if (Current() == this) Current() = nullptr;
}

LuaFileUtils *LuaFileUtils::Instance() { return Current(); }

// The search goes on after each match in the source text, so a `to` that contains `from` is not
// replaced again. `from` must not be empty, because the search would then never advance.
std::string LuaFileUtils::ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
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

// Both "a/b.lua" and "a/b" give "a$b.bytes", so scripts may be named with or without the
// extension.
std::string LuaFileUtils::BundleAssetName(std::string_view name) {
    if (EndsWith(name, kLuaExtension))
        return ReplaceAll(ReplaceAll(name, kLuaExtension, kBytesExtension), "/", "$");
    return ReplaceAll(name, "/", "$") + std::string(kBytesExtension);
}

// An extension that is already there is kept and not doubled: "PBLua/Login.pb" and "PBLua/Login"
// name the same asset.
std::string LuaFileUtils::SchemaAssetName(std::string_view name) {
    std::string asset = ReplaceAll(name, "/", "$");
    if (!EndsWith(asset, kSchemaExtension)) asset += kSchemaExtension;
    return asset;
}

// The key is the same whatever bundleName is, so a later bundle takes the place of an earlier one
// in zipMap. Call it before the first bundle read, since zipFile keeps the bundle found then. A
// bundle that fails to open raises no error here; the reads then find nothing.
void LuaFileUtils::AddBundle(const std::string &bundleName) {
    LuaConst::Touch();
    if (!LuaConst::LuaBundleMode) return;
    std::string path = BundlePath(bundleName);
    if (path.empty()) return;
    std::string ignored;
    std::shared_ptr<eng::Bundle> bundle = eng::Bundle::Open(path, BundleOffset(), &ignored);
    if (bundle) zipMap[std::string(kBundleKey)] = std::move(bundle);
}

// Only a found bundle is cached, so a read made too early does not stop a bundle added later from
// being found.
const std::shared_ptr<eng::Bundle> &LuaFileUtils::ScriptBundle() {
    if (!zipFile) {
        auto found = zipMap.find(std::string(kBundleKey));
        if (found != zipMap.end()) zipFile = found->second;
    }
    return zipFile;
}

std::optional<std::string> LuaFileUtils::ReadFromBundle(std::string_view name) {
    // This call also fills zipFile, which the next line uses.
    if (!ScriptBundle()) return std::nullopt;
    return zipFile->ReadText(BundleAssetName(name));
}

std::optional<std::string> LuaFileUtils::ReadZipPBFile(const std::string &fileName) {
    if (!ScriptBundle()) return std::nullopt;
    // A schema file is binary: its bytes as they stand, with nothing taken off its start.
    auto bytes = zipFile->ReadBytes(SchemaAssetName(fileName));
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> LuaFileUtils::ReadPBFile(const std::string &fileName) {
    LuaFileUtils *current = Instance();
    return current ? current->ReadZipPBFile(fileName) : std::nullopt;
}

bool LuaFileUtils::ReadsFromBundle() { return Instance() && Instance()->beZip; }

std::optional<std::string> LuaFileUtils::LoadBuiltinText(const std::string &path) {
    return BuiltinText(path);
}

// In bundle mode a missing asset is not looked for in the folders.
std::optional<std::string> LuaFileUtils::ReadFile(std::string_view name) {
    if (beZip) return ReadFromBundle(name);
    return eng::LuaFileLoader::ReadFile(name);
}

// Builds the text for an error message after a failed read. It looks at zipFile alone, which only
// a bundle read fills, so in bundle mode ReadFile has to come first.
std::string LuaFileUtils::PlacesLooked(std::string_view name) const {
    if (beZip) {
        std::string asset = BundleAssetName(name);
        if (!zipFile) return "\n\tno asset '" + asset + "' in no script bundle";
        // An asset that is there but did not read (a damaged entry) is named as such.
        if (zipFile->FindEntry(asset))
            return "\n\tasset '" + asset + "' in " + zipFile->address() + " could not be read";
        return "\n\tno asset '" + asset + "' in " + zipFile->address();
    }
    return eng::LuaFileLoader::PlacesLooked(name);
}

LuaLoader::LuaLoader() {
    // Touch comes before the switch is read; otherwise beZip could take the field's built-in
    // default instead of the client's setting.
    LuaConst::Touch();
    beZip = LuaConst::LuaBundleMode;
}

// The base is named in the call because a plain ReadFile would come back here and apply the suffix
// again without end.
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

// A built-in text wins over the bundle or folders. With no suffix set, "UI/Login.lua" is tried as
// "Lua/UI/Login" first, and the base then gets the name with its extension.
std::optional<std::string> LuaResLoader::ReadFile(std::string_view name) {
    std::string fixed = LuaManager::FixLuaFileName(name);
    if (auto text = BuiltinText(std::string(kBuiltinFolder) + WithoutLua(fixed))) return text;
    return LuaFileUtils::ReadFile(fixed);
}

// Lists the places in the order in which ReadFile tries them.
std::string LuaResLoader::PlacesLooked(std::string_view name) const {
    std::string fixed = LuaManager::FixLuaFileName(name);
    return "\n\tno resource '" + std::string(kBuiltinFolder) + WithoutLua(fixed) + "'" +
           LuaFileUtils::PlacesLooked(fixed);
}

}  // namespace LuaFramework
