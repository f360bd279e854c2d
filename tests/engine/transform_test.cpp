/*
 * Builds small object hierarchies and checks how local and world poses are derived from each other
 * when objects move, turn, scale or change parent. The expected values are worked out by applying
 * the parent's scale, then its rotation, then its position, and the reverse to get back to local
 * space. Sibling order, refused cycles and the version number that marks a changed world pose are
 * checked too. Steps within a test build on the poses left by earlier ones.
 */
#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "engine_fixture.h"
#include "support/test_env.h"

namespace {

using eng::Quat;
using eng::Vec3;
using enginetest::EngineTest;

using Transforms = EngineTest;

TEST_F(Transforms, WorldPoseFollowsTheParentNegativeScaleIncluded) {
    auto parent = eng::Object::Create("parent");
    auto child = eng::Object::Create("child", parent);
    auto p = parent->transform();
    auto c = child->transform();
    p->position(Vec3(10, 0, 0));
    p->rotation(Quat::Euler(0, 90, 0));
    p->localScale(Vec3(-2, 1, 1));
    c->localPosition(Vec3(1, 0, 0));
    // Scale first (-2 on x), then the yaw turns -x towards +z.
    EXPECT_EQ(c->position(), Vec3(10, 0, 2));
    EXPECT_EQ(c->lossyScale(), Vec3(-2, 1, 1));
    EXPECT_EQ(c->InverseTransformPoint(c->position()), Vec3());
    // Setting a world position solves for the local one: the offset from the parent is (0, 0, -4),
    // undoing the yaw gives (4, 0, 0), and dividing by the scale of -2 gives x = -2.
    c->position(Vec3(10, 0, -4));
    EXPECT_EQ(c->localPosition(), Vec3(-2, 0, 0));
    // World yaw 180 less the parent's 90 leaves 90 locally; the mirrored scale does not enter into
    // it.
    c->rotation(Quat::Euler(0, 180, 0));
    EXPECT_NEAR(c->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(c->forward(), Vec3(0, 0, -1));
}

TEST_F(Transforms, ReparentKeepsTheWorldOrTheLocalPose) {
    auto a = eng::Object::Create("a");
    auto b = eng::Object::Create("b");
    auto moved = eng::Object::Create("moved");
    a->transform()->position(Vec3(5, 0, 0));
    a->transform()->localScale(Vec3(2, 2, 2));
    moved->transform()->position(Vec3(7, 0, 0));
    // With true the world pose is kept and the local one recomputed: (7 - 5) / 2 = 1 for x, and 1
    // / 2 = 0.5 for the scale.
    moved->transform()->SetParent(a->transform(), true);
    EXPECT_EQ(moved->transform()->position(), Vec3(7, 0, 0));
    EXPECT_EQ(moved->transform()->localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(moved->transform()->localScale(), Vec3(0.5f, 0.5f, 0.5f));
    // With false the local pose is kept, so under an unmoved parent at the origin the object jumps
    // from x = 7 to x = 1.
    moved->transform()->SetParent(b->transform(), false);
    EXPECT_EQ(moved->transform()->localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(moved->transform()->position(), Vec3(1, 0, 0));
    EXPECT_EQ(b->childCount(), 1);
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(Transforms, RefuseACycleAndKeepChildOrder) {
    support::LogCapture log;
    auto root = eng::Object::Create("root");
    auto x = eng::Object::Create("x", root);
    auto y = eng::Object::Create("y", root);
    auto z = eng::Object::Create("z", root);
    // z is a child of root, so this would close a loop; the call is refused with a log message and
    // root stays without a parent.
    root->transform()->SetParent(z->transform());
    EXPECT_FALSE(root->parent());
    EXPECT_TRUE(log.Contains("own descendant"));
    z->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), z);
    EXPECT_EQ(root->GetChild(1), x);
    // An index past the end puts the child last: z, x, y becomes z, y, x.
    x->transform()->SetSiblingIndex(5);
    EXPECT_EQ(root->GetChild(2), x);
    EXPECT_EQ(y->transform()->GetSiblingIndex(), 1);
    EXPECT_TRUE(y->transform()->IsChildOf(root->transform()));
    EXPECT_FALSE(root->transform()->IsChildOf(y->transform()));
}

TEST_F(Transforms, LookAtRotateAndTranslate) {
    auto object = eng::Object::Create("o");
    auto t = object->transform();
    t->LookAt(Vec3(0, 0, -10));
    EXPECT_EQ(t->forward(), Vec3(0, 0, -1));
    // Clears the turn made by LookAt, so that the 90 degree yaw below starts from +z and ends at
    // +x.
    t->rotation(Quat::identity());
    t->Rotate(Vec3(0, 90, 0));
    EXPECT_EQ(t->forward(), Vec3(1, 0, 0));
    t->Translate(Vec3(0, 0, 2));  // along its own forward
    EXPECT_EQ(t->position(), Vec3(2, 0, 0));
    // The orbit moves the position as well: a yaw of 90 about the origin carries (2, 0, 0) to (0,
    // 0, -2).
    t->RotateAround(Vec3(), Vec3::up(), 90);
    EXPECT_EQ(t->position(), Vec3(0, 0, -2));
}

TEST_F(Transforms, DescendantsSeeAnAncestorsMoveAndTheirPoseVersionChanges) {
    auto top = eng::Object::Create("top");
    auto middle = eng::Object::Create("middle", top);
    auto leaf = eng::Object::Create("leaf", middle);
    auto other = eng::Object::Create("other");
    auto t = top->transform();
    auto m = middle->transform();
    auto l = leaf->transform();
    m->localPosition(Vec3(0, 1, 0));
    l->localPosition(Vec3(0, 0, 1));
    EXPECT_EQ(l->position(), Vec3(0, 1, 1));
    // Versions are compared only for equal or different, as the size of a step is not part of what
    // is checked.
    const std::uint32_t seen = l->poseVersion();
    EXPECT_EQ(l->poseVersion(), seen) << "nothing moved";
    other->transform()->localPosition(Vec3(9, 9, 9));
    EXPECT_EQ(l->poseVersion(), seen) << "an object outside the chain moved";

    // The middle transform is read between the move and the leaf's read: the leaf still
    // finds that the pose it was derived from is gone.
    t->localPosition(Vec3(10, 0, 0));
    EXPECT_EQ(m->position(), Vec3(10, 1, 0));
    EXPECT_NE(l->poseVersion(), seen);
    EXPECT_EQ(l->position(), Vec3(10, 1, 1));

    const std::uint32_t moved = l->poseVersion();
    // The leaf's offset from the top is (0, 1, 1); scaled by 2 it is (0, 2, 2), the yaw makes it
    // (2, 2, 0), and adding the position (10, 0, 0) gives (12, 2, 0).
    t->localRotation(Quat::Euler(0, 90, 0));
    t->localScale(Vec3(2, 2, 2));
    EXPECT_NE(l->poseVersion(), moved);
    EXPECT_EQ(l->position(), Vec3(12, 2, 0));
    EXPECT_EQ(l->lossyScale(), Vec3(2, 2, 2));

    // A new parent, with the local pose kept, is a new world pose.
    const std::uint32_t before = l->poseVersion();
    l->SetParent(other->transform(), false);
    EXPECT_NE(l->poseVersion(), before);
    EXPECT_EQ(l->position(), Vec3(9, 9, 10));
}

}  // namespace
