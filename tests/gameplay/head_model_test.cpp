// Head models: the three views of the head pieces as the character turns, their placement
// for the zone and battle cameras, and the face animations that swap head textures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "actors/kinds.h"
#include "actors/kinds/actor_head.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/records/actor_info.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "core/settings/cfg.h"
#include "engine/content/template.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/records_fixture.h"
#include "resources/loader/res_manager.h"

namespace {

using Move = Actor::MoveType;

/// Head pieces from the package's templates, as the client's pool port makes them.
class TemplatePools : public CorePorts::PoolObjectPort {
public:
    // A path without a template gives an empty handle instead of an object.
    eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
        auto tree = ResManager::ResLoad<eng::ObjectTree>(path);
        return tree ? eng::Instantiate(*tree) : eng::Handle<eng::Object>();
    }
    // Time scaling and fading play no part in these tests, so both calls do nothing.
    void SetUnscaleTime(eng::Handle<eng::Object>, bool) override {}
    void FadeTo(eng::Handle<eng::Object>, float, float) override {}
};

AnimTexture Frame(std::int32_t frames, bool mirror = false) {
    AnimTexture frame;
    // Each frame gets a texture object of its own, so comparing pointers tells which frame is
    // shown.
    frame.texture = std::make_shared<eng::Texture>();
    frame.frame = frames;
    frame.isMirror = mirror;
    return frame;
}

// Builds an animation with a single node that has one texture per entry of the list; the entry
// says for how many frames that texture stays.
ActorHeadAnim Anim(const std::string &name, bool loop, HeadAnimType type, std::int32_t start,
                   std::vector<std::int32_t> frames, const std::string &node = "Hero_Head_M_01_you") {
    ActorHeadAnim anim;
    anim.anim = name;
    anim.isLoop = loop;
    anim.animType = type;
    anim.startFrame = start;
    ActorHeadNode headNode;
    headNode.nodeName = node;
    for (std::int32_t f : frames) headNode.animTexture.push_back(Frame(f));
    anim.headNode.push_back(headNode);
    return anim;
}

class HeadTest : public recordstest::RecordsTest {
protected:
    eng::Handle<PCActor> actor;
    eng::Handle<ActorHeadController> ctrl;
    eng::Handle<eng::Transform> dummy;

    void SetUp() override {
        RecordsTest::SetUp();
        CFG::assetBundleMode = false;
        // Writes one prefab for each view, a single object with a mesh renderer, in a folder of
        // the same name.
        for (const char *view : {"bei", "you", "zheng"}) {
            const std::string name = std::string("Head_M_01_") + view;
            auto folder = package / "resources/Character/Head" / name;
            std::filesystem::create_directories(folder);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before anything loads it.
            std::ofstream(folder / (name + ".prefab"))
                << R"({"objects": [{"name": ")" << name
                << R"(", "components": [{"type": "eng.MeshRenderer"}]}]})";
        }
        // The pool port is installed before the pool manager is asked for and before any head
        // piece is made.
        CorePorts::Installed().pools = std::make_shared<TemplatePools>();
        ASSERT_TRUE(Common::GameObjectPool::GameObjectPoolManager::Inst());

        // The body carries the head bone and the bone carries the dummy; the head pieces are hung
        // below the dummy.
        auto body = eng::Object::Create("Body");
        auto root = eng::Object::Create("Bip001_Head", body);
        dummy = eng::Object::Create("Head_Dummy001", root)->transform();
        actor = body->AddComponent<PCActor>();
        ctrl = body->AddComponent<ActorHeadController>();
        ctrl->headRoot = root->transform();
        ctrl->headDummy001 = dummy;
        ctrl->SetActor(actor);
        // This hands over names only. The pieces of a view are made when that view is first shown,
        // so after facing right the dummy has one child and not three.
        ctrl->SetHeadObjs({"Head_M_01_bei"}, {"Head_M_01_you"}, {"Head_M_01_zheng"});
    }
    void TearDown() override {
        // The installed ports are shared by all tests, so this one is taken out again.
        CorePorts::Installed().pools = nullptr;
        RecordsTest::TearDown();
    }
    // Lists the dummy's children that are switched on, in child order; pieces of the other views
    // may hang there switched off.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (int i = 0; i < dummy->childCount(); ++i)
            if (dummy->GetChild(i)->object()->activeSelf())
                names.push_back(dummy->GetChild(i)->object()->name);
        return names;
    }
};

