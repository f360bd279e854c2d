// The character base: named nodes, the back follower node, visibility, sounds, head
// paths, colour texts and the dissolve flags.

#include <gtest/gtest.h>

#include "actors/base_actor.h"
#include "core/tables/data_list_manager.h"
#include "engine/math/quat.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/records_fixture.h"

namespace {

// Every test starts from the same small tree, Character over Player_M_01 over Dummy_Back, with the
// fields set by hand so that no model has to be loaded.
class BaseActorTest : public recordstest::RecordsTest {
protected:
    eng::Handle<eng::Object> root;
    eng::Handle<BaseActor> actor;
    eng::Handle<eng::Object> model;

    void SetUp() override {
        RecordsTest::SetUp();
        root = eng::Object::Create("Character");
        actor = root->AddComponent<BaseActor>();
        model = eng::Object::Create("Player_M_01", root);
        auto back = eng::Object::Create(kBack, model);
        // A world position; the nodes above still sit at the origin, so it is the local one as
        // well. The mirrored result checked later follows from it.
        back->transform()->position({1, 2, 3});
        actor->mObject = model;
        // The base name and the head path are made from this row, so the tests of those texts
        // depend on it.
        actor->modelData = DataProperty::DataListManager::Inst().GetData("Model", 101);
    }
    static constexpr const char *kBack = "Dummy_Back";
};

TEST_F(BaseActorTest, NamedNodesFallBackToTheCharacterAndFollowTheBack) {
    EXPECT_EQ(actor->GetDummyByName("Dummy_Back")->object()->name, "Dummy_Back");
    // An unknown name gives the character's own transform and not an empty handle, so callers have
    // a place to attach to.
    EXPECT_EQ(actor->GetDummyByName("Dummy_None"), root->transform());
    EXPECT_EQ(actor->GetDummyByName("Dummy_None"), root->transform()) << "and keeps returning it";

    actor->CreateActorDummy();
    ASSERT_TRUE(actor->mBackDummyRef);
    EXPECT_EQ(actor->GetDummyByName("Dummy_Back_Ref"), actor->mBackDummyRef);
    // Scaling x by -1 mirrors the model, which takes the back from (1, 2, 3) to (-1, 2, 3).
    model->transform()->localScale({-1, 1, 1});
    // The follower catches up when this runs, so it has to be called after the model changes and
    // before the follower is read.
    actor->ProcessModelRefNode();
    EXPECT_EQ(actor->mBackDummyRef->position(), actor->mBackDummy->position());
    EXPECT_EQ(actor->mBackDummyRef->position(), (eng::Vec3{-1, 2, 3})) << "the mirrored back";
    EXPECT_EQ(actor->mBackDummyRef->localScale(), (eng::Vec3{-1, 1, 1}));

    actor->SetActorObjectActive(false);
    EXPECT_FALSE(model->activeSelf());
    // activeSelf reads the node's own flag and not its parents', so the follower must have been
    // switched off itself.
    EXPECT_FALSE(actor->mBackDummyRef->object()->activeSelf());
    EXPECT_EQ(actor->GetModelRoot(), model);
    // With no model the root falls back to the character's own object.
    actor->mObject = {};
    EXPECT_EQ(actor->GetModelRoot(), root);
}

TEST_F(BaseActorTest, TheFollowerTakesTheBacksWorldPoseUnderATurnedAndMovedCharacter) {
    actor->CreateActorDummy();
    ASSERT_TRUE(actor->mBackDummyRef);
    // Every level gets a pose of its own, so a follower that skipped one of them would end up
    // visibly elsewhere.
    root->transform()->position({4, 0, -2});
    root->transform()->rotation(eng::Quat::Euler(0, 90, 0));
    root->transform()->localScale({2, 2, 2});
    model->transform()->localPosition({0, 1, 0});
    model->transform()->localRotation(eng::Quat::Euler(0, 0, 30));
    model->transform()->localScale({-1, 1, 1});
    actor->mBackDummy->localRotation(eng::Quat::Euler(10, 0, 0));
    actor->ProcessModelRefNode();
    const eng::Vec3 gap = actor->mBackDummyRef->position() - actor->mBackDummy->position();
    // Several rotations and scales are multiplied here, so the poses are compared within a
    // tolerance and not for equality.
    EXPECT_LT(gap.magnitude(), 1e-4f);
    EXPECT_LT(eng::Quat::Angle(actor->mBackDummyRef->rotation(), actor->mBackDummy->rotation()), 0.1f);
    // Only the model's mirroring goes into the local scale; the character's factor of 2 does not
    // appear in it.
    EXPECT_EQ(actor->mBackDummyRef->localScale(), (eng::Vec3{-1, 1, 1}));
    // A back node that no longer lies under the character is still followed.
    actor->mBackDummy->SetParent(eng::Handle<eng::Transform>());
    actor->mBackDummy->position({7, 8, 9});
    actor->ProcessModelRefNode();
    EXPECT_LT((actor->mBackDummyRef->position() - eng::Vec3{7, 8, 9}).magnitude(), 1e-4f);
}

TEST_F(BaseActorTest, TheFollowerKeepsToTheBackWhenTheNodesAboveItChange) {
    actor->CreateActorDummy();
    ASSERT_TRUE(actor->mBackDummyRef);
    // Runs one update before comparing, so each use below asks whether a single call is enough to
    // catch up with the change just made.
    auto follows = [&] {
        actor->ProcessModelRefNode();
        return (actor->mBackDummyRef->position() - actor->mBackDummy->position()).magnitude() < 1e-4f;
    };
    EXPECT_TRUE(follows());
    auto spine = eng::Object::Create("Bip001", model);
    spine->transform()->localPosition({0, 0.5f, 0});
    spine->transform()->localRotation(eng::Quat::Euler(0, 45, 0));
    actor->mBackDummy->SetParent(spine->transform(), false);
    EXPECT_TRUE(follows()) << "a node put between the model and the back";
    // The chain of parents stays the same and only a pose in it changes, so remembering the chain
    // must not mean remembering its poses.
    spine->transform()->localPosition({0, 1, 0.5f});
    EXPECT_TRUE(follows()) << "the node between moved";
    auto cape = eng::Object::Create("Dummy_Cape", model);
    cape->transform()->localPosition({3, 0, 0});
    // Swaps the node itself, so whatever was kept for the old back has to be given up.
    actor->mBackDummy = cape->transform();
    EXPECT_TRUE(follows()) << "another back node";
    // A chain deeper than the one kept, and the old chain's nodes gone.
    eng::Object::DestroyImmediate(spine);
    eng::Handle<eng::Transform> link = model->transform();
    // Each of the twelve links turns 5 degrees further, 60 in all, so leaving any of them out
    // would shift the back noticeably.
    for (int i = 0; i < 12; ++i) {
        auto next = eng::Object::Create("Link", link->object());
        next->transform()->localPosition({0, 0.1f, 0});
        next->transform()->localRotation(eng::Quat::Euler(5, 0, 0));
        link = next->transform();
    }
    actor->mBackDummy->SetParent(link, false);
    EXPECT_TRUE(follows()) << "a deep chain";
    // Changes only the deepest link, to show that the far end of a long chain is still read anew.
    link->localPosition({0, 0.3f, 0});
    EXPECT_TRUE(follows());
}

TEST_F(BaseActorTest, AFailedCommonSoundBlocksItsNameUntilStopped) {
    support::LogCapture log;
    actor->PlayCommonSound("Player_Actor_Walk");
    actor->PlayCommonSound("Player_Actor_Walk");
    EXPECT_EQ(actor->soundPlayDic.size(), 1u);
    // -1 marks a sound that failed to start. The entry stays in the table, and that is what blocks
    // the second call.
    EXPECT_EQ(actor->soundPlayDic.at("Player_Actor_Walk"), -1);
    // Taken after two calls of which only the first tried to start, so it is the number of log
    // lines one attempt leaves. The last check compares with its double and needs no fixed number.
    int starts = log.Count("Player_Actor_Walk");
    actor->StopCommonSound("Player_Actor_Walk");
    // Stopping a name that was never played has to be harmless and add no entry.
    actor->StopCommonSound("Unknown");
    EXPECT_TRUE(actor->soundPlayDic.empty());
    actor->PlayCommonSound("Player_Actor_Walk");
    EXPECT_EQ(log.Count("Player_Actor_Walk"), 2 * starts);
}

TEST_F(BaseActorTest, HeadPathsAndModelNames) {
    EXPECT_EQ(actor->GetBaseModelName(), "Player_M_01");
    // The model name appears as the folder and again with _head as the file.
    EXPECT_EQ(actor->GetHeadPath(), "Character/Player/Player_M_01/Player_M_01_head");
    auto defaults = actor->GetHeadPathList("");
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults[2], "Character/Head/Hero_Head_M_2100010101_zheng/Hero_Head_M_2100010101_zheng_head");
    // "||" separates the names, so "a||||b" has an empty piece in the middle; it is dropped and
    // does not become a path.
    EXPECT_EQ(actor->GetHeadPathList("a||||b"),
              (std::vector<std::string>{"Character/Head/a/a_head", "Character/Head/b/b_head"}));
}

