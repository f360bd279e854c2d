// Skill models from the two skill tables, their cache, and buff records.

#include <gtest/gtest.h>

#include "actors/engines/data_wrapper.h"
#include "battle/skill_library.h"
#include "gameplay/records_fixture.h"

namespace {

using BattleClientLib::SkillLibrary;
using recordstest::RecordsTest;

TEST_F(RecordsTest, SkillModelsReadRulesAndPresentation) {
    // The capture opens before the first lookup because a model is read once and then cached;
    // later lookups would have no cell messages to catch.
    support::LogCapture log;
    auto slash = SkillLibrary::GetSkillModel(100101);
    ASSERT_TRUE(slash);
    EXPECT_TRUE(slash->IsNormalAttack());
    EXPECT_EQ(slash->StartAnim, "skill1");
    EXPECT_EQ(slash->LoopAnim, "");
    EXPECT_EQ(slash->CameraAnim, "skill1") << "an empty camera cell falls back to the start animation";
    EXPECT_EQ(slash->HitConfig, "Slash_Hit");
    EXPECT_EQ(slash->ChangeWhiteTime, -1);
    EXPECT_EQ(slash->SceneDarkType, BattleClientLib::SceneDarkType::NONE) << "an absent cell";
    EXPECT_EQ(slash->SelfEffect, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(slash->TargetHitEffect, (std::vector<std::int32_t>{1}));
    // This has to come before the guard skill is loaded, since that load writes this very message
    // into the same capture.
    EXPECT_FALSE(log.Contains("无法解析成int"));
    EXPECT_TRUE(slash->TargetEffect.empty());

    // Group 5 takes its presentation from row 5.
    auto whirl = SkillLibrary::GetSkillModel(100102);
    ASSERT_TRUE(whirl);
    EXPECT_EQ(whirl->Type, Brenic::Share::Common::Battle::SkillType::Skill1);
    EXPECT_EQ(whirl->TargetMaxCount, 3);
    EXPECT_TRUE(whirl->IsMorphSkill);
    EXPECT_EQ(whirl->EndAnim, "skill2_end");
    EXPECT_EQ(whirl->EndAnimTime, 1.5f);
    EXPECT_EQ(whirl->ChangeWhiteTime, 0.5f);
    EXPECT_EQ(whirl->CameraAnim, "Whirl_Cam");
    EXPECT_EQ(whirl->HitConfig, "skill2_start");
    EXPECT_EQ(whirl->TargetEffect, (std::vector<std::int32_t>{3}));
    // The second lookup must return the same model object, not an equal copy read again from the
    // tables.
    EXPECT_EQ(SkillLibrary::GetSkillModel(100102), whirl) << "cached";

    auto guard = SkillLibrary::GetSkillModel(100103);
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->StartAnim, "") << "four parts set no animation";
    EXPECT_EQ(guard->EndAnim, "");
    // The cell reads "1000003||x". The item that is no number keeps its place as 0, so later items
    // would not move to other positions, and the message below names both the cell and the item.
    EXPECT_EQ(guard->TargetHitEffect, (std::vector<std::int32_t>{1000003, 0})) << "a bad item reads as 0";
    EXPECT_TRUE(log.Contains("1000003||x ===》 x 无法解析成int"));
}

// A failed lookup is not cached: two calls for the same absent id search twice and log twice,
// hence the count of 2.
TEST_F(RecordsTest, MissingSkillRowsAreLoggedEachTime) {
    support::LogCapture log;
    EXPECT_FALSE(SkillLibrary::GetSkillModel(424242));
    EXPECT_FALSE(SkillLibrary::GetSkillModel(424242));
    EXPECT_EQ(log.Count(" SkillConfig.xml中不包含id：424242"), 2);

    EXPECT_EQ(BattleClientLib::SkillEffectLibraryClient::GetSkillEffectModel(1)->Name, "Spark");
    EXPECT_FALSE(BattleClientLib::SkillEffectLibraryClient::GetSkillEffectModel(9));
    EXPECT_TRUE(log.Contains(" SkillEffect.xml中不包含id：9"));
}

TEST_F(RecordsTest, BuffRecordsTakeTheirType) {
    // The first argument is the buff's id, and its row decides the type; id 77 further down has no
    // row and the record is still built.
    BattleClientLib::BuffData wall(1, 2, 3);
    EXPECT_TRUE(wall.IsDefenseSkillBuff());
    BattleClientLib::BuffData stun(2, 1, 1);
    EXPECT_TRUE(stun.IsDizzinessBuff());
    stun.UpdateStackNum(4);
    EXPECT_EQ(stun.stackNum, 4);
    BattleClientLib::BuffData unknown(77, 1, 1);
    EXPECT_FALSE(unknown.IsDefenseSkillBuff()) << "a buff without a row is of no type";
}

// The helpers differ on empty and bad input, so they can't be swapped. ParseArrayString turns an
// empty cell into no items while ParseIntArray turns it into a single 0, and ParseArray keeps the
// empty item between two separators while GetSplitString drops it.
TEST(ListCells, SplitOnDoubleBars) {
    EXPECT_TRUE(Engine::DataWrapper::ParseArrayString("").empty());
    EXPECT_EQ(Engine::DataWrapper::ParseArray("a||||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Engine::DataWrapper::ParseArrayInt("1||2"), (std::vector<int>{1, 2}));
    // Unlike the effect lists of a skill model, which read a bad item as 0 and log it, this parser
    // throws.
    EXPECT_THROW(Engine::DataWrapper::ParseArrayInt("1||z"), eng::Error);
    EXPECT_EQ(Engine::DataWrapper::ParseIntArray(""), (std::vector<int>{0}));
    EXPECT_EQ(Engine::DataWrapper::GetSplitString("a,,b", ','), (std::vector<std::string>{"a", "b"}));
    std::vector<float> params;
    // Parameters are split on a single bar and written to the caller's vector.
    BattleClientLib::SkillModelClient::SplitParamString("0.5|2", params);
    EXPECT_EQ(params, (std::vector<float>{0.5f, 2}));
}

}  // namespace
