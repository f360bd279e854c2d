#pragma once
/// One effect of a character's effect timeline, and the factory that makes effects.

#include <cstdint>
#include <memory>
#include <string>

#include "core/pools/game_object_pool.h"
#include "engine/core/handle.h"
#include "engine/math/vector.h"

class BaseActor;

namespace Engine {

class BaseEffect : public std::enable_shared_from_this<BaseEffect> {
public:
    eng::Handle<BaseActor> Caster;
    float DynamicDelay = 0;  ///< Extra delay given by the caller.

    void Init(const std::string &name) { (void)name; }
    void Init(std::int32_t id) { (void)id; }
    void Start(eng::Handle<eng::Object> effParentObj = {}) { (void)effParentObj; }
    void DestroyEffect() {}
    void SetEffScale(eng::Vec3 scale) { (void)scale; }
    void SetUseUnsacleTime(bool isUse) { (void)isUse; }
    eng::Handle<Common::GameObjectPool::RecycleObjectComponent> Prefab() const { return {}; }
};

class EffectFactory {
public:
    static std::shared_ptr<BaseEffect> GetEffect() { return std::make_shared<BaseEffect>(); }
    static std::shared_ptr<BaseEffect> GetEffect(std::int32_t id, eng::Handle<BaseActor> act) {
        (void)id, (void)act;
        return nullptr;
    }
};

}  // namespace Engine