TEST_F(HeadTest, TurningShowsTheViewOfTheFacingAndReusesItsPieces) {
    ctrl->SetHeadActiveByType(Move::Right);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Head_M_01_you"}));
    ASSERT_EQ(ctrl->headYouObjs.size(), 1u);
    const auto side = ctrl->headYouObjs[0];
    // Left and right share the side view, so the turn makes no second piece and the child count
    // stays 1.
    ctrl->SetHeadActiveByType(Move::Left);
    EXPECT_EQ(ctrl->headYouObjs[0], side) << "the same pieces serve both sides";
    EXPECT_EQ(dummy->childCount(), 1);

    ctrl->SetHeadActiveByType(Move::Up);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Head_M_01_bei"})) << "turned away only the back shows";
    // The back piece was made second and is therefore child 1, which the next line relies on.
    // Facing up turns it half round.
    ctrl->SetHeadAngle(Move::Up);
    EXPECT_NEAR(dummy->GetChild(1)->localEulerAngles().y, 180, 1e-3f);
    ctrl->SetHeadActiveByType(Move::Down);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Head_M_01_zheng"}));
    // With no direction, none of the three views is shown.
    ctrl->SetHeadActiveByType(Move::None);
    EXPECT_TRUE(Shown().empty());

    // Clears the lists of all three views, including those that are not visible at the moment.
    ctrl->ResetHeadObjs();
    EXPECT_TRUE(ctrl->headBeiObjs.empty() && ctrl->headYouObjs.empty() && ctrl->headZhengObjs.empty());
    EXPECT_TRUE(Shown().empty()) << "the pieces went back to their pool";
}

TEST_F(HeadTest, PlacementAppliesOncePerPairUntilReset) {
    ctrl->SetHeadActiveByType(Move::Right);
    auto piece = dummy->GetChild(0);
    // The first number becomes the piece's local height. The controller remembers the pair and
    // compares the next call with it.
    ctrl->UpdateHeadTransform(-0.019f, -14.1f);
    EXPECT_NEAR(piece->localPosition().y, -0.019f, 1e-6f);
    // A height of 5 is set behind the controller's back, so any write by the next call would show.
    piece->localPosition({0, 5, 0});
    ctrl->UpdateHeadTransform(-0.019f, -14.1f);
    EXPECT_EQ(piece->localPosition().y, 5) << "the same pair moves nothing";
    // Forgets the remembered pair, so that the same numbers are written again. Code that moves or
    // replaces pieces needs this before it places them at an unchanged pair.
    ctrl->ReseHeadOffset();
    ctrl->UpdateHeadTransform(-0.019f, -14.1f);
    EXPECT_NEAR(piece->localPosition().y, -0.019f, 1e-6f);
    // Picks another pair by itself, height -0.004 and angle -3.7. It differs from the remembered
    // one, so it takes effect without a reset.
    ctrl->RefreshHeadRenderParam(false);
    EXPECT_NEAR(piece->localPosition().y, -0.004f, 1e-6f);
    EXPECT_NEAR(ctrl->curHeadAngleX, -3.7f, 1e-6f);
}

class FaceTest : public testing::Test {
protected:
    eng::Handle<eng::Object> holder = eng::Object::Create("Head");
    eng::Handle<ActorHead> head = holder->AddComponent<ActorHead>();
    // The renderer sits on an object apart from the head; SetHeadObjNode links the two under the
    // node name that the animation uses.
    eng::Handle<eng::MeshRenderer> face =
        eng::Object::Create("Hero_Head_M_01_you")->AddComponent<eng::MeshRenderer>();

    void TearDown() override { eng::Object::Destroy(holder); }
    // The texture is read from the renderer's property block, where the face animation puts it,
    // and not from the material.
    std::shared_ptr<eng::Texture> Shown() {
        eng::MaterialPropertyBlock block;
        face->GetPropertyBlock(block);
        return block.GetTexture("_MainTex");
    }
};

TEST_F(FaceTest, AFaceWaitsItsStartFramesCountingOnlyForwardSteps) {
    head->headAnimArr = {Anim("walk", false, HeadAnimType::FaceAnim, 5, {2, 2})};
    head->SetHeadObjNode("Hero_Head_M_01_you", face);
    head->ShowHeadAnim("walk", Move::Right);
    // The argument is the body animation's current frame. Going 2, 1, 3, 4 adds 2, nothing, 2 and
    // 1, so the count reaches the 5 start frames at the last call.
    head->OnUpdate(2);
    head->OnUpdate(1);  // the body animation wrapped: no count
    head->OnUpdate(3);
    EXPECT_FALSE(head->curHeadAnim()->IsPlaying()) << "4 frames forward so far";
    head->OnUpdate(4);
    EXPECT_TRUE(head->curHeadAnim()->IsPlaying());
    EXPECT_EQ(Shown(), head->headAnimArr[0].headNode[0].animTexture[0].texture);
}

