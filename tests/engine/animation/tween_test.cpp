/*
 * Runs tweens on the transform of one object, a set number of frames at a time, and compares the
 * values reached with ones worked out by hand. The expected values rest on a frame of 0.02 s: a
 * linear 0.2 s move to 10 stands at 5 after 5 frames. Where a test runs a frame or two more than
 * the length needs, that is slack for rounding. The tween list and the time scale are static state
 * that outlives a test, so the fixture puts both back.
 */
#include "engine/animation/tween.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_fixtures.h"
#include "engine/engine_fixture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace {

using eng::Vec3;

class TweenTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        box = eng::Object::Create("box");
        node = box->transform();
    }
    // The first test ends with the time scale at 0, which would hold back scaled tweens in
    // whatever ran next. Tweens go first, while the base fixture is still set up.
    void TearDown() override {
        eng::Tweens::KillAll();
        eng::Time::timeScale(1);
        EngineTest::TearDown();
    }
    eng::Handle<eng::Object> box;
    eng::Handle<eng::Transform> node;
};

TEST_F(TweenTest, MovesAndScalesToTheirEndsAndComplete) {
    int completed = 0;
    eng::Tweens::Move(node, Vec3(10, 0, 0), 0.2f)->SetEase(eng::Ease::Linear)->OnComplete([&] {
        ++completed;
    });
    // Twice the length of the move, so after 5 frames it is only a quarter through (0.1 of 0.4 s)
    // while the move is half done.
    eng::Tweens::Scale(node, Vec3(2, 2, 2), 0.4f)->SetEase(eng::Ease::InQuad);
    Frames(5);
    EXPECT_NEAR(node->position().x, 5, 1e-4f);
    EXPECT_NEAR(node->localScale().x, 1.0625f, 1e-4f);  // 1 + 0.25^2
    Frames(5);
    EXPECT_NEAR(node->position().x, 10, 1e-4f);
    EXPECT_EQ(completed, 1);
    // Frame 20 ends the scale at 0.4 s; the second look at the count shows that a finished move
    // does not complete again.
    Frames(10);
    EXPECT_NEAR(node->localScale().x, 2, 1e-4f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(eng::Tweens::activeCount(), 0);

    // While time stands, only unscaled tweens move.
    eng::Time::timeScale(0);
    auto scaled = eng::Tweens::Move(node, Vec3(0, 5, 0), 0.1f);
    Frames(10);
    EXPECT_TRUE(scaled->IsActive());
    EXPECT_NEAR(node->position().y, 0, 1e-5f);
    // Killed first, so that only the unscaled move can account for the y reached below.
    scaled->Kill();
    eng::Tweens::Move(node, Vec3(0, 5, 0), 0.1f)->SetUpdate(true);
    Frames(6);
    EXPECT_NEAR(node->position().y, 5, 1e-4f);
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    // Walks the enum by number, so an ease placed after InOutBounce is not covered until the bound
    // moves.
    for (int e = int(eng::Ease::Linear); e <= int(eng::Ease::InOutBounce); ++e) {
        EXPECT_NEAR(eng::Tween::Evaluate(eng::Ease(e), 0), 0, 1e-4f) << e;
        EXPECT_NEAR(eng::Tween::Evaluate(eng::Ease(e), 1), 1, 1e-4f) << e;
    }
    EXPECT_GT(eng::Tween::Evaluate(eng::Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_LT(eng::Tween::Evaluate(eng::Ease::InCubic, 0.5f), 0.5f);
    EXPECT_LT(eng::Tween::Evaluate(eng::Ease::InBack, 0.2f), 0) << "back eases overshoot";
}

TEST_F(TweenTest, LoopsRestartRunBackOrGoOn) {
    int steps = 0;
    // The two loops are one pass out and one back, 5 frames each: x is 4 at frame 5 and 0 again at
    // frame 10.
    auto yoyo = eng::Tweens::Move(node, Vec3(4, 0, 0), 0.1f)
                    ->SetEase(eng::Ease::Linear)
                    ->SetLoops(2, eng::LoopType::Yoyo)
                    ->OnStepComplete([&] { ++steps; });
    Frames(5);
    EXPECT_NEAR(node->position().x, 4, 1e-4f);
    Frames(5);
    EXPECT_NEAR(node->position().x, 0, 1e-4f);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(yoyo->IsActive());

    // Each pass starts where the last one ended, 0 to 1 to 2 to 3, in 15 frames; the sixteenth is
    // slack.
    eng::Tweens::Move(node, Vec3(1, 0, 0), 0.1f)
        ->SetEase(eng::Ease::Linear)
        ->SetLoops(3, eng::LoopType::Incremental);
    Frames(16);
    EXPECT_NEAR(node->position().x, 3, 1e-4f);

    // An endless loop of no length steps once a frame and never stalls the frame.
    int passes = 0;
    auto endless = eng::Tweens::Float(0, 1, 0, [](float) {})->SetLoops(-1)->OnStepComplete([&] { ++passes; });
    Frames(3);
    EXPECT_EQ(passes, 3);
    EXPECT_TRUE(endless->IsActive());
    // An endless tween never ends by itself, and its callback refers to a local of this test, so
    // it must be killed before the body returns.
    endless->Kill();
    Frames(1);
    EXPECT_EQ(passes, 3);
}

TEST_F(TweenTest, SequencesPlaceTweensPausesAndCallbacks) {
    std::vector<std::string> calls;
    auto other = eng::Object::Create("other")->transform();
    auto sequence = eng::Tweens::NewSequence();
    // Join starts together with the tween appended before it. The moves run from 0 to 0.2 s and 0
    // to 0.1 s, the pause lasts to 0.3 s, the callback fires there and the scale fills 0.3 to 0.4
    // s. The shorter joined move adds nothing to the length.
    sequence->Append(eng::Tweens::Move(node, Vec3(2, 0, 0), 0.2f)->SetEase(eng::Ease::Linear))
        ->Join(eng::Tweens::Move(other, Vec3(0, 0, 4), 0.1f)->SetEase(eng::Ease::Linear))
        ->AppendInterval(0.1f)
        ->AppendCallback([&] { calls.push_back("mid"); })
        ->Append(eng::Tweens::Scale(node, Vec3(3, 3, 3), 0.1f)->SetEase(eng::Ease::Linear));
    sequence->OnComplete([&] { calls.push_back("done"); });
    EXPECT_NEAR(sequence->Duration(), 0.4f, 1e-5f);
    EXPECT_EQ(eng::Tweens::activeCount(), 1) << "nested tweens run under their sequence";
    Frames(5);
    EXPECT_NEAR(node->position().x, 1, 1e-4f);
    EXPECT_NEAR(other->position().z, 4, 1e-4f);
    // Frame 15 stands at 0.3 s: the callback has run, but the scale that starts at the same moment
    // has not moved yet.
    Frames(10);
    EXPECT_EQ(calls, std::vector<std::string>{"mid"});
    EXPECT_NEAR(node->localScale().x, 1, 1e-4f);
    Frames(6);
    EXPECT_NEAR(node->localScale().x, 3, 1e-4f);
    EXPECT_EQ(calls, (std::vector<std::string>{"mid", "done"}));
}

TEST_F(TweenTest, SafeWhenTargetsDieCompletionsChainAndTweensAreKilled) {
    int completed = 0, killed = 0;
    eng::Tweens::Move(node, Vec3(5, 0, 0), 0.2f)->OnComplete([&] { ++completed; })->OnKill([&] { ++killed; });
    Frames(2);
    eng::Object::Destroy(box);
    // The move needed only 8 more frames, so a count of 0 shows that the death of its target ended
    // it, not a lack of time.
    Frames(20);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(eng::Tweens::activeCount(), 0);

    // A completion that starts the next tween on the same target.
    auto runner = eng::Object::Create("runner")->transform();
    std::shared_ptr<eng::Tween> second;
    // The second move is started from inside the frame's tween update, so that update must bear a
    // new tween being added while it runs.
    eng::Tweens::Move(runner, Vec3(1, 0, 0), 0.1f)->OnComplete([&] {
        second = eng::Tweens::Move(runner, Vec3(1, 2, 0), 0.1f)->SetEase(eng::Ease::Linear);
    });
    Frames(12);
    ASSERT_TRUE(second);
    EXPECT_NEAR(runner->position().y, 2, 1e-4f);

    // Kill by target, with or without running to the end.
    eng::Tweens::Move(runner, Vec3(9, 9, 9), 1);
    eng::Tweens::Scale(runner, Vec3(5, 5, 5), 1);
    // One frame of a 1 s tween is 2 percent of the way, so the end values below can only come from
    // the kill that completes.
    Frames(1);
    EXPECT_EQ(eng::Tweens::KillTarget(runner, true), 2);
    EXPECT_NEAR(runner->localScale().x, 5, 1e-4f);
    EXPECT_EQ(runner->position(), Vec3(9, 9, 9));
    EXPECT_EQ(eng::Tweens::KillTarget(runner), 0);
}

TEST_F(TweenTest, FadeFloatTextShakeAndPath) {
    auto glow = box->AddComponent<animfixture::Glow>();
    glow->alpha = 1;
    eng::Tweens::Fade(glow, 0, 0.1f)->SetEase(eng::Ease::Linear);
    float value = 0;
    eng::Tweens::Float(
        10, 20, 0.1f, [&](float v) { value = v; }, glow)
        ->SetEase(eng::Ease::Linear);
    eng::Tweens::Text(glow, "你好ab", 0.2f, true);
    Frames(5);
    EXPECT_NEAR(glow->alpha, 0, 1e-4f);
    EXPECT_NEAR(value, 20, 1e-4f);
    // Half the time shows two of four characters, counted as characters and not bytes: 6 bytes of
    // UTF-8, then one digit for each place still hidden.
    ASSERT_EQ(glow->text.size(), std::string("你好").size() + 2);
    EXPECT_EQ(glow->text.substr(0, 6), "你好");
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(glow->text[6])) &&
                std::isdigit(static_cast<unsigned char>(glow->text[7])))
        << glow->text;
    Frames(6);
    EXPECT_EQ(glow->text, "你好ab");

    node->localPosition(Vec3(1, 1, 1));
    eng::Tweens::Shake(node, 0.2f, Vec3(1, 1, 0));
    // The z strength is 0, so z must hold still while x or y moves; once 0.2 s are over the start
    // position is back.
    Frames(4);
    EXPECT_NE(node->localPosition(), Vec3(1, 1, 1));
    EXPECT_NEAR(node->localPosition().z, 1, 1e-5f);
    Frames(8);
    EXPECT_EQ(node->localPosition(), Vec3(1, 1, 1));

    // Through every way point: at a half of two segments it stands on the first.
    node->position(Vec3(0, 0, 0));
    eng::Tweens::Path(node, {Vec3(2, 0, 2), Vec3(4, 0, 0)}, 0.2f)->SetEase(eng::Ease::Linear);
    Frames(5);
    EXPECT_EQ(node->position(), Vec3(2, 0, 2));
    // Frame 7 is 0.7 of the path, 0.4 into the second leg, where a straight line from z 2 to 0
    // gives 2 * 0.6 = 1.2.
    Frames(2);
    EXPECT_GT(node->position().z, 1.3f) << "a curve, not a corner (the straight leg gives 1.2)";
    Frames(5);
    EXPECT_EQ(node->position(), Vec3(4, 0, 0));
}

}  // namespace
