// Target searches over players, heroes and monsters, and the limit on shown players.

#include <gtest/gtest.h>

#include <map>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "core/settings/setting_config.h"
#include "gameplay/registry_fixture.h"
#include "world/guild/guild_defence_manager.h"
#include "world/map/map_manager.h"

namespace {

using registrytest::RegistryTest;

// Actors come in through the registry's own binding, not built by hand, so the searches and the
// shown list run over the state the registry keeps itself.
class TargetTest : public RegistryTest {
protected:
    // Binds a record, then looks up the character the registry made for it. The handle comes back
    // empty when there is none, so a caller that needs the character has to check it.
    eng::Handle<Actor> Add(std::int32_t id, std::int32_t type, std::int64_t uid, float x, float y) {
        registry->BindActorInfo(Region(id, type, uid));
        eng::Handle<Actor> actor = registry->GetActorById(id);
        if (!actor) return actor;
        actor->mPosition = {x, y};
        // Monsters of the broadcast are being born until their build ends.
        actor->mInfo->isBorning = false;
        return actor;
    }
    // The level and the limit are set together: the tests rely on level 0 taking its count from
    // PlayerShownHigh.
    void Limit(std::int32_t limit) {
        SettingConfig::mShownPcCountLevel = 0;
        SettingConfig::PlayerShownHigh = limit;
    }
};

TEST_F(TargetTest, SearchesPickEnemiesByDistanceRangeAndIgnores) {
    eng::Handle<Actor> hero = Add(41, 2, 0, 0, 0);
    eng::Handle<Actor> far = Add(31, 3, 0, 5, 0);
    eng::Handle<Actor> near = Add(32, 3, 0, 3, 0);
    Add(42, 2, 0, 1, 0);
    ASSERT_TRUE(hero && far && near);
    EXPECT_EQ(registry->GetNearestEnemy(hero), near) << "heroes are no enemies of heroes";
    // Seen from monster 32 at x = 3, hero 42 at x = 1 is 2 away and hero 41 at x = 0 is 3 away.
    EXPECT_EQ(registry->GetNearestEnemy(near), registry->GetActorById(42))
        << "a monster's nearest enemy is the nearest hero";

    std::map<std::int32_t, bool> ignore;
    // With range 4, monster 32 at distance 3 is in range and 31 at distance 5 is out. Hero 42 at
    // distance 1 enters neither list, which is why both sizes below are 1.
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 4, ignore), near) << "in range first";
    EXPECT_EQ(registry->inRangeTargets.size(), 1u);
    EXPECT_EQ(registry->outRangeTargets.size(), 1u);
    ignore[32] = true;
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 4, ignore), far) << "out of range when nothing is in range";

    // Every enemy ignored: the ignore map is emptied and the search runs again.
    ignore[31] = true;
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 4, ignore), near);
    EXPECT_TRUE(ignore.empty());

    // The current target is no candidate; alone, it is kept.
    hero->curTarget = near;
    // Range 10 covers both monsters, so 31 wins only because 32 is the current target and is
    // passed over.
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 10, ignore), far);
    registry->RemoveActorById(31);
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 10, ignore), near);

    // Hate mode is one search long; equal ratios keep the first met.
    hero->curTarget = {};
    // The current target had to be cleared first, or 32 would be left out again. Monster 33 is
    // nearer, at 1 against 3, so a choice by distance would show up as 33.
    Add(33, 3, 0, 1, 0);
    registry->IsEnmity(true);
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 0.5f, ignore), near);
    EXPECT_FALSE(registry->isEnmity);
    EXPECT_EQ(registry->PlayerSearchTarget(hero, 0.5f, ignore), near) << "back to ranges: both out of range";
}

// The limit is exclusive: 29.9 still counts and exactly 30.0 does not. The monster at distance 0
// must not win either.
TEST_F(TargetTest, TheFarthestMonsterStaysWithinThirtyUnits) {
    // GetFarestEnemy takes no character; distances run from the login player, who therefore has to
    // be bound and placed at the origin first.
    registry->BindPlayer(PLAYER::CurrentActorInfo());
    registry->GetActorById(PlayerInfo::kLoginId)->mPosition = {0, 0};
    Add(31, 3, 0, 10, 0);
    Add(32, 3, 0, 29.9f, 0);
    Add(33, 3, 0, 30.0f, 0);
    Add(34, 3, 0, 0, 0);
    EXPECT_EQ(registry->GetFarestEnemy(), registry->GetActorById(32));
}

