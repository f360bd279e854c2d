/*
 * Covers the small core types the engine builds on: handles that notice when their entity dies, a
 * map that walks in insertion order, callbacks that can be compared, and a value that converts
 * between kinds. The cases share nothing but the Thing entity, which counts its hits so that a
 * call through a handle or callback can be seen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/value.h"

namespace {

struct Thing : eng::Entity {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST(Handle, TurnsFalseWhenTargetIsDestroyed) {
    auto thing = std::make_unique<Thing>();
    eng::Handle<Thing> handle(thing.get());
    ASSERT_TRUE(handle);
    handle->Hit();
    EXPECT_EQ(thing->hits, 1);
    thing.reset();
    EXPECT_FALSE(handle);
    // Access through a dead handle throws instead of touching freed memory.
    EXPECT_THROW(handle->Hit(), eng::Error);
    // A new entity reusing the slot is not reachable through the old handle.
    auto other = std::make_unique<Thing>();
    EXPECT_FALSE(handle);
    EXPECT_EQ(eng::Handle<Thing>(), nullptr);
}

TEST(Handle, KeepsItsTargetWhileTheTableGrowsPastManyEntities) {
    // Far more entities than one block of slots: the first ones stay reachable, each
    // through its own slot, and freed slots serve new entities again.
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<eng::Handle<Thing>> handles;
    for (int i = 0; i < 10000; ++i) {
        things.push_back(std::make_unique<Thing>());
        handles.emplace_back(things.back().get());
    }
    // A set drops duplicates, so a size equal to the number of things proves that no two live
    // entities share a slot.
    std::set<std::uint32_t> slots;
    for (std::size_t i = 0; i < things.size(); ++i) {
        ASSERT_EQ(handles[i].Get(), things[i].get()) << i;
        slots.insert(handles[i].slot());
    }
    EXPECT_EQ(slots.size(), things.size());
    const std::uint32_t freed = handles[5].slot();
    things[5].reset();
    auto again = std::make_unique<Thing>();
    // The slot freed last is the next one given out. With old and new entity in the same slot, the
    // checks below show that a handle compares more than its slot number.
    EXPECT_EQ(eng::Handle<Thing>(again.get()).slot(), freed);
    EXPECT_FALSE(handles[5]);
    EXPECT_NE(eng::Handle<Thing>(again.get()), handles[5]);
    EXPECT_EQ(eng::Handle<Thing>(again.get()).Get(), again.get());
}

TEST(OrderedMap, WalksInInsertionOrderAfterErase) {
    eng::OrderedMap<std::string, int> map;
    // The right side is evaluated before map[key] inserts, so the values are the sizes before each
    // insertion: c=0, a=1, b=2, d=3. Overwriting c later keeps its first place, which gives
    // "c9b2d3".
    for (const char *key : {"c", "a", "b", "d"}) map[key] = int(map.size());
    map.erase("a");
    map.insert_or_assign("c", 9);
    std::string order;
    for (auto &[key, value] : map) order += key + std::to_string(value);
    EXPECT_EQ(order, "c9b2d3");
    EXPECT_EQ(*map.get("d"), 3);
    EXPECT_EQ(map.get("a"), nullptr);
}

TEST(OrderedMap, CopyOverAnotherMapTakesItsKeysOrderAndValues) {
    using Map = eng::OrderedMap<std::string, int>;
    const auto walk = [](const Map &map) {
        std::string order;
        for (auto &[key, value] : map) order += key + std::to_string(value);
        return order;
    };
    const Map source{{"b", 1}, {"a", 2}, {"c", 3}};
    // Each target stands in a different relation to the source, since a copy that reuses existing
    // entries could keep an old order, an old value or a surplus key in just one of them.
    const struct {
        const char *name;
        Map target;
    } cases[] = {
        {"same keys, same order", {{"b", 7}, {"a", 8}, {"c", 9}}},
        {"same keys, other order", {{"a", 7}, {"b", 8}, {"c", 9}}},
        {"other keys", {{"b", 7}, {"x", 8}, {"c", 9}}},
        {"fewer keys", {{"b", 7}}},
        {"more keys", {{"b", 7}, {"a", 8}, {"c", 9}, {"d", 0}}},
        {"empty", {}},
    };
    for (const auto &c : cases) {
        Map target = c.target;
        target = source;
        EXPECT_EQ(walk(target), "b1a2c3") << c.name;
        EXPECT_EQ(target, source) << c.name;
        for (auto &[key, value] : source) {
            const int *found = target.get(key);
            ASSERT_NE(found, nullptr) << c.name << ": " << key;
            EXPECT_EQ(*found, value) << c.name << ": " << key;
        }
        EXPECT_EQ(target.get("x"), nullptr) << c.name;
        EXPECT_EQ(target.get("d"), nullptr) << c.name;
        // Keys added after the copy find their own entries.
        target["z"] = 5;
        // A new key must go to the end with its own value; a lookup left over from the old target
        // could write into another entry.
        EXPECT_EQ(walk(target), "b1a2c3z5") << c.name;
    }
}

TEST(Callback, MethodCallbacksCompareByOwnerAndMethod) {
    Thing a, b;
    auto first = eng::Callback<void()>::Method(&a, &Thing::Hit);
    EXPECT_EQ(first, eng::Callback<void()>::Method(&a, &Thing::Hit));
    EXPECT_FALSE(first == eng::Callback<void()>::Method(&b, &Thing::Hit));
    eng::Callback<void()> lambda1([] {});
    eng::Callback<void(int)> lambda2([](int) {});
    eng::Callback<void()> copy = lambda1;
    EXPECT_EQ(copy, lambda1);
    // Copies of one callback are equal, but two made separately from lambdas are not, even if both
    // do nothing.
    EXPECT_FALSE(lambda1 == eng::Callback<void()>([] {}));
    first();
    EXPECT_EQ(a.hits, 1);
}

TEST(Value, ConvertsNumbersAndKeepsBoxedTypes) {
    EXPECT_EQ(eng::Value(2.9).AsInt(), 2);
    // Out of range for 64 bits, so the result stops at the largest integer; a plain cast would be
    // undefined. The 2.9 above is cut to 2, not rounded.
    EXPECT_EQ(eng::Value(1e300).AsInt(), INT64_MAX);
    EXPECT_EQ(eng::Value("x").AsInt(7), 7);
    EXPECT_EQ(eng::Value(eng::Value::List{1, "a"}).ToString(), "[1, a]");
    auto boxed = eng::Value::Box(std::pair<int, int>(1, 2));
    using IntPair = std::pair<int, int>;
    // The alias is needed because the comma in std::pair<int, int> would split the macro's
    // arguments.
    ASSERT_NE(boxed.Unbox<IntPair>(), nullptr);
    EXPECT_EQ(boxed.Unbox<int>(), nullptr);
}

}  // namespace
