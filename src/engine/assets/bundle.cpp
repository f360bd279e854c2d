/*
 * Opens zip archives as bundles, finds their entries by name and turns them into cached assets.
 * Open resolves the address, lists the entries once and puts the bundle in a process-wide list of
 * weak pointers. A load then goes through Find to LoadEntry, which looks in the cache before it
 * reads the archive and runs the decoders. Close drops the reader, whose absence marks the bundle
 * as closed, but keeps the entry names.
 */
#include "engine/assets/bundle.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/io/address.h"
#include "engine/io/confinement.h"
#include "engine/io/poll.h"
#include "engine/io/zip.h"
#include "engine/reflect/type_registry.h"

namespace eng {
namespace {

// Never destroyed: a bundle that a static object still holds closes during the exit's
// destructors (the X library's error handler calls exit()), perhaps after this table's own.
std::vector<std::weak_ptr<Bundle>> &Registry() {
    static auto *open = new std::vector<std::weak_ptr<Bundle>>();
    return *open;
}

// Also clears out pointers to bundles already gone. When the destructor calls this, the bundle's
// own weak pointer no longer locks and falls under that test; after Close the bundle is still
// alive and is matched by address.
void Forget(const Bundle *bundle) {
    std::erase_if(Registry(), [bundle](const std::weak_ptr<Bundle> &weak) {
        auto held = weak.lock();
        return !held || held.get() == bundle;
    });
}

// Never destroyed, like the registry above.
std::unordered_map<std::string, std::string> &SourceNames() {
    static auto *names = new std::unordered_map<std::string, std::string>();
    return *names;
}

}  // namespace

void Bundle::SetSourceNames(std::unordered_map<std::string, std::string> names) {
    SourceNames() = std::move(names);
}

std::optional<std::string> Bundle::SourceName(std::string_view entry) {
    auto found = SourceNames().find(std::string(entry));
    if (found == SourceNames().end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<Bundle> Bundle::Open(std::string_view address, std::uint64_t offset, std::string *error) {
    auto fail = [&](const std::string &why) -> std::shared_ptr<Bundle> {
        LogError("bundle: " + why);
        if (error) *error = why;
        return nullptr;
    };
    ResolvedAddress resolved = ResolveAddress(address);
    if (resolved.kind == ResolvedAddress::Kind::Invalid) return fail(resolved.error);
    if (resolved.kind == ResolvedAddress::Kind::Network)
        return fail(std::string(address) + ": bundles open from local files only");
    // The archive is opened by the path that ConfinePath gives back, while file() keeps the
    // resolved one.
    const std::string file = ConfinePath(resolved.file.string(), FileAccess::Read, "eng.Bundle.Open");
    std::string why;
    auto reader = ZipReader::OpenFile(file, offset, &why);
    if (!reader) return fail(why);
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Bundle> bundle(new Bundle());
    bundle->address_ = std::string(address);
    bundle->file_ = resolved.file;
    for (const auto &name : reader->names()) {
        // A name ending in a slash is a folder in a zip archive, not a file.
        if (name.empty() || name.back() == '/') continue;
        std::string file(AssetFileName(name));
        // The lower-case forms are made once here for the lookups: "UI/Play.PNG" is kept with
        // "ui/play.png", "play.png" and "play".
        bundle->entries_.push_back({name, AsciiLower(name), AsciiLower(file), AsciiLower(AssetStem(file))});
    }
    bundle->reader_ = std::move(reader);
    Registry().push_back(bundle);
    return bundle;
}

std::shared_ptr<BundleOpenOperation> Bundle::OpenAsync(std::string_view address, std::uint64_t offset) {
    // A script's address is looked at now: the opening itself runs outside its call.
    if (ResolvedAddress resolved = ResolveAddress(address); resolved.kind == ResolvedAddress::Kind::LocalFile)
        (void)ConfinePath(resolved.file.string(), FileAccess::Read, "eng.Bundle.OpenAsync");
    auto operation = std::make_shared<BundleOpenOperation>();
    operation->address_ = std::string(address);
    // The task shares ownership of the operation, so the open goes on even if the caller lets go
    // of it.
    RunNextPoll([operation, offset] {
        operation->bundle_ = Open(operation->address_, offset, &operation->error_);
        // Comes last, since completions read the bundle and the error.
        operation->Finish();
    });
    return operation;
}

Bundle::~Bundle() { Forget(this); }

// Each pass covers the whole list before a looser one starts, so a better match wins over an
// earlier entry: with "ui/icon.png" before "icon", the name "icon" finds the second. The pointer
// leads into entries_, which stays unchanged once Open has filled it.
const Bundle::Entry *Bundle::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const auto &entry : entries_)
        if (entry.name == name) return &entry;
    std::string lower = AsciiLower(name);
    for (const auto &entry : entries_)
        if (entry.lower_name == lower) return &entry;
    for (const auto &entry : entries_)
        if (entry.lower_file == lower) return &entry;
    for (const auto &entry : entries_)
        if (entry.lower_stem == lower) return &entry;
    return nullptr;
}

// Needs an open bundle, as the reader is used unchecked. An entry may be cached as several
// objects, since a cached asset that fails the filter leads to a fresh decode for the type asked.
std::shared_ptr<Asset> Bundle::LoadEntry(const Entry &entry, const std::type_info &type, AssetFilter filter) {
    for (auto &item : cache_[entry.name])
        if (filter(*item.asset)) return item.asset;
    // Files without a decoder give null before the archive is read, so LoadAllAssets passes over
    // them.
    if (!AssetTypes::Known(AssetExtension(entry.name))) return nullptr;
    std::string why;
    auto bytes = reader_->Read(entry.name, &why);
    if (!bytes) throw Error("bundle: " + why);
    // AssetTypes::Decode also uses the origin to notice an entry that refers back to itself, so it
    // must differ from entry to entry.
    std::string origin = file_.string() + ": " + entry.name;
    if (auto source = SourceName(entry.name)) origin = *source + " (" + origin + ")";
    // The source only refers to the bytes, which die when this function returns; a decoder has to
    // copy what its asset keeps.
    AssetSource source{AssetStem(entry.name), AssetExtension(entry.name), *bytes, std::move(origin), this};
    int decoder = 0;
    auto asset = AssetTypes::Decode(source, type, filter, &decoder);
    // A null result is not remembered: asking again reads and decodes the entry again.
    if (asset) cache_[entry.name].push_back({decoder, asset});
    return asset;
}

// Turns the class name into a type and a filter for the overload below. The name is checked first,
// so a wrong one is logged even on a closed bundle.
std::shared_ptr<Asset> Bundle::LoadAsset(std::string_view name, const std::string &typeName) {
    const reflect::TypeRef *asset = reflect::TypeRegistry::Get().FindAssetClass(typeName);
    if (!asset) {
        LogError("bundle: LoadAsset: " + typeName + " is no asset class");
        return nullptr;
    }
    return LoadAsset(name, *asset->asset_type, asset->asset_filter);
}

std::vector<std::shared_ptr<Asset>> Bundle::LoadAllAssets(const std::string &typeName) {
    const reflect::TypeRef *asset = reflect::TypeRegistry::Get().FindAssetClass(typeName);
    if (!asset) {
        LogError("bundle: LoadAllAssets: " + typeName + " is no asset class");
        return {};
    }
    return LoadAllAssets(*asset->asset_type, asset->asset_filter);
}

std::shared_ptr<Asset> Bundle::LoadAsset(std::string_view name, const std::type_info &type,
                                         AssetFilter filter) {
    if (closed()) return nullptr;
    const Entry *entry = Find(name);
    return entry ? LoadEntry(*entry, type, filter) : nullptr;
}

std::vector<std::shared_ptr<Asset>> Bundle::LoadAllAssets(const std::type_info &type, AssetFilter filter) {
    std::vector<std::shared_ptr<Asset>> assets;
    if (closed()) return assets;
    // An entry of another type is left out, but a damaged one throws and ends the whole call.
    for (const auto &entry : entries_)
        if (auto asset = LoadEntry(entry, type, filter)) assets.push_back(std::move(asset));
    return assets;
}

// Needs only the entry list, so it still answers after Close.
std::vector<std::string> Bundle::AssetNames() const {
    std::vector<std::string> names;
    for (const auto &entry : entries_) names.push_back(entry.name);
    return names;
}

std::vector<std::string> Bundle::ScenePaths() const {
    std::vector<std::string> scenes;
    for (const auto &entry : entries_)
        if (AssetExtension(entry.name) == kSceneExtension) scenes.push_back(entry.name);
    return scenes;
}

// Unlike Find, this is a single pass: the first scene that matches in one of the four ways wins,
// even over a later exact name. "Scenes/Main.scene" is found as "main", "main.scene" or
// "scenes/main".
std::optional<std::string> Bundle::FindScene(std::string_view name_or_path) const {
    std::string lower = AsciiLower(name_or_path);
    std::string with_extension = lower + std::string(kSceneExtension);
    for (const auto &entry : entries_) {
        if (AssetExtension(entry.name) != kSceneExtension) continue;
        if (entry.lower_name == lower || entry.lower_name == with_extension || entry.lower_file == lower ||
            entry.lower_stem == lower)
            return entry.name;
    }
    return std::nullopt;
}

std::optional<std::string> Bundle::FindEntry(std::string_view name) const {
    const Entry *entry = Find(name);
    if (!entry) return std::nullopt;
    return entry->name;
}

// Reads the archive on each call, past the cache and the decoders. Damage is logged here, where
// LoadEntry throws.
std::optional<std::vector<std::uint8_t>> Bundle::ReadBytes(std::string_view name) const {
    if (closed()) return std::nullopt;
    const Entry *entry = Find(name);
    if (!entry) return std::nullopt;
    std::string why;
    auto bytes = reader_->Read(entry->name, &why);
    if (!bytes) LogError("bundle: " + why);
    return bytes;
}

std::optional<std::string> Bundle::ReadText(std::string_view name) const {
    auto bytes = ReadBytes(name);
    if (!bytes) return std::nullopt;
    // A nameless TextAsset is made just for its handling of the byte-order mark.
    return TextAsset("", std::move(*bytes)).text();
}

void Bundle::Close() {
    reader_.reset();
    cache_.clear();
    Forget(this);
}

int Bundle::SweepUnused() {
    int dropped = 0;
    // A count of one is the cache's own hold. An asset held by another cached asset may therefore
    // go only in a later sweep.
    for (auto &[name, cached] : cache_)
        dropped += int(std::erase_if(cached, [](const Cached &item) { return item.asset.use_count() == 1; }));
    return dropped;
}

std::vector<std::shared_ptr<Bundle>> Bundle::OpenBundles() {
    std::vector<std::shared_ptr<Bundle>> open;
    for (auto &weak : Registry())
        if (auto bundle = weak.lock()) open.push_back(std::move(bundle));
    return open;
}

int Bundle::SweepAllUnused() {
    int dropped = 0;
    // OpenBundles hands out owning pointers, so no bundle is destroyed while the loop sweeps it.
    for (auto &bundle : OpenBundles()) dropped += bundle->SweepUnused();
    return dropped;
}

}  // namespace eng
