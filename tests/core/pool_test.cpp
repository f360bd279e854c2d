/*
 * Follows pooled objects from template to reuse: the manager owns one pool per kind, a pool keeps
 * one bounded stack per path, and a recycled object is switched off and parked under the pool's
 * node until the next GetObject. The fixture supplies a fake template port, builds the scene
 * objects the manager needs and drives time by running frames by hand. Limits apply both to the
 * depth of a stack and to the number of paths, and the two overflow differently. Destruction shows
 * after a frame has run, so those cases run one before they look at their handles.
 */
#include <gtest/gtest.h>

#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "engine/app/frame_loop.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "support/test_env.h"

namespace {

using namespace Common::GameObjectPool;

// Stands in for the resource loader. made counts real instantiations, which is how the cases tell
// a reused object from a new one.
struct Templates : CorePorts::PoolObjectPort {
    int made = 0;
    std::vector<std::pair<bool, float>> fades;
    eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
        // rfind with position 0 is a prefix test. Other paths give an empty handle, which plays
        // the part of a missing template.
        if (path.rfind("Effect/", 0) != 0) return {};
        ++made;
        return eng::Object::Create(path);
    }
    void SetUnscaleTime(eng::Handle<eng::Object>, bool flag) override { fades.emplace_back(flag, -1.0f); }
    void FadeTo(eng::Handle<eng::Object>, float, float opacity) override {
        fades.emplace_back(true, opacity);
    }
};

class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        // A frame lasts a fixed 0.25 s, so delays can be counted in whole frames.
        eng::FrameLoop::fixedFrameDelta(0.25f);
        CorePorts::Installed().pools = templates;
        // The manager is created under GameManager/Managers, so both objects must exist before
        // Inst is called.
        eng::Handle<eng::Object> root = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", root);
        manager = GameObjectPoolManager::Inst();
        ASSERT_TRUE(manager);
        pool = manager->EffectPool;
    }
    // Scene, clock and port are process-wide. Emptying the scene also removes the manager, so the
    // next case builds its own with fresh pools.
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        CorePorts::Installed().pools = nullptr;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
    // The test framework builds a new fixture for each case, so the count in made starts at 0
    // every time.
    std::shared_ptr<Templates> templates = std::make_shared<Templates>();
    eng::Handle<GameObjectPoolManager> manager;
    std::shared_ptr<GameObjectPool> pool;
};

TEST_F(Pools, ManagerSetsUpFourPools) {
    EXPECT_EQ(manager->poolsInfo.size(), 4u);
    EXPECT_EQ(manager->CommonPool->maxCount, 150);
    EXPECT_EQ(manager->EffectPool->poolNode->name, "EffectPool");
    // The head object pool's node really carries the name "CommonPool", so a node cannot be
    // matched to its kind by name.
    EXPECT_EQ(manager->HeadObjPool->poolNode->name, "CommonPool");
    EXPECT_EQ(manager->DamageTipsPool->poolNode->parent(), manager->object());
    support::LogCapture log;
    // Asking for a kind that exists logs an error and returns the existing pool; the 5 is ignored
    // and the limit stays at 200.
    EXPECT_EQ(manager->CreatePool(PoolType::EFFECT_POOL, 5), pool);
    EXPECT_EQ(pool->maxCount, 200);
    // The kind reads as its member name in every message.
    EXPECT_TRUE(log.Contains("[ERROR] [GameObjectPoolManager.CreatePool]: 对象池已经包含key:EFFECT_POOL"));
    manager->AddPool(PoolType::HEAD_OBJ_POOL, pool);
    EXPECT_TRUE(log.Contains("[ERROR] [GameObjectPoolManager.AddPool]: 对象池已经包含key:HEAD_OBJ_POOL"));
    EXPECT_EQ(manager->GetPool(PoolType::HEAD_OBJ_POOL), manager->HeadObjPool)
        << "a taken kind keeps its pool";
    manager->DeletePool(PoolType::COMMON_POOL);
    // This failed lookup is what logs the FindPool warning checked next. ClearPool and DeletePool
    // report a missing kind in their own words and do not raise.
    EXPECT_FALSE(manager->GetPool(PoolType::COMMON_POOL));
    EXPECT_TRUE(log.Contains("[WARNING] [GameObjectPoolManager.FindPool]: 找不到对象池 key:COMMON_POOL"));
    manager->ClearPool(PoolType::COMMON_POOL);
    EXPECT_TRUE(log.Contains(
        "[WARNING] [GameObjectPoolManager.ClearPool]: 清空对象池失败，找不到对象池 key:COMMON_POOL"));
    manager->DeletePool(PoolType::COMMON_POOL);
    EXPECT_TRUE(log.Contains(
        "[WARNING] [GameObjectPoolManager.DeletePool]: 删除对象池失败，找不到对象池 key:COMMON_POOL"));
}

