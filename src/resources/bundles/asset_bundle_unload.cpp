/*
 * Ages the cached bundles on one frame count and closes the queued ones on another;
 * AssetBundleManager passes the bundles in and does the closing.
 */
#include "resources/bundles/asset_bundle_unload.h"

#include "engine/scene/object.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/bundles/bundles.h"

namespace BundleManager {

void AssetBundleUnload::Awake() {
    // The ageing lives across scene loads with its object.
    if (auto object = this->object(); object && !object->parent()) eng::Object::KeepAcrossLoads(object);
}

void AssetBundleUnload::AddUnloadQueue(const std::shared_ptr<Bundles> &bundles) {
    if (bundles && !unloadObjsDict.contains(bundles->bundlePath))
        unloadObjsDict.emplace(bundles->bundlePath, bundles);
}

void AssetBundleUnload::RemoveUnloadQueue(const std::shared_ptr<Bundles> &bundles) {
    if (bundles) unloadObjsDict.erase(bundles->bundlePath);
}

void AssetBundleUnload::Check() { AssetBundleManager::CheckBundlesCache(1); }

void AssetBundleUnload::Unload() {
    // Emptied before the closing starts, so that changes to the queue meanwhile cannot disturb the
    // loop.
    auto queued = std::move(unloadObjsDict);
    unloadObjsDict.clear();
    for (auto &[path, bundles] : queued) AssetBundleManager::UnloadBundle(bundles, false);
}

void AssetBundleUnload::UnloadImmediate() {
    Unload();
    curCheckFrame = 0;
    curUnloadFrame = 0;
}

// The counters run independently. With both at 0, a bundle of maximum 2 left unused ages at frames
// 2000, 4000 and 6000, is queued at the last and closed at 6006.
void AssetBundleUnload::Update() {
    if (!isWork) return;
    if (++curCheckFrame >= CHECK_BUNDLE_INTERVAL) {
        Check();
        curCheckFrame = 0;
    }
    if (++curUnloadFrame >= UNLOAD_BUNDLE_INTERVAL) {
        Unload();
        curUnloadFrame = 0;
    }
}

}  // namespace BundleManager
