#include "engine/space/collider.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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
        object->layer(layer);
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

TEST_F(ColliderTest, MaskedRaysFollowALayerChange) {
    auto box = Box("box", {0, 0, 5}, 2);
    eng::Ray ray({0, 0, 0}, {0, 0, 1});
    eng::RaycastHit hit;
    auto hits_on = [&](int layer) { return eng::Physics::Raycast(ray, hit, 100, 1 << layer); };
    EXPECT_TRUE(hits_on(2));

    box->object()->layer(7);
    EXPECT_FALSE(hits_on(2)) << "the old layer no longer finds it";
    EXPECT_TRUE(hits_on(7));
    box->object()->layer(2);
    EXPECT_TRUE(hits_on(2)) << "back on a layer it was listed under before";
    EXPECT_FALSE(hits_on(7));
    EXPECT_EQ(eng::Physics::RaycastAll(ray).size(), 1u) << "listed once however often it moved";
    // A layer outside 0 to 31 is never hit, whatever the mask; a move back in is.
    box->object()->layer(40);
    EXPECT_FALSE(eng::Physics::Raycast(ray, hit));
    box->object()->layer(31);
    EXPECT_TRUE(hits_on(31));

    // Layers changed before any query, and changed again after a component was added.
    auto late = eng::Object::Create("late");
    late->transform()->position(Vec3(0, 0, 3));
    late->layer(4);
    auto late_box = late->AddComponent<eng::BoxCollider>();
    late->layer(5);
    EXPECT_FALSE(hits_on(4));
    ASSERT_TRUE(hits_on(5));
    EXPECT_EQ(hit.collider, eng::Handle<eng::Collider>(late_box));
    late->layer(4);
    late->layer(6);
    EXPECT_FALSE(hits_on(4));
    EXPECT_FALSE(hits_on(5));
    EXPECT_TRUE(hits_on(6));
}

TEST_F(ColliderTest, DestroyedCollidersAreNeverVisited) {
    eng::Ray ray({0, 0, 0}, {0, 0, 1});
    eng::RaycastHit hit;
    // Many on one layer, destroyed and replaced over several frames while no ray walks
    // their layer's list, which then holds the dead ones' entries.
    std::vector<eng::Handle<eng::BoxCollider>> boxes;
    for (int round = 0; round < 4; ++round) {
        for (auto &box : boxes) eng::Object::DestroyImmediate(box->object());
        boxes.clear();
        for (int i = 0; i < 40; ++i) boxes.push_back(Box("box", {0, 0, 50.0f - float(i)}, 9));
        // A ray on another layer files them without walking theirs.
        EXPECT_FALSE(eng::Physics::Raycast(ray, hit, 100, 1 << 0));
        Frames(1);
    }
    ASSERT_TRUE(eng::Physics::Raycast(ray, hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider, eng::Handle<eng::Collider>(boxes.back()));
    EXPECT_EQ(eng::Physics::RaycastAll(ray, 100, 1 << 9).size(), 40u);

    // A collider destroyed on its own, and one whose object changed layer and then died.
    eng::Object::DestroyImmediate(eng::Handle<eng::Component>(boxes.back()));
    ASSERT_TRUE(eng::Physics::Raycast(ray, hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider, eng::Handle<eng::Collider>(boxes[38]));
    boxes[38]->object()->layer(3);
    eng::Object::Destroy(boxes[38]->object());
    Frames(1);
    EXPECT_FALSE(eng::Physics::Raycast(ray, hit, 100, 1 << 3));
    EXPECT_EQ(eng::Physics::RaycastAll(ray).size(), 38u);
}

TEST_F(ColliderTest, EqualDistancesGoToTheColliderMadeFirst) {
    // Two boxes in one place on different layers: the first made wins whatever its layer.
    for (auto [first_layer, second_layer] : {std::pair{5, 2}, std::pair{2, 5}}) {
        auto first = Box("first", {0, 0, 5}, first_layer);
        auto second = Box("second", {0, 0, 5}, second_layer);
        eng::RaycastHit hit;
        ASSERT_TRUE(eng::Physics::Raycast(eng::Ray({0, 0, 0}, {0, 0, 1}), hit));
        EXPECT_EQ(hit.collider, eng::Handle<eng::Collider>(first)) << first_layer;
        auto all = eng::Physics::RaycastAll(eng::Ray({0, 0, 0}, {0, 0, 1}));
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1].collider, eng::Handle<eng::Collider>(second));
        eng::Object::DestroyImmediate(first->object());
        eng::Object::DestroyImmediate(second->object());
    }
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

TEST_F(ColliderTest, RaysHitTheBoxWhereItStandsAfterItOrItsParentMoves) {
    auto parent = eng::Object::Create("parent");
    auto box = Box("box", {0, 0, 0});
    box->transform()->SetParent(parent->transform());
    const eng::Ray ray({0, 0, -10}, {0, 0, 1});
    eng::RaycastHit hit;
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    box->transform()->localPosition({0, 0, 2});
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-4f) << "the box's own move";
    parent->transform()->position({0, 0, -4});
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f) << "its parent's move";
    parent->transform()->localScale({1, 1, 4});
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    EXPECT_NEAR(hit.distance, 10 - 4 + 8 - 2, 1e-4f) << "its parent's scale";
    // Moved to the side, the same ray misses it.
    parent->transform()->position({5, 0, 0});
    EXPECT_FALSE(box->Raycast(ray, hit, 100));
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