TEST_F(TargetTest, AnyEnemyTeamMemberCountsAsAMonster) {
    EXPECT_FALSE(registry->CheckIsHaveMonster());
    Add(41, 2, 0, 0, 0);
    Add(31, 3, 0, 1, 0);
    EXPECT_FALSE(registry->CheckIsHaveMonster());
    // The cast relies on the registry holding a MonsterInfo for a record of type 3. Until the team
    // changes, the monster's presence alone is not enough.
    std::static_pointer_cast<MonsterInfo>(registry->GetActorInfo(31))->teamType = 2;
    EXPECT_TRUE(registry->CheckIsHaveMonster()) << "the ally hero met first does not decide alone";
    EXPECT_TRUE(registry->IsHaveEnemy(registry->GetActorById(41)));
    // Add cleared this flag; setting it again hides the monster from the enemy check although its
    // team is still hostile.
    registry->GetActorInfo(31)->isBorning = true;
    EXPECT_FALSE(registry->IsHaveEnemy(registry->GetActorById(41))) << "a monster being born is no enemy yet";
}

TEST_F(TargetTest, OnlyOtherPlayersTakeShownSlots) {
    Limit(2);
    registry->OnEnterZone();
    for (std::int32_t id : {21, 22, 23, 24}) Add(id, 1, 900 + id, 0, 0);
    Add(31, 3, 0, 0, 0);
    registry->CheckLimitToShowPC(31, false);
    registry->CheckLimitToShowPC(77, false);
    // The login player is listed without using a slot, so a limit of 2 gives three entries: the
    // player, 21 and 22. Players 23 and 24 find no room.
    for (std::int32_t id : {21, 22, 23, 24}) registry->CheckLimitToShowPC(id, false);
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{PlayerInfo::kLoginId, 21, 22}))
        << "a monster and a unit without a character take no slot";

    // Two leave in one broadcast: the one already leaving is not promoted.
    registry->RemoveActorAsync(23);
    // 21 frees a slot. 23 would be next in order but is already leaving, so 24 moves up.
    registry->RemoveActorAsync(21);
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{PlayerInfo::kLoginId, 22, 24}));

    Limit(1);
    registry->UpdateShowPCLimit({});
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{PlayerInfo::kLoginId, 21}))
        << "the first players in map order, the leaving ones until the tick removes them";
    Limit(0);
    registry->UpdateShowPCLimit({});
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{PlayerInfo::kLoginId}));

    // The list holds one entry and the limit of 5 leaves room, so only the scene type can keep 22
    // out.
    MapManager::Inst()->sceneType = 3;
    Limit(5);
    registry->CheckLimitToShowPC(22, false);
    EXPECT_EQ(registry->mActorShowList.size(), 1u) << "a hunting-boss scene keeps no list";
}

TEST_F(TargetTest, AHidingGuildSceneShowsOnlyTheOwnFormation) {
    Limit(5);
    registry->OnEnterZone();
    Add(21, 1, 921, 0, 0);
    Add(22, 1, 922, 0, 0);
    MapManager::Inst()->sceneType = 5;
    auto guild = GuildDefenceManager::Inst();
    ASSERT_TRUE(guild);
    guild->SetFormation("500:921|922");
    guild->isHideActor = true;
    // With a limit of 5 there is room for both players, so the absence of 22 comes from the
    // formation rule and not from a full list.
    registry->CheckLimitToShowPC(21, false);
    registry->CheckLimitToShowPC(22, false);
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{PlayerInfo::kLoginId, 21}));
    guild->isHideActor = false;
    registry->CheckLimitToShowPC(22, false);
    EXPECT_EQ(registry->mActorShowList, (std::vector<std::int32_t>{PlayerInfo::kLoginId, 21, 22}));
}

}  // namespace