TEST_F(FaceTest, ALoopFaceShowsEachFrameForItsLengthAndWraps) {
    head->headAnimArr = {Anim("astd", true, HeadAnimType::FaceAnim, 0, {3, 3, 6})};
    head->SetHeadObjNode("Hero_Head_M_01_you", face);
    head->ShowHeadAnim("astd");
    ActorHeadAnim &anim = *head->curHeadAnim();
    ASSERT_TRUE(anim.IsPlaying());
    const struct {
        float dt;
        int index;
    } steps[] = {{0.05f, 0}, {0.06f, 1}, {0.1f, 2}, {0.15f, 2}, {0.06f, 0}};
    // The steps fit lengths of 0.1, 0.1 and 0.2 s, which is 3, 3 and 6 frames at 30 a second. The
    // running time is 0.05, 0.11, 0.21, 0.36 and 0.42 s, and the last value has passed the total
    // of 0.4, so the first texture returns.
    for (const auto &step : steps) {
        anim.OnUpdate(step.dt, 0);
        EXPECT_EQ(anim.curIndex, step.index);
    }
    EXPECT_EQ(Shown(), anim.headNode[0].animTexture[0].texture);
}

TEST_F(FaceTest, EndsAndFallbacksFollowTheirKind) {
    head->headAnimArr = {Anim("hit", false, HeadAnimType::HeadAnim, 0, {1}),
                         Anim("blink", false, HeadAnimType::FaceAnim, 0, {1}),
                         Anim("astd", true, HeadAnimType::FaceAnim, 0, {3}),
                         Anim("default_F", true, HeadAnimType::FaceAnim, 0, {3})};
    head->SetHeadObjNode("Hero_Head_M_01_you", face);
    // This one is of the HeadAnim kind and does not loop. When its single frame is over, the head
    // itself switches to astd.
    head->ShowHeadAnim("hit", Move::Right);
    head->OnUpdate(1);
    head->OnUpdate(2);
    EXPECT_EQ(head->GetCurAnim(), "astd") << "an expression returns to the standing face";

    // The FaceAnim kind ends differently: it stays the current animation but stops playing.
    head->ShowHeadAnim("blink", Move::Right);
    head->OnUpdate(1);
    head->OnUpdate(2);
    EXPECT_EQ(head->GetCurAnim(), "blink");
    EXPECT_FALSE(head->curHeadAnim()->IsPlaying());
    // The body animation is back at frame 0, and that starts the stopped face again.
    head->OnUpdate(0);
    EXPECT_TRUE(head->curHeadAnim()->IsPlaying()) << "a face animation starts again";

    // No animation has this name, so the facing picks the substitute: default_F when facing down,
    // astd when facing left.
    head->ShowHeadAnim("swim", Move::Down);
    EXPECT_EQ(head->GetCurAnim(), "default_F");
    head->ShowHeadAnim("swim", Move::Left);
    EXPECT_EQ(head->GetCurAnim(), "astd");
}

TEST_F(FaceTest, ShortOrMissingNodesAreSkipped) {
    ActorHeadAnim anim = Anim("astd", true, HeadAnimType::FaceAnim, 0, {1, 1});
    ActorHeadNode shortNode;
    shortNode.nodeName = "Hero_Head_M_01_you";
    shortNode.animTexture.push_back(Frame(1));
    // The nodes are now the full one with two frames, one without name or textures, and one with a
    // single frame.
    anim.headNode.insert(anim.headNode.begin() + 1, ActorHeadNode{});
    // The short node names the same renderer as the first, so a wrong write by it would replace
    // the texture checked below.
    anim.headNode.push_back(shortNode);
    head->headAnimArr = {anim};
    head->SetHeadObjNode("Hero_Head_M_01_you", face);
    head->ShowHeadAnim("astd");
    ActorHeadAnim &playing = *head->curHeadAnim();
    // Long enough to pass one frame. The index becomes 1, which exists in the first node only, so
    // that node's second texture has to be the one left showing.
    playing.OnUpdate(0.04f, 0);
    EXPECT_EQ(playing.curIndex, 1) << "a later node with fewer frames keeps its last texture";
    EXPECT_EQ(Shown(), playing.headNode[0].animTexture[1].texture);

    // A face with no frames does not start.
    head->headAnimArr = {Anim("astd", true, HeadAnimType::FaceAnim, 0, {})};
    // The node is there but its texture list is empty, so there is nothing to show and the
    // animation must not count as playing.
    head->ShowHeadAnim("astd");
    EXPECT_FALSE(head->curHeadAnim()->IsPlaying());
}

}  // namespace
