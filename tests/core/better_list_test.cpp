/*
 * Pins down how the list separates its count from its backing array: when the array is allocated,
 * grown, trimmed or dropped, and what stays in slots past the count. The remaining cases cover
 * editing, sort stability and adding during a loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/util/better_list.h"
#include "engine/core/error.h"

namespace {

using BMUtil::BetterList;

TEST(BetterList, GrowsByDoublingFromThirtyTwo) {
    BetterList<int> list;
    EXPECT_FALSE(list.buffer);
    list.Add(1);
    EXPECT_EQ(list.buffer->size(), 32u);
    for (int i = 2; i <= 33; ++i) list.Add(i);
    EXPECT_EQ(list.buffer->size(), 64u);
    // Index 32 is the 33rd element, the one that forced the doubling.
    EXPECT_EQ(list[32], 33);
}

TEST(BetterList, ClearKeepsTheArrayAndToArrayHandsItOut) {
    BetterList<std::string> list;
    for (const char *s : {"a", "b", "c", "d", "e"}) list.Add(s);
    list.Clear();
    EXPECT_EQ(list[0], "a") << "values stay after Clear";
    EXPECT_FALSE(list.Contains("a"));
    int seen = 0;
    for (auto &item : list) seen += int(item.size());
    EXPECT_EQ(seen, 0);
    // Indexing is checked against the array's 32 slots and not the count, which is why slot 0 was
    // still readable above.
    EXPECT_THROW(list[32], eng::Error);

    BetterList<int> five;
    for (int i = 0; i < 5; ++i) five.Add(i);
    auto array = five.ToArray();
    ASSERT_TRUE(array);
    // ToArray trims the array from 32 slots to the 5 in use.
    EXPECT_EQ(array->size(), 5u);
    five.RemoveAt(0);
    EXPECT_EQ((*array)[0], 1) << "the array is the list's own";
    BetterList<int> empty;
    empty.Add(1);
    empty.Pop();
    // With a count of 0, ToArray gives null and also drops the array that Add had allocated.
    EXPECT_FALSE(empty.ToArray());
    EXPECT_FALSE(empty.buffer);
}

TEST(BetterList, InsertRemovePop) {
    BetterList<int> list;
    list.Insert(5, 1);  // past the end appends
    list.Add(2);
    list.Add(1);
    list.Insert(0, 9);
    EXPECT_EQ(list.size, 4);
    EXPECT_EQ(list[0], 9);
    // The list is 9, 1, 2, 1 here and becomes 9, 2, 1.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.size, 3);
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(list[2], 1) << "only the first occurrence goes";
    EXPECT_EQ(list[3], 0) << "the freed slot is cleared";
    EXPECT_FALSE(list.Remove(7));
    EXPECT_EQ(list.Pop(), 1);
    EXPECT_EQ(list.size, 2);
    BetterList<int> none;
    // Popping an empty list gives the default value and leaves the count at 0.
    EXPECT_EQ(none.Pop(), 0);
    EXPECT_EQ(none.size, 0);
}

TEST(BetterList, SortIsStableAndEnumerationSeesChanges) {
    BetterList<std::pair<int, char>> list;
    for (auto item : {std::pair{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}) list.Add(item);
    // The two items with key 1 must keep their order, b before d, so an unstable sort could fail
    // this.
    list.Sort([](const auto &l, const auto &r) { return l.first - r.first; });
    std::string order;
    for (auto &item : list) order += item.second;
    EXPECT_EQ(order, "bdca");

    BetterList<int> grow;
    grow.Add(1);
    int visited = 0;
    for (int value : grow) {
        ++visited;
        if (value < 3) grow.Add(value + 1);
    }
    // The loop reads the count anew at each step: 1 adds 2, 2 adds 3, and 3 adds nothing.
    EXPECT_EQ(visited, 3);
}

}  // namespace
