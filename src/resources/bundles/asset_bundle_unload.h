#pragma once
/// The ageing of the bundle cache: every 2000 frames each cached bundle ages one step and
/// those past their maximum join the unload queue; every 3003 frames the queue is closed.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ordered_map.h"
#include "engine/scene/behaviour.h"

namespace BundleManager {

class Bundles;

class REFLECTED AssetBundleUnload : public eng::Behaviour {
public:
    static inline std::int32_t CHECK_BUNDLE_INTERVAL = 2000;
    static inline std::int32_t UNLOAD_BUNDLE_INTERVAL = 3003;

    std::int32_t curCheckFrame = 0;
    std::int32_t curUnloadFrame = 0;
    HIDDEN eng::OrderedMap<std::string, std::shared_ptr<Bundles>> unloadObjsDict;
    bool isWork = false;

    HIDDEN void AddUnloadQueue(const std::shared_ptr<Bundles> &bundles);
    HIDDEN void RemoveUnloadQueue(const std::shared_ptr<Bundles> &bundles);
    /// One ageing step.
    void Check();
    /// Closes every queued bundle and empties the queue.
    void Unload();
    void UnloadImmediate();
    void SetWork(bool work) { isWork = work; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { Unload(); }
};

}  // namespace BundleManager
