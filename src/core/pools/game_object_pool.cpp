/*
 * Parks scene objects for reuse by template path and hands them out again. The manager keeps one
 * pool per kind, and each pool keeps one bounded stack per path. A request takes a parked object
 * or has the installed pools port instantiate one, whose component is then bound to the pool that
 * made it. The way back starts at that component, at once or after a countdown in Update, and ends
 * in the stack for its key. The component's enabled flag tells the two states apart: set while the
 * object is out, cleared once it is back.
 */
#include "core/pools/game_object_pool.h"

#include <fmt/format.h>

#include "core/log/log_util.h"
#include "core/ports.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace Common::GameObjectPool {

using BrenicLog::LogUtil;

namespace {
// Capacity of each path's stack in pools made by CreatePool. The maxCount passed there limits
// distinct paths instead, so a pool of 150 paths holds at most 150 * 10 = 1500 parked handles.
constexpr int kStackMaxCount = 10;
constexpr float kFarAway = 10000;

// A pool kind in a log line reads as its member name, as enumerations print anywhere in
// the client; a value that names no member prints as its number.
eng::Value KindText(PoolType poolType) {
    switch (poolType) {
        case PoolType::COMMON_POOL:
            return "COMMON_POOL";
        case PoolType::EFFECT_POOL:
            return "EFFECT_POOL";
        case PoolType::DAMAGE_TIPS_POOL:
            return "DAMAGE_TIPS_POOL";
        case PoolType::HEAD_OBJ_POOL:
            return "HEAD_OBJ_POOL";
    }
    return int(poolType);
}
}  // namespace

// ---- RecycleObjectComponent ----

void RecycleObjectComponent::Update() {
    // Runs before the delay check, so subclasses get their update even when no return is
    // scheduled.
    OnUpdate();
    if (delay <= 0) return;
    // The return happens in the frame that brings the delay to 0 or below: 0.05 s at 0.02 s per
    // frame leaves 0.03, 0.01, then -0.01, so the third frame returns it.
    delay -= eng::Time::deltaTime();
    if (delay <= 0) PutInPool();
}

void RecycleObjectComponent::Recycle() {
    // Cancels a pending delayed return, which could otherwise fire after the object has been
    // handed out again.
    delay = -1;
    PutInPool();
}

// Prepares a parked object for its next user. It enables the component, which PutInPool requires,
// but neither activates the object nor moves it out from under the pool node.
void RecycleObjectComponent::OnRefreshData(const std::string &path) {
    delay = -1;
    key = path;
    enabled(true);
}

void RecycleObjectComponent::SetActive(bool isActive) {
    eng::Handle<eng::Object> self = object();
    if (self && self->activeSelf() != isActive) self->SetActive(isActive);
}

void RecycleObjectComponent::PutInPool() {
    // A disabled component counts as already returned, so a second return does nothing and the
    // callback does not run twice.
    if (!enabled()) return;
    eng::Handle<eng::Object> self = object();
    // Without a pool there is nowhere to park the object, so it is destroyed and recycleCallback
    // is not called.
    if (!pool) {
        LogUtil::Error("RecycleObjectComponent", "PutInPool",
                       eng::Value("找不到对象池，直接销毁：" + name()));
        eng::Object::Destroy(self);
        return;
    }
    std::shared_ptr<GameObjectPool> owner = pool;
    owner->RecycleObject(key, eng::Handle<RecycleObjectComponent>(this));
    enabled(false);
    if (eng::Handle<eng::Object> node = owner->GetPoolNode()) transform()->SetParent(node->transform(), true);
    transform()->localPosition(eng::Vec3(0, 0, 0));
    SetActive(false);
    // Runs last, when the object is already parked and inactive. The callback stays set for later
    // returns until it is replaced.
    if (recycleCallback) recycleCallback();
}

void RecycleObjectComponent::SetUnscaleTime(bool flag) {
    if (auto &pools = CorePorts::Installed().pools) pools->SetUnscaleTime(object(), flag);
    // The flag is remembered even when no pools port is installed to apply it.
    useUnscaledTime = flag;
}

void RecycleObjectComponent::SetOpacity(float duration, float opacity) {
    if (auto &pools = CorePorts::Installed().pools) pools->FadeTo(object(), duration, opacity);
}

// ---- GameObjectPool ----

GameObjectPool::GameObjectPool(eng::Handle<eng::Object> parent, PoolType type, int maxPaths, int perPath)
    : parentNode(parent), poolType(type), maxCount(maxPaths), stackMaxCount(perPath) {
    CreatePoolNode();
}

void GameObjectPool::CreatePoolNode() {
    eng::Handle<eng::Object> node =
        eng::Object::Create(GameObjectPoolManager::GetNodeNameByPoolType(poolType));
    if (parentNode) node->transform()->SetParent(parentNode->transform(), true);
    poolNode = node;
}

eng::Handle<RecycleObjectComponent> GameObjectPool::GetObject(const std::string &path) {
    if (auto *stack = pool.get(path)) {
        // Tests the count rather than the result of Get, because an empty handle can also mean a
        // destroyed object with live ones still beneath it.
        while ((*stack)->CurrentCount() > 0) {
            eng::Handle<RecycleObjectComponent> parked = (*stack)->Get();
            // An object destroyed by someone else while parked is skipped.
            if (!parked) continue;
            parked->OnRefreshData(path);
            return parked;
        }
    }
    return PushObject(path);
}

