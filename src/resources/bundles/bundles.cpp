/*
 * Tracks how long a bundle has gone unused and lets it into the unload queue once its age passes
 * the maximum of its class. Each load of an asset or scene list sets the age back to 0 and takes a
 * waiting bundle out of the queue. Once unloaded, a bundle stays so, and its loads return nothing.
 */
#include "resources/bundles/bundles.h"

#include <climits>

#include "core/log/log_util.h"
#include "engine/math/random.h"
#include "resources/bundles/asset_bundle_manager.h"

namespace BundleManager {

namespace {

bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// Matches only at the start of the path and by exact case: "sound/ui/click" is music,
// "mod/sound/ui/click" is normal.
CacheType ClassOfPath(const std::string &path) {
    if (StartsWith(path, "ui/atlas/")) return CacheType::ALWAYS_CACHE;
    if (StartsWith(path, "sound/bgm/") || StartsWith(path, "sound/ui/")) return CacheType::BGM_CACHE;
    return CacheType::NORMAL;
}

}  // namespace

// The class is read from the member bundlePath, which is declared and so initialised before
// cacheType; the parameter has been moved from by then.
Bundles::Bundles(std::string path, std::shared_ptr<eng::Bundle> bundle)
    : bundlePath(std::move(path)), assetBundle(std::move(bundle)), cacheType(ClassOfPath(bundlePath)) {
    UpdateMaxCacheFrame();
}

std::shared_ptr<eng::Asset> Bundles::LoadAsset(const std::string &name, const std::type_info &type,
                                               eng::AssetFilter filter) {
    if (!Usable()) return nullptr;
    RefreshAccess();
    return assetBundle->LoadAsset(name, type, filter);
}

std::shared_ptr<eng::Asset> Bundles::LoadAsset(const std::string &name, const std::string &typeName) {
    if (!Usable()) return nullptr;
    RefreshAccess();
    return assetBundle->LoadAsset(name, typeName);
}

std::optional<std::vector<std::shared_ptr<eng::Asset>>> Bundles::LoadAllAssets() {
    if (!Usable()) return std::nullopt;
    RefreshAccess();
    return assetBundle->LoadAllAssets<eng::Asset>();
}

std::optional<std::vector<std::string>> Bundles::GetAllScenePaths() {
    if (!Usable()) return std::nullopt;
    RefreshAccess();
    return assetBundle->ScenePaths();
}

// The first list given stays. The dependencies must already be cached, as they are looked up here
// and not opened.
void Bundles::SetDependencies(const std::optional<std::vector<std::string>> &depArr) {
    if (!depArr || dependencies || IsUnloaded()) return;
    dependencies = depArr;
    for (const std::string &path : *depArr) {
        if (auto dependency = AssetBundleManager::LoadBundleFromCache(path)) {
            dependency->SetCacheType(CacheType::DEPENDENCIES);
        } else {
            BrenicLog::LogUtil::ErrorFormat("Bundles", "SetDependencies", "{0}依赖bundle为空 {1}",
                                            {eng::Value(bundlePath), eng::Value(path)});
        }
    }
}

// An always-cached bundle keeps its class even as a dependency of another. For the rest the age
// restarts and a new maximum is drawn.
void Bundles::SetCacheType(CacheType type) {
    if (cacheType == CacheType::ALWAYS_CACHE) return;
    cacheType = type;
    RefreshAccess();
    UpdateMaxCacheFrame();
}

void Bundles::RefreshAccess() {
    if (IsUnloaded()) return;
    cacheFrame = 0;
    if (state == BundleState::WAIT_UNLOAD) {
        state = BundleState::LOADED;
        // The queue holds bundles by path; this one stays in use.
        if (auto self = AssetBundleManager::LoadBundleFromCache(bundlePath); self && self.get() == this)
            AssetBundleManager::RemoveUnloadQueue(self);
    }
}

// Adding 1073741823 to an age of 1073741826 would pass INT32_MAX, so the age stops there.
void Bundles::CheckCache(std::int32_t count) {
    if (IsUnloaded()) return;
    // Saturate: the music step adds nearly the largest value.
    cacheFrame = cacheFrame > INT32_MAX - count ? INT32_MAX : cacheFrame + count;
    // The always-cached maximum equals that ceiling, so such an age never exceeds it. The state
    // test keeps a waiting bundle from being queued twice.
    if (state != BundleState::WAIT_UNLOAD && cacheFrame > maxCacheFrame) {
        state = BundleState::WAIT_UNLOAD;
        if (auto self = AssetBundleManager::LoadBundleFromCache(bundlePath); self && self.get() == this)
            AssetBundleManager::AddUnloadQueue(self);
    }
}

// The random maximum means that bundles opened together need not expire in the same step.
void Bundles::UpdateMaxCacheFrame() {
    switch (cacheType) {
        case CacheType::NORMAL:
            maxCacheFrame = eng::Random::Range(2, 4);
            break;
        case CacheType::DEPENDENCIES:
            maxCacheFrame = eng::Random::Range(6, 8);
            break;
        case CacheType::ALWAYS_CACHE:
            maxCacheFrame = INT32_MAX;
            break;
        case CacheType::BGM_CACHE:
            maxCacheFrame = 0x3FFFFFFF;
            break;
    }
}

// A second call does nothing. Whoever still holds this object finds it unusable afterwards.
void Bundles::Unload(bool unloadAllLoadedObjects) {
    (void)unloadAllLoadedObjects;  // Assets already taken always stay valid.
    if (!assetBundle || IsUnloaded()) return;
    state = BundleState::UNLOADED;
    assetBundle->Close();
    assetBundle.reset();
}

}  // namespace BundleManager
