/*
 * Finds the bundle that holds a resource, opens it after its dependencies and keeps it cached by
 * bundle path until it ages out. A resource path becomes an MD5 key into one table, whose row
 * gives a bundle id that a second table turns into a bundle path; the two manifests supply the
 * dependency names. Synchronous and asynchronous loads share the cache, and the asynchronous ones
 * also share a table of pending opens. Initialize and InitAllResources must run before resources
 * can be found. All state is static, so Reset is what returns it to the start.
 */
#include "resources/bundles/asset_bundle_manager.h"

#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/io/md5.h"
#include "engine/scene/object.h"
#include "resources/bundles/asset_bundle_unload.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"

namespace BundleManager {

namespace {

using BrenicLog::LogUtil;
using ResService::AssetsUtil;
constexpr const char *kClass = "AssetBundleManager";

// Opens the manifest's bundle directly, outside the cache, so it never ages or joins the unload
// queue. Null means that the bundle did not open, held no manifest, or threw while loading.
std::shared_ptr<eng::BundleManifest> ReadManifest(const std::string &bundlePath) {
    const std::string address = AssetsUtil::GetAssetBundlePath(bundlePath);
    auto bundle = eng::Bundle::Open(address, AssetsUtil::ABOffset);
    if (!bundle) return nullptr;
    std::shared_ptr<eng::BundleManifest> manifest;
    try {
        auto all = bundle->LoadAllAssets<eng::BundleManifest>();
        if (!all.empty()) manifest = all.front();
    } catch (const std::exception &error) {
        LogUtil::Error(kClass, "LoadManifest", error.what());
    }
    // Reached after a caught exception too, so a failed read does not leave the bundle open.
    bundle->Close();
    return manifest;
}

}  // namespace

// The manifests load even when the scene object is missing; only the ageing is lost then, because
// the queue methods do nothing without the component.
void AssetBundleManager::Initialize() {
    if (auto holder = eng::Object::Find("AssetBundle")) {
        unloadComponent = holder->GetComponent<AssetBundleUnload>();
        if (!unloadComponent) unloadComponent = holder->AddComponent<AssetBundleUnload>();
        unloadComponent->isWork = true;
    } else {
        LogUtil::Error(kClass, "Initialize", "the scene object \"AssetBundle\" is missing");
    }
    LoadManifest();
}

void AssetBundleManager::LoadManifest() {
    mAssetBundleManifest = ReadManifest(kClientManifest);
    mModelAssetBundleManifest = ReadManifest(kModelManifest);
}

void AssetBundleManager::InitAllResources() {
    // Outside bundle mode both tables stay null, so GetResBundleData returns null and the resource
    // loads end there without opening a bundle.
    if (!CFG::assetBundleMode) return;
    auto &registry = DataProperty::DataListManager::Inst();
    mAllResList = registry.GetDataList("AllResource");
    mBundleMapping = registry.GetDataList("BundlePath");
}

// The key is the lower-case hex MD5 of the path exactly as given. The path carries no extension
// here: the loaders add it only to the asset name inside the bundle.
std::shared_ptr<DataProperty::Data> AssetBundleManager::GetResBundleData(const std::string &resPath) {
    if (!mAllResList) return nullptr;
    return mAllResList->Get(eng::Md5Hex(resPath, eng::HexCase::Lower));
}

// Keeps two failures apart: no table or no row gives nullopt, while a row with an empty path is
// logged and returned as an empty string. The callers in this class fold both into "".
std::optional<std::string> AssetBundleManager::GetBundlePathById(std::int32_t id) {
    if (!mBundleMapping) {
        LogUtil::Error(kClass, "GetBundlePathById", "mBundleMapping is null");
        return std::nullopt;
    }
    auto row = mBundleMapping->Get(id);
    if (!row) {
        LogUtil::Error(kClass, "GetBundlePathById", "mBundleMapping not find data id:" + std::to_string(id));
        return std::nullopt;
    }
    std::string path = row->GetString("Path");
    if (path.empty())
        LogUtil::Error(kClass, "GetBundlePathById",
                       "mBundleMapping get path is null. id:" + std::to_string(id));
    return path;
}

std::string AssetBundleManager::GetBundlePathByResPath(const std::string &resPath) {
    auto row = GetResBundleData(resPath);
    if (!row) return "";
    return GetBundlePathById(row->GetInt("BundleId")).value_or("");
}

// "ui/icon/sword" gives "sword", a path without a slash comes back whole, and one that ends in a
// slash gives "".
std::string AssetBundleManager::GetResLastPath(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A plain lookup that does not reset the bundle's age. An entry holding null looks the same as no
// entry.
std::shared_ptr<Bundles> AssetBundleManager::LoadBundleFromCache(const std::string &path) {
    auto *found = _bundles.get(path);
    return found ? *found : nullptr;
}

// The first entry under a name wins; a later call with the same name changes nothing.
void AssetBundleManager::AddAssetRef(const std::string &assetName, const std::shared_ptr<Bundles> &bundle) {
    if (!_bundles.contains(assetName)) _bundles.emplace(assetName, bundle);
}

// Opens every dependency through LoadBundle, which returns the cached ones at once. Nullopt means
// no manifest or no dependencies. The list comes back whole even if one of them failed to open;
// SetDependencies then logs the one it cannot find in the cache.
std::optional<std::vector<std::string>> AssetBundleManager::LoadDependencies(
    const std::string &assetBundleName) {
    if (!mAssetBundleManifest && !mModelAssetBundleManifest) {
        LogUtil::Error(kClass, "LoadDependencies", "Please initialize AssetBundleManifest");
        return std::nullopt;
    }
    std::vector<std::string> all;
    if (mAssetBundleManifest) all = mAssetBundleManifest->AllDependencies(assetBundleName);
    // The model manifest is asked only when the client manifest lists nothing for this name, so
    // the two lists are never merged.
    if (all.empty() && mModelAssetBundleManifest)
        all = mModelAssetBundleManifest->AllDependencies(assetBundleName);
    if (all.empty()) return std::nullopt;
    for (const std::string &dependency : all) LoadBundle(dependency);
    return all;
}

std::shared_ptr<Bundles> AssetBundleManager::LoadBundle(const std::string &bundlePath) {
    if (auto cached = LoadBundleFromCache(bundlePath)) return cached;
    const std::string address = AssetsUtil::GetAssetBundlePath(bundlePath);
    if (address.empty()) return nullptr;
    if (opening_.count(bundlePath)) {
        // The manifests lead back to a bundle that is being opened: stop the cycle here.
        LogUtil::Error(kClass, "LoadBundle", "dependency cycle through " + bundlePath);
        return nullptr;
    }
    // The mark covers just the recursive part. If A needs B and B needs A, loading A marks A and
    // loads B, whose own dependency load meets the mark on A and gets null; B then opens, and A
    // after it.
    opening_.insert(bundlePath);
    auto dependencies = LoadDependencies(bundlePath);
    opening_.erase(bundlePath);
    auto bundle = eng::Bundle::Open(address, AssetsUtil::ABOffset);
    if (!bundle) return nullptr;
    auto bundles = std::make_shared<Bundles>(bundlePath, std::move(bundle));
    // Cached only after a successful open, so a bundle that failed is tried again on the next
    // call.
    _bundles.insert_or_assign(bundlePath, bundles);
    bundles->SetDependencies(dependencies);
    return bundles;
}

// Follows fallbacks while the resource's bundle is on the in-game wait list. The asset name is
// taken from the path finally reached, not from the one requested, but the extension stays the
// same.
std::shared_ptr<eng::Asset> AssetBundleManager::ResLoad(const std::string &path, const std::string &ext,
                                                        const std::type_info &type, eng::AssetFilter filter) {
    std::string current = path;
    std::unordered_set<std::string> seen;
    while (true) {
        auto row = GetResBundleData(current);
        if (!row) return nullptr;
        const std::string bundlePath = GetBundlePathById(row->GetInt("BundleId")).value_or("");
        if (!ResManager::IsInGameResWaitList(bundlePath)) {
            // Runs even when the bundle itself is cached, because its dependencies may have aged
            // out in the meantime and LoadBundle would return the cached bundle without reopening
            // them.
            auto dependencies = LoadDependencies(bundlePath);
            auto bundles = LoadBundle(bundlePath);
            if (!bundles) return nullptr;
            // Has an effect only on a bundle that has no list yet, such as one cached by
            // CompleteAsync; LoadBundle already sets the list on those it opens.
            bundles->SetDependencies(dependencies);
            return bundles->LoadAsset(GetResLastPath(current) + ext, type, filter);
        }
        // Recorded before the fallback is asked for, so a path that falls back to itself is caught
        // as well as a longer loop such as A to B to A.
        seen.insert(current);
        current = ResManager::GetInGameResFallback(current);
        if (seen.count(current)) {
            LogUtil::Error(kClass, "ResLoad", "fallback cycle through " + current);
            return nullptr;
        }
    }
}

// Only the resource's own bundle opens asynchronously; its dependencies open synchronously before
// this returns. The callback may run before the return, when the table has no row or the bundle is
// cached.
void AssetBundleManager::ResLoadAsync(const std::string &path, const std::string &ext,
                                      const std::type_info &type, eng::AssetFilter filter,
                                      AssetCallback onLoadFinish) {
    auto row = GetResBundleData(path);
    if (!row) {
        if (onLoadFinish) onLoadFinish(nullptr);
        return;
    }
    const std::string bundlePath = GetBundlePathById(row->GetInt("BundleId")).value_or("");
    LoadDependencies(bundlePath);
    const std::string name = GetResLastPath(path) + ext;
    // A type_info cannot be copied, but it lives until the program ends, so the callback can keep
    // a pointer to it.
    const std::type_info *wanted = &type;
    LoadBundleAsync(bundlePath, true, [name, wanted, filter, onLoadFinish](std::shared_ptr<Bundles> bundles) {
        std::shared_ptr<eng::Asset> asset = bundles ? bundles->LoadAsset(name, *wanted, filter) : nullptr;
        if (onLoadFinish) onLoadFinish(asset);
    });
}

// Returns the first scene path of the bundle, or "" when any step fails.
std::string AssetBundleManager::ResLoadScene(const std::string &path) {
    auto row = GetResBundleData(path);
    if (!row) return "";
    const std::string bundlePath = GetBundlePathById(row->GetInt("BundleId")).value_or("");
    auto dependencies = LoadDependencies(bundlePath);
    auto bundles = LoadBundle(bundlePath);
    if (!bundles) return "";
    bundles->SetDependencies(dependencies);
    auto scenes = bundles->GetAllScenePaths();
    if (!scenes || scenes->empty()) return "";
    return scenes->front();
}

std::shared_ptr<eng::BundleOpenOperation> AssetBundleManager::LoadBundleAsync(const std::string &bundlePath,
                                                                              bool isMixPath,
                                                                              BundleCallback onLoadFinish) {
    (void)isMixPath;
    // A null entry counts as not cached: it is removed and the bundle is opened afresh.
    if (auto *entry = _bundles.get(bundlePath)) {
        if (*entry) {
            auto cached = *entry;
            if (onLoadFinish) onLoadFinish(cached);
            return nullptr;
        }
        _bundles.erase(bundlePath);
    }
    // A second request for a path still being opened joins the first, so one open serves all the
    // waiters. An empty callback is not stored, since calling it later would throw.
    if (auto it = _bundleAsyncRequest.find(bundlePath); it != _bundleAsyncRequest.end()) {
        if (onLoadFinish) it->second.waiters.push_back(std::move(onLoadFinish));
        return it->second.operation;
    }
    auto operation = eng::Bundle::OpenAsync(AssetsUtil::GetAssetBundlePath(bundlePath), AssetsUtil::ABOffset);
    Pending pending{operation, {}};
    if (onLoadFinish) pending.waiters.push_back(std::move(onLoadFinish));
    // Stored before the completion handler is attached, because CompleteAsync looks the request up
    // by path and does nothing if it is not there.
    _bundleAsyncRequest.insert_or_assign(bundlePath, std::move(pending));
    const std::string path = bundlePath;
    operation->OnCompleted([path](eng::AsyncOperation &) { CompleteAsync(path); });
    return operation;
}

// Turns a finished open into a cached bundle and calls the waiters in the order they asked, with
// null if the open failed. A request dropped by Reset is no longer found, and its waiters are not
// called.
void AssetBundleManager::CompleteAsync(const std::string &bundlePath) {
    auto it = _bundleAsyncRequest.find(bundlePath);
    if (it == _bundleAsyncRequest.end()) return;
    // The request leaves first, so that a waiter that asks again starts afresh.
    Pending pending = std::move(it->second);
    _bundleAsyncRequest.erase(it);
    std::shared_ptr<Bundles> bundles;
    if (pending.operation->bundle()) {
        // A synchronous LoadBundle may have cached the same path while this open was pending; its
        // object is kept, so that all users share one age and state.
        bundles = LoadBundleFromCache(bundlePath);
        if (!bundles) {
            bundles = std::make_shared<Bundles>(bundlePath, pending.operation->bundle());
            _bundles.insert_or_assign(bundlePath, bundles);
        }
    } else {
        // A failed open caches nothing: the next request tries the file again.
        LogUtil::Error(kClass, "LoadBundleAsync", pending.operation->error());
    }
    for (auto &waiter : pending.waiters) waiter(bundles);
}

// Works on a copy of the pointers, so a change to the cache during the ageing cannot disturb the
// loop.
void AssetBundleManager::CheckBundlesCache(std::int32_t count) {
    std::vector<std::shared_ptr<Bundles>> all;
    for (auto &[path, bundles] : _bundles) all.push_back(bundles);
    for (auto &bundles : all)
        if (bundles) bundles->CheckCache(count);
}

void AssetBundleManager::UnloadBGMBundles() {
    std::vector<std::shared_ptr<Bundles>> all;
    for (auto &[path, bundles] : _bundles)
        if (bundles && bundles->GetCacheType() == CacheType::BGM_CACHE) all.push_back(bundles);
    // This step equals the maximum age of the music class, and only a greater age is queued. A
    // bundle at age 0 would therefore stay; one at age 3 reaches 1073741826 and is queued.
    for (auto &bundles : all) bundles->CheckCache(1073741823);
}

void AssetBundleManager::AddUnloadQueue(const std::shared_ptr<Bundles> &bundles) {
    if (unloadComponent) unloadComponent->AddUnloadQueue(bundles);
}

void AssetBundleManager::RemoveUnloadQueue(const std::shared_ptr<Bundles> &bundles) {
    if (unloadComponent) unloadComponent->RemoveUnloadQueue(bundles);
}

// The cache entry goes only if it is this very object; a newer bundle cached under the same path
// stays.
void AssetBundleManager::UnloadBundle(const std::shared_ptr<Bundles> &bundles, bool unloadAllLoadedObjects) {
    if (!bundles) return;
    if (auto *cached = _bundles.get(bundles->bundlePath); cached && *cached == bundles)
        _bundles.erase(bundles->bundlePath);
    bundles->Unload(unloadAllLoadedObjects);
}

void AssetBundleManager::UnloadUnusedAssetBundle() {
    if (!unloadComponent) return;
    // Must come before the music step, which queues only bundles of age 1 or more. A normal bundle
    // with maximum 2 passes it here even if just used, while a dependency, with a maximum of at
    // least 6, needs earlier ageing as well.
    CheckBundlesCache(3);
    UnloadBGMBundles();
    // Comes last, so that it closes what the two steps above have queued. The counters then
    // restart, and the next regular step is a full interval away.
    unloadComponent->Unload();
    unloadComponent->curCheckFrame = 0;
    unloadComponent->curUnloadFrame = 0;
}

// Drops the references without calling Unload on the bundles. The component itself remains in the
// scene; only the handle to it is cleared.
void AssetBundleManager::Reset() {
    _bundles.clear();
    _bundleAsyncRequest.clear();
    opening_.clear();
    mAllResList.reset();
    mBundleMapping.reset();
    mAssetBundleManifest.reset();
    mModelAssetBundleManifest.reset();
    unloadComponent = {};
}

}  // namespace BundleManager
