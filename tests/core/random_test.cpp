/*
 * Checks the random helpers through properties that hold for any draw, such as bounds, weights and
 * full coverage of small ranges, and through exact values where the result is fixed. RAND keeps
 * one shared generator and draw counter, so the first case reseeds before it counts.
 * NormalDistribution draws nothing and is compared with known table values.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/random/rand.h"
#include "engine/core/error.h"

namespace {

using CommonUtility::NormalDistribution;
using CommonUtility::RAND;

TEST(RAND, RangeIsInclusiveAndRestartsFromSeedZeroEveryTenThousandDraws) {
    RAND::Reseed(0);
    int first = RAND::Range(1, 1000000);
    for (int i = 1; i < 10000; ++i) RAND::Range(1, 1000000);
    EXPECT_EQ(RAND::count, 10000);
    // The 10000 draws are used up, so this one first restarts from seed 0. It therefore repeats
    // the first value, and the counter stands at 1.
    EXPECT_EQ(RAND::Range(1, 1000000), first);
    EXPECT_EQ(RAND::count, 1);

    EXPECT_EQ(RAND::Range(3, 3), 3);
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) seen.insert(RAND::Range(1, 6));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // An inclusive upper end of INT32_MAX is refused, as is a range whose ends are swapped.
    EXPECT_THROW(RAND::Range(0, INT32_MAX), eng::Error);
    EXPECT_THROW(RAND::Range(5, 1), eng::Error);
}

TEST(RAND, HappenedAndFloatRanges) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(RAND::Happened(0));
        EXPECT_TRUE(RAND::Happened(100));
        float f = RAND::RangeFloat(-2, 2);
        EXPECT_GE(f, -2);
        EXPECT_LT(f, 2);
    }
}

TEST(RAND, RollBallPicksByWeight) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(RAND::RollBall({0, 0, 7}), 2);
        EXPECT_EQ(RAND::RollBall({5}), 0);
        EXPECT_EQ(RAND::RollBall({}), 0);
        EXPECT_EQ(RAND::RollBall({0, 0}), 1) << "all zero picks the last";
    }
    // About 1000 picks per side are expected; 800 leaves ample room for chance.
    int counts[2] = {0, 0};
    for (int i = 0; i < 2000; ++i) ++counts[RAND::RollBall({1, 1})];
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[1], 800);
}

TEST(NewRAND, DrawsInclusively) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(CommonUtility::NewRAND::Next(0, 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(NormalDistribution, FollowsTheTable) {
    // The index is in hundredths of a standard deviation and the value in ten-thousandths: 196
    // means 1.96 and gives 9750. INT32_MIN is listed because it has no positive counterpart in 32
    // bits.
    const struct {
        int index, value;
    } cases[] = {{0, 5000},   {100, 8413}, {-100, 1587}, {196, 9750},  {300, 9987}, {74, 7703},
                 {224, 9874}, {301, 9990}, {309, 10000}, {500, 10000}, {-500, 0},   {INT32_MIN, 0}};
    for (auto [index, value] : cases)
        EXPECT_EQ(NormalDistribution::CalcStandardProbability(index), value) << index;
    // (60 - 50) / 10 = 1.00, so index 100 is looked up. A deviation of 0 gives 0 without dividing.
    EXPECT_EQ(NormalDistribution::CalcProbability(50, 10, 60), 8413);
    EXPECT_EQ(NormalDistribution::CalcProbability(50, 0, 60), 0);
    // The distance is -0.995 deviations, which is cut to index -99 and not rounded to -100; the
    // result is 1611 instead of 1587.
    EXPECT_EQ(NormalDistribution::CalcProbability(50, 10, 40.05f), 10000 - 8389);
}

}  // namespace
