#pragma once
/// The cache of open bundles while bundle mode is on: bundles by bundle path, opened
/// with their dependencies first, found for a resource through the tables "AllResource"
/// and "BundlePath", and aged out by the AssetBundleUnload component.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "resources/bundles/bundles.h"

namespace eng {
class BundleManifest;
class BundleOpenOperation;
}  // namespace eng

namespace DataProperty {
class DataList;
class Data;
}  // namespace DataProperty

namespace BundleManager {

class AssetBundleUnload;

class REFLECTED AssetBundleManager {
public:
    using BundleCallback = std::function<void(std::shared_ptr<Bundles>)>;
    using AssetCallback = std::function<void(std::shared_ptr<eng::Asset>)>;

    /// Bundle names of the two dependency manifests.
    static constexpr const char *kClientManifest = "Assets_Client.ab";
    static constexpr const char *kModelManifest = "Assets_Model.ab";

    HIDDEN static inline eng::OrderedMap<std::string, std::shared_ptr<Bundles>> _bundles;
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> mAllResList;
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> mBundleMapping;
    HIDDEN static inline std::shared_ptr<eng::BundleManifest> mAssetBundleManifest;
    HIDDEN static inline std::shared_ptr<eng::BundleManifest> mModelAssetBundleManifest;
    HIDDEN static inline eng::Handle<AssetBundleUnload> unloadComponent;

    static void Initialize();
    static void LoadManifest();
    static void InitAllResources();

    HIDDEN static std::shared_ptr<eng::Asset> ResLoad(const std::string &path, const std::string &ext,
                                                      const std::type_info &type, eng::AssetFilter filter);
    HIDDEN static void ResLoadAsync(const std::string &path, const std::string &ext,
                                    const std::type_info &type, eng::AssetFilter filter,
                                    AssetCallback onLoadFinish);
    static std::string ResLoadScene(const std::string &path);
    static std::shared_ptr<Bundles> LoadBundle(const std::string &bundlePath);
    /// The pending open, or null when the bundle was cached and the callback ran at once.
    HIDDEN static std::shared_ptr<eng::BundleOpenOperation> LoadBundleAsync(const std::string &bundlePath,
                                                                            bool isMixPath,
                                                                            BundleCallback onLoadFinish);
    static std::optional<std::vector<std::string>> LoadDependencies(const std::string &assetBundleName);
    static std::shared_ptr<Bundles> LoadBundleFromCache(const std::string &path);
    static void AddAssetRef(const std::string &assetName, const std::shared_ptr<Bundles> &bundle);
    static std::string GetResLastPath(const std::string &path);
    HIDDEN static std::shared_ptr<DataProperty::Data> GetResBundleData(const std::string &resPath);
    static std::optional<std::string> GetBundlePathById(std::int32_t id);
    static std::string GetBundlePathByResPath(const std::string &resPath);
    static void CheckBundlesCache(std::int32_t count);
    static void UnloadBGMBundles();
    static void AddUnloadQueue(const std::shared_ptr<Bundles> &bundles);
    static void RemoveUnloadQueue(const std::shared_ptr<Bundles> &bundles);
    static void UnloadBundle(const std::shared_ptr<Bundles> &bundles, bool unloadAllLoadedObjects);
    static void UnloadUnusedAssetBundle();

    /// Forgets every bundle, request and table (a new start, or a test).
    HIDDEN static void Reset();

private:
    struct Pending {
        std::shared_ptr<eng::BundleOpenOperation> operation;
        std::vector<BundleCallback> waiters;
    };
    static void CompleteAsync(const std::string &bundlePath);
    static inline std::unordered_map<std::string, Pending> _bundleAsyncRequest;
    /// Bundles whose opening is under way, to stop a dependency cycle.
    static inline std::unordered_set<std::string> opening_;
};

}  // namespace BundleManager
