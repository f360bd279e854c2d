#pragma once
/// One visual effect on a character: its `BattleEffect` row, the pooled scene object that
/// shows it, its caster and target, and its times on the owner's timeline. The object goes
/// back to the effect pool exactly once, through the effect or through its own countdown.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/math/vector.h"

class BaseActor;
namespace eng {
class Object;
class Transform;
}  // namespace eng
namespace Common::GameObjectPool {
class RecycleObjectComponent;
}

namespace Engine {

class EffectInfo;
enum class BreakType : std::int32_t;

class BaseEffect : public std::enable_shared_from_this<BaseEffect> {
public:
    eng::Handle<BaseActor> Caster;
    eng::Handle<BaseActor> Target;
    std::shared_ptr<EffectInfo> mInfo;
    eng::Handle<Common::GameObjectPool::RecycleObjectComponent> mPrefab;
    eng::Vec3 defaultScale{1, 1, 1};
    eng::Vec3 defaultRotation{0, 0, 0};  ///< Euler degrees.
    eng::Handle<eng::Object> dynamicHit;
    /// Seconds on the owner timeline's scaled or unscaled clock.
    float StartTime = 0, DestroyTime = 0;
    float DynamicDelay = 0;  ///< Extra delay given by the caller.

    void Init(const std::string &name);
    void Init(std::int32_t id);
    void SetCaster(eng::Handle<BaseActor> act) { Caster = act; }
    void SetTarget(eng::Handle<BaseActor> act) { Target = act; }
    void CreateEffect();
    /// Places and shows the object; a parent object replaces the caster's attach point.
    void Start(eng::Handle<eng::Object> effParentObj = {});
    /// Shows the object at the scene's origin under parent, without a caster.
    void PlaySceneEffect(eng::Handle<eng::Transform> parent);
    bool Stop();
    void Clear() { Stop(); }
    void DestroyEffect();
    void DestroyEffect(float delay);
    bool End(BreakType type) const;
    void SetEffectScale(float scale);
    void SetEffScale(eng::Vec3 scale);
    void SetEffDefaultScale(eng::Vec3 scale) { defaultScale = scale; }
    void SetEffDefaultRotation(eng::Vec3 rot) { defaultRotation = rot; }
    void SetUseUnsacleTime(bool isUse);
    void RecycleCallback();
    static eng::Handle<eng::Transform> Effect2GetTransform(eng::Handle<BaseActor> actor,
                                                           const std::string &dummyName);
    /// The object while this effect still holds it; none once it is back in its pool.
    eng::Handle<Common::GameObjectPool::RecycleObjectComponent> Prefab() const;
    float Delay() const;
    const std::shared_ptr<EffectInfo> &Info() const { return mInfo; }
    /// The object uses the unscaled clock.
    bool UsesUnscaledTime() const;
    void OnGet(eng::Handle<eng::Object> obj) { (void)obj; }
    void OnRelease(eng::Handle<eng::Object> obj) { (void)obj; }

private:
    void RefreshTarget();
    /// Set by the object's return to its pool, whoever returns it.
    std::shared_ptr<bool> returned_;
};

/// Makes effects.
class EffectFactory {
public:
    static std::shared_ptr<BaseEffect> GetEffect() { return std::make_shared<BaseEffect>(); }
    static std::shared_ptr<BaseEffect> GetEffect(const std::string &name, eng::Handle<BaseActor> act);
    static std::shared_ptr<BaseEffect> GetEffect(std::int32_t id, eng::Handle<BaseActor> act);
};

}  // namespace Engine
