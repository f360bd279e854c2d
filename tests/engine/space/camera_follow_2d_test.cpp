/*
 * Checks how a camera rig follows weighted targets in x and z while its height stays put. The
 * fixture builds a rig at y = 10 that carries the follow component, and the tests give it
 * transforms made by Target(). Each test changes targets or limits, then runs frames or calls
 * CenterOnTargets() before it reads the rig's position.
 */
#include "engine/space/camera_follow_2d.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace {

using eng::Vec3;

class CameraFollowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rig = eng::Object::Create("rig");
        rig->transform()->position(Vec3(0, 10, 0));
        follow = rig->AddComponent<eng::CameraFollow2D>();
    }
    eng::Handle<eng::Transform> Target(Vec3 at) {
        auto object = eng::Object::Create("target");
        object->transform()->position(at);
        return object->transform();
    }
    eng::Handle<eng::Object> rig;
    eng::Handle<eng::CameraFollow2D> follow;
};

TEST_F(CameraFollowTest, FollowsTheWeightedCentreOnXZAndLeavesY) {
    auto a = Target(Vec3(2, 5, 4));
    auto b = Target(Vec3(6, -3, 8));
    follow->AddCameraTarget(a, 1, 1, 0, eng::Vec2(1, -1));
    follow->AddCameraTarget(b, 3, 1);
    follow->OverallOffset = eng::Vec2(0.5f, 0);
    Frames(1);
    // x: (3 * 1 + 6 * 3) / 4 + 0.5; z: (3 + 8) / 2.
    EXPECT_EQ(rig->transform()->position(), Vec3(5.75f, 10, 5.5f));

    // With b gone and a's offset cleared, x is 2 + 0.5 and z is 4. Moving b first shows up a
    // removal that fails: b would pull x to (2 + 3 * 10) / 4 + 0.5 = 8.5.
    follow->GetCameraTarget(a)->TargetOffset = eng::Vec2(0, 0);
    b->position(Vec3(10, 0, 0));
    follow->RemoveCameraTarget(b, 0);
    EXPECT_EQ(follow->GetCameraTarget(b), nullptr);
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vec3(2.5f, 10, 4));

    // A target whose object dies drops out; with no targets the rig stays.
    eng::Object::Destroy(a->object());
    Frames(2);
    EXPECT_EQ(follow->targetCount(), 0);
    EXPECT_EQ(rig->transform()->position(), Vec3(2.5f, 10, 4));
}

TEST_F(CameraFollowTest, FadesTargetsInAndCentresAtOnce) {
    auto a = Target(Vec3(0, 0, 0));
    auto b = Target(Vec3(10, 0, 0));
    follow->AddCameraTarget(a);
    follow->AddCameraTarget(b, 1, 1, 0.2f);  // 10 frames of 0.02 s
    // At about half weight b gives x = 10 * 0.5 / 1.5, roughly 3.3.
    Frames(5);
    float halfway = rig->transform()->position().x;
    EXPECT_GT(halfway, 2.0f);
    EXPECT_LT(halfway, 4.0f);
    // 5 is the mean at full weights, so centring does not wait for b's fade.
    follow->CenterOnTargets();
    EXPECT_NEAR(rig->transform()->position().x, 5, 1e-5f);
    follow->RemoveCameraTarget(b, 0.2f);
    // One frame more than the 10 that the fade-out takes.
    Frames(11);
    EXPECT_EQ(follow->targetCount(), 1);
    EXPECT_NEAR(rig->transform()->position().x, 0, 1e-5f);
}

// Top and bottom limit z, not height: y stays 10 although the bottom is 12. The right side is
// unused, so x = 9000 passes.
TEST_F(CameraFollowTest, BoundariesKeepTheRigInsideTheUsedSides) {
    auto limits = rig->AddComponent<eng::CameraNumericBoundaries>();
    limits->UseTopBoundary = true;
    limits->TopBoundary = 17;
    limits->UseBottomBoundary = true;
    limits->BottomBoundary = 12;
    limits->UseLeftBoundary = true;
    limits->LeftBoundary = 3995;
    auto target = Target(Vec3(3000, 0, 30));
    follow->AddCameraTarget(target);
    follow->CenterOnTargets();
    EXPECT_EQ(rig->transform()->position(), Vec3(3995, 10, 17));
    target->position(Vec3(9000, 0, -4));
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vec3(9000, 10, 12));
    limits->enabled(false);
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vec3(9000, 10, -4));
}

}  // namespace
