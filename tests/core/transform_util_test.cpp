/*
 * Builds a small object tree and checks that the searches by name walk it depth first, inactive
 * nodes included. The two helpers differ on a miss: OKTUtil::GetChild returns the start node,
 * while TransformUtil::FindTransform returns an empty handle.
 */
#include <gtest/gtest.h>

#include "core/util/game_util.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"

namespace {

class ChildSearch : public ::testing::Test {
protected:
    void SetUp() override {
        root = eng::Object::Create("Root");
        auto body = eng::Object::Create("Body", root);
        hand = eng::Object::Create("Hand_R", body);
        auto weapon = eng::Object::Create("WeaponPoint", hand);
        hidden = eng::Object::Create("Mount", weapon);
        // Deactivating Body puts the hand and Mount below an inactive parent, which the searches
        // must still pass through.
        body->SetActive(false);
        eng::Object::Create("Hand_L", root);
    }
    void TearDown() override { eng::SceneWorld::DestroyEverything(); }
    eng::Handle<eng::Object> root, hand, hidden;
};

TEST_F(ChildSearch, DepthFirstThroughInactiveNodes) {
    auto top = root->transform();
    EXPECT_EQ(OKTUtil::GetChild("Mount", top), hidden->transform());
    EXPECT_EQ(OKTUtil::GetChild("Nobody", top), top) << "the root when none matches";
    // Hand_L is a direct child of Root, but Hand_R lies in the branch that was added first and so
    // is met first.
    EXPECT_EQ(OKTUtil::GetChildContanisName("Hand", top), hand->transform()) << "depth first";
    EXPECT_EQ(TransformUtil::FindTransform(top, "Mount"), hidden->transform());
    EXPECT_FALSE(TransformUtil::FindTransform(top, "Nobody"));
    // An empty name matches the start node itself.
    EXPECT_EQ(TransformUtil::FindTransform(top, ""), top);
    EXPECT_FALSE(TransformUtil::FindTransform({}, "Mount"));
}

}  // namespace
