#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/tools/effect_checks.h"
#include "support/test_env.h"

namespace {

using EffectChecksTest = enginetest::EngineTest;

TEST_F(EffectChecksTest, NodesNeverActiveInTheFirstThreeSecondsAreDeletedAndNamed) {
    support::LogCapture log;
    auto effect = eng::Object::Create("Eff_Test");
    auto core = eng::Object::Create("Core", effect);
    eng::Object::Create("Spark", core);
    eng::Object::Create("Unused", core)->SetActive(false);
    eng::Object::Create("Twin", effect);
    eng::Object::Create("Twin", core)->SetActive(false);  // its name was seen active elsewhere
    auto late = eng::Object::Create("Late", effect);
    late->SetActive(false);
    auto check = effect->AddComponent<CheckEffIsStart>();
    Frames(1);
    EXPECT_EQ(check->mChildCount, 6);
    ASSERT_EQ(check->mObjList.size(), 6u);
    EXPECT_EQ(check->mObjList[0]->name, "Spark") << "each node after its own subtree";
    EXPECT_EQ(check->mObjList[3]->name, "Core");

    Frames(50);
    late->SetActive(true);  // shown within the three seconds: kept
    Frames(101);
    EXPECT_FALSE(check->IsAllStart);
    EXPECT_EQ(log.Count("删除未使用过的节点名称"), 1);
    EXPECT_TRUE(log.Contains("Eff_Test==删除未使用过的节点名称：Unused"));
    EXPECT_FALSE(core->transform()->Find("Unused"));
    EXPECT_TRUE(core->transform()->Find("Twin"));
    EXPECT_TRUE(effect->transform()->Find("Late"));
    Frames(20);
    EXPECT_EQ(log.Count("删除未使用过的节点名称"), 1) << "the report runs once";
}

}  // namespace
