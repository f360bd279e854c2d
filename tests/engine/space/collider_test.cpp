#include "engine/space/collider.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/math/quat.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace {

using eng::Vec3;

class ColliderTest : public enginetest::EngineTest {
protected:
    eng::Handle<eng::BoxCollider> Box(const char *name, Vec3 position, int layer = 0) {
        auto object = eng::Object::Create(name);
        object->layer = layer;
        object->transform()->position(position);
        return object->AddComponent<eng::BoxCollider>();
    }
};

TEST_F(ColliderTest, RaysFindTheNearestAndAllHitsByMaskAndDistance) {
    auto near = Box("near", {0, 0, 5});
    auto far = Box("far", {0, 0, 10}, 3);
    Box("aside", {4, 0, 7});
    eng::Ray ray({0, 0, 0}, {0, 0, 2});

    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, eng::Handle<eng::Collider>(near));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_EQ(hit.point, Vec3(0, 0, 4.5f));
    EXPECT_EQ(hit.normal, Vec3(0, 0, -1));
    EXPECT_EQ(hit.transform()->name(), "near");

    auto all = eng::Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "near");
    EXPECT_EQ(all[1].collider->name(), "far");

    EXPECT_EQ(eng::Physics::RaycastAll(ray, 4.0f).size(), 0u);
    auto only_three = eng::Physics::RaycastAll(ray, 100, 1 << 3);
    ASSERT_EQ(only_three.size(), 1u);
    EXPECT_EQ(only_three[0].collider, eng::Handle<eng::Collider>(far));

    // Poses are read at the query; inactive or disabled colliders are never hit.
    near->transform()->position(Vec3(0, 0, 20));
    ASSERT_TRUE(eng::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->name(), "far");
    far->object()->SetActive(false);
    ASSERT_TRUE(eng::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->name(), "near");
    near->enabled = false;
    EXPECT_FALSE(eng::Physics::Raycast(ray, hit));
    // A destroyed collider drops out.
    eng::Object::Destroy(near->object());
    Frames(1);
    far->object()->SetActive(true);
    EXPECT_EQ(eng::Physics::RaycastAll(ray).size(), 1u);
}

TEST_F(ColliderTest, BoxesFollowRotationAndScale) {
    auto box = Box("box", {0, 0, 0});
    box->size = Vec3(2, 2, 2);
    box->transform()->localScale(Vec3(3, 1, 1));
    box->transform()->rotation(eng::Quat::Euler(0, 90, 0));
    // Turned a quarter about y, the long x side now lies along z.
    eng::Bounds bounds = box->bounds();
    EXPECT_NEAR(bounds.extents.z, 3, 1e-4f);
    EXPECT_NEAR(bounds.extents.x, 1, 1e-4f);

    eng::RaycastHit hit;
    ASSERT_TRUE(box->Raycast(eng::Ray({0, 0, -10}, {0, 0, 1}), hit, 100));
    EXPECT_NEAR(hit.distance, 7, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_FALSE(box->Raycast(eng::Ray({0, 0, -10}, {0, 0, 1}), hit, 6.9f));
    // Starting inside a box, or pointing away from it, misses.
    EXPECT_FALSE(box->Raycast(eng::Ray({0, 0, 0}, {0, 0, 1}), hit, 100));
    EXPECT_FALSE(box->Raycast(eng::Ray({0, 0, -10}, {0, 0, -1}), hit, 100));
}

TEST_F(ColliderTest, MeshesAreHitOnEitherSideOfTheirTriangles) {
    auto ground = eng::Object::Create("ground")->AddComponent<eng::MeshCollider>();
    // A 10 x 10 square at y = 0, two triangles; one extra triangle names a vertex that
    // does not exist and is dropped.
    ground->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3, 0, 1, 9});
    EXPECT_EQ(ground->triangleCount(), 2);
    ground->transform()->position(Vec3(0, -1, 0));

    eng::RaycastHit hit;
    ASSERT_TRUE(ground->Raycast(eng::Ray({1, 2, 1}, {0, -1, 0}), hit, 5));
    EXPECT_NEAR(hit.distance, 3, 1e-5f);
    EXPECT_EQ(hit.normal, Vec3(0, 1, 0));
    ASSERT_TRUE(ground->Raycast(eng::Ray({1, -4, 1}, {0, 1, 0}), hit, 5));
    EXPECT_EQ(hit.normal, Vec3(0, -1, 0));
    EXPECT_FALSE(ground->Raycast(eng::Ray({1, 2, 1}, {0, -1, 0}), hit, 2.5f));
    EXPECT_FALSE(ground->Raycast(eng::Ray({6, 2, 1}, {0, -1, 0}), hit, 5));
    EXPECT_NEAR(ground->bounds().center.y, -1, 1e-5f);
    EXPECT_NEAR(ground->bounds().extents.x, 5, 1e-5f);
}

}  // namespace
