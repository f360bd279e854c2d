#pragma once
/// A bundle: a file whose first bytes (100 in the game's files) are skipped and whose
/// rest is a zip archive of assets. Entries are found by their stored name, or by their
/// file name with or without its extension, ignoring ASCII letter case; the first match
/// in archive order wins. Entries ending in ".scene" are the bundle's scenes. Loading
/// an entry twice gives the same object. Closing a bundle leaves the assets taken from
/// it valid.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_types.h"
#include "engine/core/reflect_marks.h"
#include "engine/time/async_operation.h"

namespace eng {

class ZipReader;
class BundleOpenOperation;

class REFLECTED Bundle {
public:
    static constexpr std::string_view kSceneExtension = ".scene";

    /// Opens the bundle at a local address ("file://", the package's "jar:file://" form
    /// or a plain path) with the archive starting `offset` bytes in. Null on failure; the
    /// reason, naming the file, is logged and put in `error` when given.
    static std::shared_ptr<Bundle> Open(std::string_view address, std::uint64_t offset,
                                        std::string *error = nullptr);
    /// Opens in a later frame (in PollIo); the operation then turns done and runs its
    /// completions in the order they were attached.
    static std::shared_ptr<BundleOpenOperation> OpenAsync(std::string_view address, std::uint64_t offset);

    /// The content files that bundle entries were packed from, by entry name. Error texts
    /// of an entry then name its file first. Replaces the names given before.
    HIDDEN static void SetSourceNames(std::unordered_map<std::string, std::string> names);
    /// The file the entry was packed from; none when it is not known.
    HIDDEN static std::optional<std::string> SourceName(std::string_view entry);

    ~Bundle();
    Bundle(const Bundle &) = delete;
    Bundle &operator=(const Bundle &) = delete;

    const std::string &address() const { return address_; }
    const std::filesystem::path &file() const { return file_; }
    bool closed() const { return reader_ == nullptr; }

    /// The asset of the entry, of the type asked; null when the entry is missing, of
    /// another type, or the bundle is closed. Throws eng::Error (naming the bundle file
    /// and the entry) for damaged or malformed data.
    template <class T = Asset>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadAsset(name, typeid(T), &IsAssetOf<T>));
    }
    HIDDEN std::shared_ptr<Asset> LoadAsset(std::string_view name, const std::type_info &type,
                                            AssetFilter filter);
    /// For scripts: the asset of the entry, of the asset class named so (full or unique
    /// short name; a script may pass the class table); null, with an error log, for a name
    /// that is no asset class.
    std::shared_ptr<Asset> LoadAsset(std::string_view name, const std::string &typeName);

    /// Every asset of the type, in archive order; empty when closed.
    template <class T = Asset>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> typed;
        for (auto &asset : LoadAllAssets(typeid(T), &IsAssetOf<T>))
            typed.push_back(std::static_pointer_cast<T>(asset));
        return typed;
    }
    HIDDEN std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::type_info &type, AssetFilter filter);
    /// For scripts: every asset of the asset class named so; empty, with an error log, for
    /// a name that is no asset class.
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::string &typeName);

    /// The file entries' stored names, in archive order.
    std::vector<std::string> AssetNames() const;
    /// The stored names of the scene entries, in archive order.
    std::vector<std::string> ScenePaths() const;
    /// The stored name of the scene with this name or path, if the bundle has it.
    std::optional<std::string> FindScene(std::string_view name_or_path) const;
    /// The stored name of the entry that a name finds.
    std::optional<std::string> FindEntry(std::string_view name) const;

    /// The raw bytes or text of an entry found by name; nullopt when missing or closed
    /// (a damaged entry is logged, naming the file).
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name) const;
    std::optional<std::string> ReadText(std::string_view name) const;

    /// Closes the archive. Assets already taken stay valid; later loads give none.
    void Close();
    /// Drops cached assets that nobody else holds; returns how many.
    int SweepUnused();

    /// Open bundles, oldest first.
    static std::vector<std::shared_ptr<Bundle>> OpenBundles();
    /// SweepUnused over every open bundle.
    static int SweepAllUnused();

private:
    Bundle() = default;

    struct Entry {
        std::string name;
        std::string lower_name;
        std::string lower_file;  ///< Last path part.
        std::string lower_stem;  ///< Last path part without extension.
    };
    struct Cached {
        int decoder = 0;
        std::shared_ptr<Asset> asset;
    };
    const Entry *Find(std::string_view name) const;
    std::shared_ptr<Asset> LoadEntry(const Entry &entry, const std::type_info &type, AssetFilter filter);

    std::string address_;
    std::filesystem::path file_;
    std::unique_ptr<ZipReader> reader_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::vector<Cached>> cache_;
};

/// A bundle open in flight; `bundle` is null when the open failed, with the reason.
class BundleOpenOperation : public AsyncOperation {
public:
    const std::shared_ptr<Bundle> &bundle() const { return bundle_; }
    const std::string &error() const { return error_; }
    const std::string &address() const { return address_; }

private:
    friend class Bundle;
    std::string address_;
    std::shared_ptr<Bundle> bundle_;
    std::string error_;
};

}  // namespace eng
