/*
 * Finds package files by extension-less path and keeps the assets decoded from them. A lookup
 * first makes sure that the index matches the current resources folder, then turns the path into
 * candidate files, and the first file that yields an asset accepted by the filter wins. Index and
 * cache share one process-wide state and are dropped together when the folder changes. Raw reads
 * go straight to the disk and touch neither. The asynchronous calls run the same synchronous work
 * in a later poll.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/assets/bundle.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/poll.h"

namespace eng {
namespace {

// Brings a path to the form of the index keys: "./Config/" and "/Config" both become "Config", and
// "/" becomes empty, which LoadAll takes as the whole package.
std::string Normalize(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
    while (path.ends_with('/')) path.remove_suffix(1);
    return std::string(path);
}

struct Cached {
    int decoder = 0;
    std::shared_ptr<Asset> asset;
};

struct Package {
    std::filesystem::path root;
    int foldersRevision = 0;  ///< Folders::revision() at the scan.
    bool scanned = false;
    /// Files relative to the root ("Config/a.xml"), sorted.
    std::vector<std::string> files;
    /// Extension-less path to its files, exact and in lower case.
    std::unordered_map<std::string, std::vector<std::string>> by_path;
    std::unordered_map<std::string, std::vector<std::string>> by_lower_path;
    // Keyed by file. A file can have several entries, because requests for different types may
    // decode it into different objects.
    std::map<std::string, std::vector<Cached>> cache;
};

Package &State() {
    static Package package;
    return package;
}

// Only the length of the extension is used, so the rest of the name keeps its own spelling and
// case.
std::string WithoutExtension(const std::string &file) {
    std::string extension = AssetExtension(file);
    return file.substr(0, file.size() - extension.size());
}

// Gives the index, rebuilding it when the root or the folder revision differs from the last scan
// or when Rescan cleared the flag. Otherwise files added to the folder later stay unknown to path
// lookups.
Package &Scanned() {
    Package &package = State();
    std::filesystem::path root = Folders::resources();
    if (package.scanned && package.root == root && package.foldersRevision == Folders::revision())
        return package;
    package.root = root;
    package.foldersRevision = Folders::revision();
    package.scanned = true;
    package.files.clear();
    package.by_path.clear();
    package.by_lower_path.clear();
    // Cached assets of another package must not answer for this one's paths.
    package.cache.clear();
    // With an error code the walk ends quietly instead of throwing, so a missing folder gives an
    // empty index. That still counts as scanned and is not tried again on each load.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        package.files.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory order is unspecified. Sorting fixes the order of LoadAll and, since the maps below
    // are filled in this order, which file is tried first: "a.json" comes before "a.txt".
    std::sort(package.files.begin(), package.files.end());
    for (const auto &file : package.files) {
        std::string path = WithoutExtension(file);
        package.by_path[path].push_back(file);
        package.by_lower_path[AsciiLower(path)].push_back(file);
    }
    return package;
}

// Answers from the cache when an object decoded earlier passes the filter, and otherwise reads and
// decodes the file. Failures are not remembered, so the next load tries the disk again.
std::shared_ptr<Asset> LoadFile(Package &package, const std::string &file, const std::type_info &type,
                                AssetFilter filter) {
    for (auto &entry : package.cache[file])
        if (filter(*entry.asset)) return entry.asset;
    std::filesystem::path full = package.root / file;
    auto bytes = ReadFile(full);
    if (!bytes) return nullptr;
    AssetSource source{AssetStem(file), AssetExtension(file), *bytes, full.string()};
    int decoder = 0;
    std::shared_ptr<Asset> asset = AssetTypes::Decode(source, type, filter, &decoder);
    if (asset) package.cache[file].push_back({decoder, asset});
    return asset;
}

// An exact match wins over one that ignores case, so names differing only in case stay apart when
// spelled exactly. The pointer leads into the index and holds only until the next rebuild.
const std::vector<std::string> *FilesOf(Package &package, const std::string &path) {
    if (auto it = package.by_path.find(path); it != package.by_path.end()) return &it->second;
    if (auto it = package.by_lower_path.find(AsciiLower(path)); it != package.by_lower_path.end())
        return &it->second;
    return nullptr;
}

int SweepPackage() {
    int dropped = 0;
    for (auto &[file, cached] : State().cache) {
        // A count of one means that the cache itself is the last holder.
        dropped +=
            int(std::erase_if(cached, [](const Cached &entry) { return entry.asset.use_count() == 1; }));
    }
    return dropped;
}

}  // namespace

std::shared_ptr<Asset> Resources::Load(std::string_view path, const std::type_info &type,
                                       AssetFilter filter) {
    Package &package = Scanned();
    const auto *files = FilesOf(package, Normalize(path));
    if (!files) return nullptr;
    // A file that gives no asset of the wanted type does not end the search; the next extension of
    // the same path is tried.
    for (const auto &file : *files)
        if (auto asset = LoadFile(package, file, type, filter)) return asset;
    return nullptr;
}

std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path, const std::type_info &type,
                                                   AssetFilter filter) {
    auto request = std::make_shared<AssetRequest>();
    // The path is copied because the caller's view may be gone by the next poll. The type can be
    // kept by reference, as type_info objects live until the program ends.
    RunNextPoll(
        [request, path = std::string(path), &type, filter] { request->Complete(Load(path, type, filter)); });
    return request;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder, const std::type_info &type,
                                                       AssetFilter filter) {
    Package &package = Scanned();
    std::string prefix = Normalize(folder);
    std::string lower_prefix = AsciiLower(prefix);
    std::vector<std::shared_ptr<Asset>> assets;
    for (const auto &file : package.files) {
        if (!AssetTypes::Known(AssetExtension(file))) continue;
        std::string lower = AsciiLower(WithoutExtension(file));
        // The slash check keeps a folder from matching longer names: for "ui", "ui/login" is
        // inside, but "uikit/login" is not, since its third character is "k". Equality covers a
        // path that names a file.
        bool inside = lower_prefix.empty() || lower == lower_prefix ||
                      (lower.size() > lower_prefix.size() && lower.starts_with(lower_prefix) &&
                       lower[lower_prefix.size()] == '/');
        if (!inside) continue;
        if (auto asset = LoadFile(package, file, type, filter)) assets.push_back(std::move(asset));
    }
    return assets;
}

std::optional<std::vector<std::uint8_t>> Resources::ReadBytes(std::string_view file) {
    std::string name = Normalize(file);
    // Folding the path first shows where it really leads: "a/../b" becomes "b" and is read, while
    // "a/../../b" becomes "../b" and is refused for leaving the folder.
    std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (name.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    return ReadFile(Folders::resources() / relative);
}

std::optional<std::string> Resources::ReadText(std::string_view file) {
    auto bytes = ReadBytes(file);
    if (!bytes) return std::nullopt;
    return TextAsset("", std::move(*bytes)).text();
}

std::optional<std::string> Resources::FindFile(std::string_view path, std::string_view extension) {
    Package &package = Scanned();
    const auto *files = FilesOf(package, Normalize(path));
    if (!files) return std::nullopt;
    // The wanted extension is lowered but otherwise compared as it is, so it must have the form
    // AssetExtension returns.
    std::string wanted = AsciiLower(extension);
    for (const auto &file : *files)
        if (AssetExtension(file) == wanted) return file;
    return std::nullopt;
}

void Resources::Unload(const std::shared_ptr<Asset> &asset) {
    for (auto &[file, cached] : State().cache)
        std::erase_if(cached, [&](const Cached &entry) { return entry.asset == asset; });
}

int Resources::UnloadUnused() {
    int total = 0;
    // An asset freed in one pass may have held the last reference to another.
    for (;;) {
        // Both caches are swept in each pass because assets of one may hold assets of the other.
        // The loop ends with the first pass that drops nothing.
        int dropped = SweepPackage() + Bundle::SweepAllUnused();
        if (dropped == 0) return total;
        total += dropped;
    }
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAsync() {
    auto operation = std::make_shared<AsyncOperation>();
    RunNextPoll([operation] {
        UnloadUnused();
        operation->Finish();
    });
    return operation;
}

void Resources::Rescan() {
    // Only marks the index as stale; the folder is walked at the next lookup. The cache goes at
    // once, so objects still held elsewhere are no longer handed out by later loads.
    State().scanned = false;
    State().cache.clear();
}

}  // namespace eng