TEST(ColourTexts, ThreeOrFourChannels) {
    const struct {
        const char *text;
        eng::Color color;
    } cases[] = {{"1,0.5,0", {1, 0.5f, 0, 1}}, {"0.2,0.4,0.6,0.8", {0.2f, 0.4f, 0.6f, 0.8f}},
                 {"1,2", {0, 0, 0, 1}},        {"", {0, 0, 0, 1}},
                 {"1,x,0", {0, 0, 0, 1}},      {"1,2,3,4,5", {0, 0, 0, 1}}};
    // A wrong number of channels, or one that is no number, gives opaque black for the whole text:
    // "1,x,0" does not keep its 1. Three channels get an alpha of 1.
    for (const auto &c : cases) {
        eng::Color got = BaseActor::ParseColor(c.text);
        EXPECT_EQ(got.r, c.color.r) << c.text;
        EXPECT_EQ(got.g, c.color.g) << c.text;
        EXPECT_EQ(got.b, c.color.b) << c.text;
        EXPECT_EQ(got.a, c.color.a) << c.text;
    }
}

TEST_F(BaseActorTest, DissolveFlagsShowAndHideTheModel) {
    actor->OnEndDissolution(DissolutionType::DEAD);
    EXPECT_TRUE(model->activeSelf()) << "no death dissolve was started";

    // A dissolve of another kind must not count as dying.
    actor->StartDissolution(DissolutionType::REAL_BODY_SHOW);
    EXPECT_FALSE(actor->IsInDeadDissolution());
    actor->StartDissolution(DissolutionType::DEAD);
    EXPECT_TRUE(actor->IsInDeadDissolution());
    // Ending a death dissolve that was really started hides the model, unlike the same call at the
    // top of the test.
    actor->OnEndDissolution(DissolutionType::DEAD);
    EXPECT_FALSE(actor->IsInDeadDissolution());
    EXPECT_FALSE(model->activeSelf());

    actor->StartDissolution(DissolutionType::EFFECT_MODEL);
    // The model is still hidden from the death above, so this shows that the end of an effect
    // dissolve brings it back.
    actor->OnEndDissolution(DissolutionType::EFFECT_MODEL);
    EXPECT_TRUE(model->activeSelf());

    // The death flag was already cleared, so this call must not hide the model a second time.
    actor->OnDeadDissolutionEnd();
    EXPECT_TRUE(model->activeSelf()) << "nothing to end";
    actor->StartDeadDissolution();
    // Ends through the show dissolve while a death is running: the death flag is cleared and the
    // model stays visible, as for a character that is shown again.
    actor->OnShowDissolutionEnd();
    EXPECT_FALSE(actor->IsInDeadDissolution());
    EXPECT_TRUE(model->activeSelf());
}

}  // namespace
