#pragma once
/// Pools of scene objects instantiated from stored templates (effects, damage numbers,
/// head models). Users never destroy such objects: they give them back, and the pool
/// parks them, inactive, under its node and hands them out again for the same path.

#include <functional>
#include <memory>
#include <string>

#include "core/pools/object_pool.h"
#include "core/singleton/singleton.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace Common::GameObjectPool {

enum class REFLECTED PoolType { COMMON_POOL = 1, EFFECT_POOL = 2, DAMAGE_TIPS_POOL = 3, HEAD_OBJ_POOL = 4 };

class GameObjectPool;

/// The component every pooled object carries: its path, its pool, and the delayed return.
class REFLECTED RecycleObjectComponent : public eng::Behaviour {
public:
    std::string key;
    float delay = -1;  ///< Seconds of game time left; -1 when nothing is scheduled.
    HIDDEN std::function<void()> recycleCallback;
    HIDDEN std::shared_ptr<GameObjectPool> pool;
    bool useUnscaledTime = false;

    /// Gives the object back now.
    void Recycle();
    /// Gives it back after delay seconds of game time; 0 or less schedules nothing.
    void Recycle(float seconds) { delay = seconds; }
    void SetRecycleCallback(std::function<void()> callback) { recycleCallback = std::move(callback); }
    void SetPool(std::shared_ptr<GameObjectPool> owner) { pool = std::move(owner); }
    void OnRefreshData(const std::string &path);
    void PutInPool();
    virtual void SetActive(bool isActive);
    virtual bool IsEnabled() const { return enabled(); }
    void SetUnscaleTime(bool flag);
    bool GetUseUnscaled() const { return useUnscaledTime; }
    void SetOpacity(float duration, float opacity);

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnCallEnabled() {}
    virtual void OnCallDestory() {}

    void Awake() override { OnAwake(); }
    void Start() override { OnStart(); }
    void OnEnable() override { OnCallEnabled(); }
    void OnDestroy() override { OnCallDestory(); }
    void Update() override;
};

/// The component of objects of the effect pool.
class REFLECTED EffectRecycleObject : public RecycleObjectComponent {
protected:
    void OnAwake() override {}
    void OnStart() override {}
    void OnUpdate() override {}
};

class GameObjectPool : public std::enable_shared_from_this<GameObjectPool> {
public:
    GameObjectPool(eng::Handle<eng::Object> parent, PoolType poolType, int maxCount, int stackMaxCount);

    eng::Handle<eng::Object> parentNode;
    eng::Handle<eng::Object> poolNode;
    eng::OrderedMap<std::string, std::shared_ptr<ObjectPool<eng::Handle<RecycleObjectComponent>>>> pool;
    PoolType poolType = PoolType::COMMON_POOL;
    int maxCount = 100;
    int stackMaxCount = 10;

    /// A parked object of the path, newest first, else a new one; empty without a template.
    eng::Handle<RecycleObjectComponent> GetObject(const std::string &path);
    /// Always a new object of the path, bound to this pool.
    eng::Handle<RecycleObjectComponent> PushObject(const std::string &path);
    void RecycleObject(const std::string &path, eng::Handle<RecycleObjectComponent> obj);
    eng::Handle<eng::Object> GetPoolNode() const { return poolNode; }
    void ClearAllObject();

private:
    void CreatePoolNode();
};

class REFLECTED GameObjectPoolManager : public core::Singleton<GameObjectPoolManager> {
public:
    HIDDEN eng::OrderedMap<PoolType, std::shared_ptr<GameObjectPool>> poolsInfo;
    HIDDEN std::shared_ptr<GameObjectPool> CommonPool, EffectPool, DamageTipsPool, HeadObjPool;

    void InitAwake() override;
    std::shared_ptr<GameObjectPool> CreatePool(PoolType poolType, int maxCount);
    void AddPool(PoolType poolType, std::shared_ptr<GameObjectPool> pool);
    std::shared_ptr<GameObjectPool> GetPool(PoolType poolType);
    void DeletePool(PoolType poolType);
    void ClearPool(PoolType poolType);
    static std::string GetNodeNameByPoolType(PoolType poolType);
    eng::Handle<eng::Object> RootPoolNode() const { return object(); }
};

}  // namespace Common::GameObjectPool