TEST_F(Pools, APooledObjectComesBackAsTheSameObjectNewestFirst) {
    auto a = pool->GetObject("Effect/Hit");
    auto b = pool->GetObject("Effect/Hit");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a.As<EffectRecycleObject>()) << "effect pool objects carry the effect variant";
    EXPECT_EQ(templates->made, 2);
    int callbacks = 0;
    a->SetRecycleCallback([&] { ++callbacks; });
    a->SetUnscaleTime(true);
    a->Recycle();
    // Were the second call to count, the callback would run twice and the same object could be
    // handed out to two owners.
    a->Recycle();  // already parked: nothing
    b->Recycle();
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(a->object()->activeSelf());
    EXPECT_EQ(a->object()->parent(), pool->poolNode);
    // The stack gives back the last one parked: a went in first and b second, so b comes out
    // before a.
    EXPECT_EQ(pool->GetObject("Effect/Hit"), b);
    auto again = pool->GetObject("Effect/Hit");
    EXPECT_EQ(again, a);
    // Reuse leaves no pending delay, and -1 stands for none. The unscaled flag set before parking
    // survives, as does the callback.
    EXPECT_EQ(again->delay, -1);
    EXPECT_TRUE(again->enabled());
    EXPECT_FALSE(again->object()->activeSelf()) << "handed out as parked";
    EXPECT_TRUE(again->GetUseUnscaled());
    EXPECT_EQ(templates->made, 2);
    again->Recycle();
    EXPECT_EQ(callbacks, 2) << "the callback is kept";
}

TEST_F(Pools, MissingTemplateGivesNothing) {
    EXPECT_FALSE(pool->GetObject("Nowhere/Thing"));
    // A failed request must not leave an empty stack behind for its path.
    EXPECT_TRUE(pool->pool.empty());
}

TEST_F(Pools, DelayedRecycleUsesGameTime) {
    auto fx = pool->GetObject("Effect/Boom");
    fx->object()->SetActive(true);
    // Two frames make 0.5 s, short of 0.6; the third reaches 0.75 s and the object is parked.
    fx->Recycle(0.6f);
    Frames(2);
    EXPECT_TRUE(fx->enabled());
    Frames(1);
    EXPECT_FALSE(fx->enabled());
    EXPECT_FALSE(fx->object()->activeSelf());
    auto never = pool->GetObject("Effect/Never");
    never->object()->SetActive(true);
    never->Recycle(0);
    Frames(4);
    EXPECT_TRUE(never->enabled()) << "Recycle(0) schedules nothing";
}

TEST_F(Pools, StackAndPathLimits) {
    std::vector<eng::Handle<RecycleObjectComponent>> made;
    for (int i = 0; i < 11; ++i) made.push_back(pool->GetObject("Effect/Many"));
    for (auto &item : made) item->Recycle();
    // A stack holds 10 objects. The eleventh is still switched off and moved under the node, but
    // the pool will not hand it out again.
    EXPECT_EQ(pool->pool.at("Effect/Many")->CurrentCount(), 10);
    EXPECT_FALSE(made[10]->object()->activeSelf()) << "the 11th is parked but not held";
    EXPECT_EQ(made[10]->object()->parent(), pool->poolNode);
    // Counts down because the newest held object, made[9], comes out first.
    for (int i = 9; i >= 0; --i) EXPECT_EQ(pool->GetObject("Effect/Many"), made[std::size_t(i)]);
    int before = templates->made;
    pool->GetObject("Effect/Many");
    EXPECT_EQ(templates->made, before + 1);

    // The limit of 1 counts distinct paths. first takes the place for "Effect/A", so "Effect/B"
    // has no stack to go to, though its callback still runs.
    auto small = std::make_shared<GameObjectPool>(manager->object(), PoolType::COMMON_POOL, 1, 10);
    auto first = small->GetObject("Effect/A");
    auto second = small->GetObject("Effect/B");
    int called = 0;
    second->SetRecycleCallback([&] { ++called; });
    first->Recycle();
    second->Recycle();
    EXPECT_EQ(called, 1);
    // The handle is taken before the frame runs; it turns false once its object is destroyed.
    auto doomed = second->object();
    Frames(1);
    EXPECT_FALSE(doomed) << "past the path limit the object is destroyed";
    EXPECT_TRUE(first->object());
}

TEST_F(Pools, ClearingDestroysParkedObjects) {
    auto fx = pool->GetObject("Effect/Hit");
    // held is out of the pool during the clearing, so it survives and can still be recycled
    // afterwards.
    auto held = pool->GetObject("Effect/Hit");
    fx->Recycle();
    auto parked = fx->object();
    manager->ClearPool(PoolType::EFFECT_POOL);
    Frames(1);
    EXPECT_FALSE(parked);
    ASSERT_TRUE(pool->poolNode);
    held->Recycle();
    EXPECT_EQ(held->object()->parent(), pool->poolNode) << "parks under the fresh node";
}

// The limit here is 2: the repeated a is ignored, b fills the stack and c is dropped without
// raising. The null is refused with a logged error, and b is then the newest one held.
TEST(ObjectPool, BoundedStack) {
    support::LogCapture log;
    ObjectPool<std::shared_ptr<int>> stack(2);
    EXPECT_FALSE(stack.Get());
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
    stack.Recycle(a);
    stack.Recycle(a);
    EXPECT_EQ(stack.CurrentCount(), 1);
    stack.Recycle(b);
    stack.Recycle(c);
    EXPECT_EQ(stack.CurrentCount(), 2);
    stack.Recycle(nullptr);
    EXPECT_TRUE(
        log.Contains("[ERROR] [ObjectPool.Recycle]: Recycle object to pool error: Null object is not allowed "
                     "to recycle."));
    EXPECT_EQ(stack.Get(), b);
}

}  // namespace
