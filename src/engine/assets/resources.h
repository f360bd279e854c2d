#pragma once
/// Built-in resources: the files under the application package's "resources/" folder,
/// loaded by a path without extension ("Config/Client/ConfigMapping") and a type. The
/// type picks among files of the same path with different extensions; a file of
/// another type gives none. Loads are cached: loading a path again gives the same
/// object until UnloadUnused finds that nobody else holds it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_request.h"
#include "engine/assets/asset_types.h"

namespace eng {

class Resources {
public:
    template <class T = Asset>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Load(path, typeid(T), &IsAssetOf<T>));
    }
    static std::shared_ptr<Asset> Load(std::string_view path, const std::type_info &type, AssetFilter filter);

    /// Loads in a later frame (in PollIo); completions run then.
    template <class T = Asset>
    static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, typeid(T), &IsAssetOf<T>);
    }
    static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path, const std::type_info &type,
                                                   AssetFilter filter);

    /// Every asset of the type in the folder and its sub-folders, ordered by path; a
    /// path naming a file gives that one.
    template <class T = Asset>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> typed;
        for (auto &asset : LoadAll(folder, typeid(T), &IsAssetOf<T>))
            typed.push_back(std::static_pointer_cast<T>(asset));
        return typed;
    }
    static std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder, const std::type_info &type,
                                                       AssetFilter filter);

    /// The raw bytes or text of a package file named with its extension
    /// ("Scenes/Login.scene"); nullopt when it is missing.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view file);
    static std::optional<std::string> ReadText(std::string_view file);
    /// The package file behind an extension-less path, for the given extension.
    static std::optional<std::string> FindFile(std::string_view path, std::string_view extension);

    /// Drops the cached asset so that the next load reads the file again.
    static void Unload(const std::shared_ptr<Asset> &asset);
    /// Drops every cached built-in asset and bundle asset that nobody else holds;
    /// returns how many were dropped.
    static int UnloadUnused();
    /// The same in the next poll; the operation is done once the sweep has run.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAsync();
    /// Reads the package's file list again (after the package folder changed).
    static void Rescan();
};

}  // namespace eng