eng::Handle<RecycleObjectComponent> GameObjectPool::PushObject(const std::string &path) {
    auto &pools = CorePorts::Installed().pools;
    eng::Handle<eng::Object> made = pools ? pools->InstantiateTemplate(path) : eng::Handle<eng::Object>();
    if (!made) return {};
    eng::Handle<RecycleObjectComponent> component;
    if (poolType == PoolType::EFFECT_POOL)
        component = made->AddComponent<EffectRecycleObject>();
    else
        component = made->AddComponent<RecycleObjectComponent>();
    // shared_from_this needs the pool to be owned by a shared_ptr already, as it is when
    // CreatePool makes it.
    component->SetPool(shared_from_this());
    component->delay = -1;
    component->key = path;
    component->enabled(true);
    return component;
}

void GameObjectPool::RecycleObject(const std::string &path, eng::Handle<RecycleObjectComponent> obj) {
    if (!obj) return;
    auto *stack = pool.get(path);
    if (!stack) {
        // Only a path without a stack can be refused here. Stacks emptied by GetObject keep their
        // entry and still count towards maxCount.
        if (int(pool.size()) >= maxCount) {
            eng::Object::Destroy(obj->object());
            return;
        }
        stack = &pool[path];
        *stack = std::make_shared<ObjectPool<eng::Handle<RecycleObjectComponent>>>(stackMaxCount);
    }
    (*stack)->Recycle(obj);
}

void GameObjectPool::ClearAllObject() {
    pool.clear();
    if (poolNode) {
        eng::Object::Destroy(poolNode);
        // Objects still in use keep their pointer to this pool, so a new node is needed for them
        // to return under.
        CreatePoolNode();
    }
}

// ---- GameObjectPoolManager ----

void GameObjectPoolManager::InitAwake() {
    transform()->position(eng::Vec3(kFarAway, kFarAway, kFarAway));
    eng::Object::KeepAcrossLoads(object());
    // Each pool's node is created under this manager's object.
    CommonPool = CreatePool(PoolType::COMMON_POOL, 150);
    EffectPool = CreatePool(PoolType::EFFECT_POOL, 200);
    DamageTipsPool = CreatePool(PoolType::DAMAGE_TIPS_POOL, 100);
    HeadObjPool = CreatePool(PoolType::HEAD_OBJ_POOL, 100);
}

std::string GameObjectPoolManager::GetNodeNameByPoolType(PoolType poolType) {
    switch (poolType) {
        case PoolType::EFFECT_POOL:
            return "EffectPool";
        case PoolType::DAMAGE_TIPS_POOL:
            return "DamageTipsPool";
        default:
            return "CommonPool";
    }
}

std::shared_ptr<GameObjectPool> GameObjectPoolManager::CreatePool(PoolType poolType, int maxCount) {
    if (auto *existing = poolsInfo.get(poolType)) {
        LogUtil::ErrorFormat("GameObjectPoolManager", "CreatePool", "对象池已经包含key:{0}",
                             {KindText(poolType)});
        // The existing pool is returned with its own limits; the maxCount passed in is ignored.
        return *existing;
    }
    auto made = std::make_shared<GameObjectPool>(object(), poolType, maxCount, kStackMaxCount);
    poolsInfo.insert_or_assign(poolType, made);
    return made;
}

void GameObjectPoolManager::AddPool(PoolType poolType, std::shared_ptr<GameObjectPool> pool) {
    if (poolsInfo.contains(poolType)) {
        LogUtil::ErrorFormat("GameObjectPoolManager", "AddPool", "对象池已经包含key:{0}",
                             {KindText(poolType)});
        return;
    }
    poolsInfo.insert_or_assign(poolType, std::move(pool));
}

// Gives null after a warning when the kind is not registered, so callers must check the result.
std::shared_ptr<GameObjectPool> GameObjectPoolManager::GetPool(PoolType poolType) {
    if (auto *pool = poolsInfo.get(poolType)) return *pool;
    LogUtil::WarningFormat("GameObjectPoolManager", "FindPool", "找不到对象池 key:{0}", {KindText(poolType)});
    return nullptr;
}

void GameObjectPoolManager::DeletePool(PoolType poolType) {
    auto *pool = poolsInfo.get(poolType);
    if (!pool) {
        LogUtil::WarningFormat("GameObjectPoolManager", "DeletePool", "删除对象池失败，找不到对象池 key:{0}",
                               {KindText(poolType)});
        return;
    }
    if ((*pool)->poolNode) eng::Object::Destroy((*pool)->poolNode);
    // Drops only the map's reference. Members such as CommonPool, and components bound to the
    // pool, hold their own and can keep it alive.
    poolsInfo.erase(poolType);
}

// Empties the pool but leaves it registered, unlike DeletePool.
void GameObjectPoolManager::ClearPool(PoolType poolType) {
    auto *pool = poolsInfo.get(poolType);
    if (!pool) {
        LogUtil::WarningFormat("GameObjectPoolManager", "ClearPool", "清空对象池失败，找不到对象池 key:{0}",
                               {KindText(poolType)});
        return;
    }
    (*pool)->ClearAllObject();
}

}  // namespace Common::GameObjectPool
