#pragma once
/// One open bundle of the bundle cache: its path, its handle, its dependencies, its cache
/// class and its age in ageing steps. Bundles are not reference-counted; they leave the
/// cache when their age passes the maximum of their class.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/core/reflect_marks.h"

namespace BundleManager {

enum class REFLECTED CacheType { NORMAL = 0, DEPENDENCIES = 1, ALWAYS_CACHE = 2, BGM_CACHE = 3 };
enum class REFLECTED BundleState { NULL_STATE = 0, LOADING = 1, LOADED = 2, WAIT_UNLOAD = 3, UNLOADED = 4 };

class REFLECTED Bundles {
public:
    /// The class follows the path: "ui/atlas/" always cached, "sound/bgm/" and
    /// "sound/ui/" music, every other normal.
    Bundles(std::string path, std::shared_ptr<eng::Bundle> bundle);

    std::string bundlePath;
    HIDDEN std::shared_ptr<eng::Bundle> assetBundle;
    BundleState state = BundleState::NULL_STATE;
    std::optional<std::vector<std::string>> dependencies;
    CacheType cacheType = CacheType::NORMAL;
    std::int32_t cacheFrame = 0;
    std::int32_t maxCacheFrame = 0;

    /// The named asset of the type; null without a handle or once unloaded. An access.
    template <class T = eng::Asset>
    std::shared_ptr<T> LoadAsset(const std::string &name) {
        if (!Usable()) return nullptr;
        RefreshAccess();
        return assetBundle->LoadAsset<T>(name);
    }
    HIDDEN std::shared_ptr<eng::Asset> LoadAsset(const std::string &name, const std::type_info &type,
                                                 eng::AssetFilter filter);
    /// For scripts: the named asset of the asset class named so (a script may pass the class
    /// table); null as above, and for a name that is no asset class.
    std::shared_ptr<eng::Asset> LoadAsset(const std::string &name, const std::string &typeName);
    /// Every asset; none without a handle or once unloaded. An access.
    HIDDEN std::optional<std::vector<std::shared_ptr<eng::Asset>>> LoadAllAssets();
    /// The scene paths; none without a handle or once unloaded. An access.
    std::optional<std::vector<std::string>> GetAllScenePaths();
    void SetDependencies(const std::optional<std::vector<std::string>> &depArr);
    void SetCacheType(CacheType type);
    void RefreshAccess();
    void CheckCache(std::int32_t count);
    void UpdateMaxCacheFrame();
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return state == BundleState::UNLOADED; }
    CacheType GetCacheType() const { return cacheType; }
    const std::string &GetBundlePath() const { return bundlePath; }
    bool IsCacheMaxFrame() const { return cacheFrame > maxCacheFrame; }

private:
    bool Usable() const { return assetBundle && state != BundleState::UNLOADED; }
};

}  // namespace BundleManager
