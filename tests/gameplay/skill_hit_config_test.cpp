// Hit configurations: the authored asset and its end test.

#include <gtest/gtest.h>

#include "battle/skill_hit_config.h"
#include "engine/assets/data_asset.h"

namespace {

TEST(SkillHitConfigAsset, LoadsAndEndsWhenEveryStepHasFired) {
    // The two hits and the one scene colour step fix the end values below. The second hit leaves
    // hitGlowTransition out, so that field shows what decoding fills in for a missing key.
    auto asset = eng::DecodeDataAsset(R"({"type": "Battle.SkillHitConfig",
        "hitData": [{"hitAnimName": "hitup", "triggerTime": 0.1}, {"triggerTime": 0.12, "hitGlow": 2}],
        "sceneColorConfig": [{"triggerTime": 0, "mapDarkColor": [0.2, 0.2, 0.2, 1]}]})",
                                      "Slash_HitConfig");
    auto config = std::dynamic_pointer_cast<Battle::SkillHitConfig>(asset);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->hitData.size(), 2u);
    EXPECT_EQ(config->hitData[0].hitAnimName, "hitup");
    EXPECT_EQ(config->hitData[1].hitGlow, 2);
    EXPECT_EQ(config->hitData[1].hitGlowTransition, 0.1f) << "the authored default";
    EXPECT_TRUE(config->lightData.empty());

    config->InitHitConfig({});
    EXPECT_FALSE(config->IsEnd());
    // The indexes are moved by hand, so no clock is needed: a list has ended when its index equals
    // its size, here 2 of 2 hits and then 1 of 1 colour steps.
    config->curHitAnimIndex = 2;
    EXPECT_TRUE(config->IsHitEnd());
    EXPECT_FALSE(config->IsEnd()) << "a scene colour step is left";
    config->curSceneColorIndex = 1;
    EXPECT_TRUE(config->IsEnd());

    // lightData is empty, so no light step is left; the object in curSkillLightData alone keeps
    // the light part from ending.
    config->curSkillLightData = std::make_shared<Battle::SkillLightData>();
    EXPECT_FALSE(config->IsSkillLightEnd()) << "a ground light still runs";
    config->Reset();
    EXPECT_EQ(config->startTime, 0);
    EXPECT_EQ(config->curHitAnimIndex, 0);
    EXPECT_TRUE(config->curSkillLightData) << "rewinding keeps a running light";
    EXPECT_EQ(Battle::HitData::GetHitAnimNames(), (std::vector<std::string>{"", "hitup", "hitback"}));
}

}  // namespace
