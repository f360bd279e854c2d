// Heroes charge to their attack type's position and run back to their own slot, on the
// turned side for the mirrored team.

#include <gtest/gtest.h>

#include "actors/kinds.h"
#include "battle/fighting_manager.h"
#include "gameplay/battle_fixture.h"

namespace {

using namespace battletest;

TEST_F(BattleTest, HeroesChargeAndReturnToTheirSidesPositions) {
    ASSERT_TRUE(Enter(SampleUnits()));
    for (std::int32_t id : {kHero, kEnemyHero}) {
        auto hero = Get(id).As<HeroActor>();
        ASSERT_TRUE(hero) << id;
        const bool turned = battle->IsTurnBattleCamera(id);
        EXPECT_EQ(turned, id == kEnemyHero);
        hero->StartHeroCharge(10);
        EXPECT_EQ(hero->mInfo->dPos,
                  fighting->GetHeroChargePos(std::int32_t(hero->mInfo->attackType), turned))
            << id;
        EXPECT_EQ(hero->runType, RunType::Charge);
        hero->StartHeroBackPos(10);
        EXPECT_EQ(hero->mInfo->dPos, fighting->GetHeroPosByIndex(hero->mInfo->originPosIndex, turned)) << id;
        EXPECT_EQ(hero->runType, RunType::Back);
    }
}

}  // namespace
