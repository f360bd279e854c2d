#pragma once
/// The one entry for loading a resource by path and kind, for native code and the
/// scripts. Non-text objects are cached by path until the next scene change. In bundle
/// mode resources come from the bundles, with the package as the fallback; a resource
/// whose bundle still waits for the in-game download gives its fallback resource. It
/// also finds and parses the configuration texts and opens the base bundles.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/assets/asset.h"
#include "engine/assets/asset_types.h"
#include "engine/core/callback.h"
#include "engine/scene/transform.h"

namespace BundleManager {
class Bundles;
}
namespace eng {
class BundleOpenOperation;
}
namespace DataProperty {
class DataList;
}

class REFLECTED ResManager : public core::Singleton<ResManager> {
public:
    using ObjectCallback = std::function<void(std::shared_ptr<eng::Asset>)>;
    using BundleCallback = std::function<void(std::shared_ptr<BundleManager::Bundles>)>;

    /// Wait kind of the wait panel while an on-demand bundle downloads, and its seconds.
    static constexpr int kWaitResourceLoad = 10;
    static constexpr float kWaitSeconds = 30;

    HIDDEN static inline std::unordered_map<std::string, std::shared_ptr<eng::Asset>> loadedObjectCache;
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> mInitList;
    static inline std::vector<std::string> mOpenInitData;
    static inline std::vector<std::string> mEnterInitData;
    static inline std::vector<std::string> allL10N;
    static inline bool isFirstLaunch = true;
    /// Seconds before the unused-asset sweep of a scene change.
    static constexpr float unloadResDelay = 0.2f;
    /// Read and written by the scripts only.
    static inline bool isFinishInGameRes = false;

    // ---- Loading ----
    template <class T>
    static std::shared_ptr<T> ResLoad(const std::string &path) {
        return std::dynamic_pointer_cast<T>(ResLoad(path, typeid(T), &eng::IsAssetOf<T>));
    }
    template <class T>
    static std::shared_ptr<T> ResLoad(const std::string &path, const std::string &ext) {
        return std::dynamic_pointer_cast<T>(ResLoad(path, ext, typeid(T), &eng::IsAssetOf<T>));
    }
    /// For scripts: the resource at the path of the asset class named so (full or unique
    /// short name; a script passes the class table or its name), the extension taken from
    /// the class; none, with an error log, for a name that is no asset class.
    static std::shared_ptr<eng::Asset> ResLoad(const std::string &path, const std::string &type);
    /// The same with the extension given.
    static std::shared_ptr<eng::Asset> ResLoad(const std::string &path, const std::string &ext,
                                               const std::string &type);
    HIDDEN static std::shared_ptr<eng::Asset> ResLoad(const std::string &path, const std::type_info &type,
                                                      eng::AssetFilter filter);
    HIDDEN static std::shared_ptr<eng::Asset> ResLoad(const std::string &path, const std::string &ext,
                                                      const std::type_info &type, eng::AssetFilter filter);
    HIDDEN static void ResLoadAsync(const std::string &path, const std::type_info &type,
                                    eng::AssetFilter filter, ObjectCallback onLoadFinish);
    HIDDEN static void ResLoadAsync(const std::string &path, const std::string &ext,
                                    const std::type_info &type, eng::AssetFilter filter,
                                    ObjectCallback onLoadFinish);
    /// Makes sure the bundle holding the resource is on the device, then calls back.
    static void ResLazyLoad(const std::string &path, eng::Callback<void()> loadFinish);
    HIDDEN static std::vector<std::shared_ptr<eng::Asset>> ResLoadAll(const std::string &path);
    /// Bundle mode: the scene's path in its bundle, or ""; otherwise none.
    static std::optional<std::string> ResLoadScene(const std::string &path);
    HIDDEN static std::shared_ptr<eng::Asset> CheckExist(const std::string &path);
    HIDDEN static std::shared_ptr<BundleManager::Bundles> LoadBundle(const std::string &bundlePath);
    HIDDEN static std::shared_ptr<eng::BundleOpenOperation> LoadBundleAsync(const std::string &name,
                                                                            bool isMixPath,
                                                                            BundleCallback onLoadFinish);
    static void UnloadRes(const std::string &path);
    /// The scene-change clean-up.
    static void UnloadAllRes();

    // ---- In-game download ----
    static bool IsInGameResWaitList(const std::string &bundlePath);
    static bool IsInGameResWaitListByResPath(const std::string &resPath);
    static std::string GetInGameResFallback(const std::string &path);

    // ---- Configuration ----
    static void InitResData();
    static void CustomParseConfig(const std::string &name);
    static void InitXmls();
    static void ResLoadList(const std::vector<std::string> &list, const std::string &basePath);
    static void OnEnterWorldResLoad();
    static void InitAllConfigFromAB();
    static void InitVersionConfig();
    /// The restored text of scrambled bytes; none for none.
    static std::optional<std::string> LoadConfigStringFromAB(
        const std::optional<std::vector<std::uint8_t>> &arr);
    HIDDEN static void InitResEditorConfig(const std::shared_ptr<BundleManager::Bundles> &clientResBundle);
    static void LoadBaseAssetBundle();
    /// Development-time builder of "ConfigMapping_RunTime" from spreadsheet exports.
    static void InitConfigFromLocal();
    static bool CheckConfigFileLocalization(const std::string &fileName);

    static bool IsFirstLaunch() { return isFirstLaunch; }
    static void SetFirstLaunch(bool state) { isFirstLaunch = state; }
    /// Nothing: the scripts may call it.
    static void LoadLocalServerList() {}

protected:
    void InitAwake() override;
    void OnApplicationQuit() override;

private:
    static eng::Routine UnloadAllResClear();
};

/// Creates scene objects from templates loaded through ResManager.
class REFLECTED OBJ {
public:
    static eng::Handle<eng::Object> CreateObject(const std::string &path, eng::Handle<eng::Transform> parent,
                                                 bool isResetTransform);
    static eng::Handle<eng::Object> CreateUIObject(const std::string &path,
                                                   eng::Handle<eng::Transform> parent, bool isResetTransform);
};
