/*
 * Checks that the pool behind engine entities reuses memory, and that things made after a full
 * clean-up lie at rising addresses. The first case drives the allocator directly with blocks of
 * one size; the second goes through scene objects, their transforms and behaviours. Both compare
 * chunk counts before and after to show that the second round needed no new memory. The statistics
 * are shared by the process, so live blocks are measured against a count taken at the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/core/entity_pool.h"
#include "engine/scene/transform.h"
#include "engine_fixture.h"

namespace {

using eng::detail::AllocateEntity;
using eng::detail::EntityPoolStatsNow;
using eng::detail::FreeEntity;

std::uintptr_t Address(const void *p) { return reinterpret_cast<std::uintptr_t>(p); }

// Strictly rising: an address that appears twice fails as well. Lists of none or one pass.
bool Ascending(const std::vector<std::uintptr_t> &addresses) {
    for (std::size_t i = 1; i < addresses.size(); ++i)
        if (addresses[i] <= addresses[i - 1]) return false;
    return true;
}

TEST(EntityPool, BlocksGivenBackServeAgainAndEmptyChunksRefillFromTheirStart) {
    // A size no entity of the engine has, over several chunks.
    constexpr std::size_t kBytes = 1000;
    constexpr int kCount = 300;
    const std::size_t live_before = EntityPoolStatsNow().liveBlocks;
    std::vector<void *> blocks;
    for (int i = 0; i < kCount; ++i) blocks.push_back(AllocateEntity(kBytes));
    EXPECT_EQ(EntityPoolStatsNow().liveBlocks, live_before + kCount);

    // A block given back while its neighbours live serves again before the pool grows.
    void *middle = blocks[10];
    FreeEntity(middle, kBytes);
    // The block leaves the list because it is already free; if it is handed out again it is pushed
    // anew, so the release loop below frees each block once.
    blocks.erase(blocks.begin() + 10);
    const std::size_t chunks = EntityPoolStatsNow().chunks;
    bool reused = false;
    // Stops at the first reuse or as soon as a chunk is added; the bound only keeps a broken pool
    // from looping for long.
    for (int i = 0; i < 100000 && EntityPoolStatsNow().chunks == chunks && !reused; ++i) {
        blocks.push_back(AllocateEntity(kBytes));
        reused = blocks.back() == middle;
    }
    EXPECT_TRUE(reused);
    EXPECT_EQ(EntityPoolStatsNow().chunks, chunks);

    for (void *block : blocks) FreeEntity(block, kBytes);
    EXPECT_EQ(EntityPoolStatsNow().liveBlocks, live_before);
    std::vector<std::uintptr_t> again;
    // Takes exactly as many blocks as were just freed, so the existing chunks must be enough.
    for (std::size_t i = 0; i < blocks.size(); ++i) again.push_back(Address(AllocateEntity(kBytes)));
    EXPECT_TRUE(Ascending(again)) << "blocks made after everything was given back lie in order";
    EXPECT_EQ(EntityPoolStatsNow().chunks, chunks) << "the same chunks served again";
    for (auto block : again) FreeEntity(reinterpret_cast<void *>(block), kBytes);

    // Large blocks come from the general heap and are not counted.
    void *large = AllocateEntity(64 * 1024);
    EXPECT_EQ(EntityPoolStatsNow().liveBlocks, live_before);
    FreeEntity(large, 64 * 1024);
}

class Spinner : public eng::Behaviour {
protected:
    void Update() override { transform()->Rotate(eng::Vec3(0, 1, 0)); }
};

using EntityPoolScenes = enginetest::EngineTest;

TEST_F(EntityPoolScenes, AScenesMadeAnewLieInCreationOrder) {
    constexpr int kObjects = 2000;
    auto populate = [] {
        std::vector<std::uintptr_t> objects, transforms, behaviours;
        std::vector<std::uint32_t> slots;
        for (int i = 0; i < kObjects; ++i) {
            auto object = eng::Object::Create("o");
            auto spinner = object->AddComponent<Spinner>();
            objects.push_back(Address(object.Get()));
            transforms.push_back(Address(object->transform().Get()));
            behaviours.push_back(Address(spinner.Get()));
            slots.push_back(object.slot());
        }
        return std::tuple(objects, transforms, behaviours, slots);
    };
    // The first round's addresses are dropped. It is there to grow the pool and, once destroyed,
    // to leave used memory and slots for the second round.
    populate();
    Frames(1);
    eng::SceneWorld::DestroyEverything();
    const std::size_t chunks = eng::detail::EntityPoolStatsNow().chunks;
    auto [objects, transforms, behaviours, slots] = populate();
    EXPECT_TRUE(Ascending(objects));
    EXPECT_TRUE(Ascending(transforms));
    EXPECT_TRUE(Ascending(behaviours));
    // Unlike Ascending, is_sorted would let equal slots pass; this checks order only.
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
    EXPECT_EQ(eng::detail::EntityPoolStatsNow().chunks, chunks);
    Frames(1);
    // Every object is named "o" and has had one Update since it was made, so whichever one is
    // found has turned by 1 degree.
    EXPECT_NEAR(eng::Object::Find("o")->transform()->localEulerAngles().y, 1, 1e-3);
}

}  // namespace
