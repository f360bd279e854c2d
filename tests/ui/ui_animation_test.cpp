/*
 * Steps UI tweens and sprite animations frame by frame and checks the values on the way as well as
 * the final ones. The fixture's frames last 0.02 s, so frame counts stand for durations: 10 frames
 * are 0.2 s. A test starts an effect through UIAnimationController or a component, advances some
 * frames, then reads the text, scale, position or sprite back from the scene. Several tests go a
 * few frames past the end to show that a finished effect stays put. Event listeners and the target
 * frame rate live outside the scene, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/render/texture.h"
#include "engine/time/time.h"
#include "ui/widgets/ui_animation.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

class UIAnimationTest : public widgettest::WidgetTest {};

TEST_F(UIAnimationTest, RolledNumbersPassThroughInBetweenValues) {
    auto text = Child(root, "Count", {200, 40})->AddComponent<Text>();
    text->font(LatinFont());
    text->text("0");
    UIAnimationController::RollText(text, 0, 1000);
    std::vector<int> seen;
    // The roll takes 25 frames, so the last five check that the value holds once it is reached.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        seen.push_back(std::stoi(text->text()));
    }
    EXPECT_EQ(seen.back(), 1000) << "0.5 s of 0.02 s frames ends on the value";
    int between = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Strictly between the ends, so neither the starting 0 nor the final 1000 counts as
        // rolling.
        if (seen[i] > 0 && seen[i] < 1000) ++between;
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    EXPECT_GT(between, 10) << "the number rolls, it does not jump";
    // std::stoi stops quietly at a decimal point, so the parsing above would not notice a
    // fraction.
    EXPECT_EQ(text->text().find('.'), std::string::npos) << "shown without a fraction";
}

TEST_F(UIAnimationTest, ReopeningInsideTheCloseTweenKeepsThePanelOpenAtItsScale) {
    auto panel = Child(root, "Panel_Bag", {100, 100});
    auto mask = Child(panel, "Mask", {100, 100})->transform();
    UIAnimationController::ScaleOut(panel, mask);
    // Three frames stop inside the close, while the panel is still active and partly shrunk.
    Frames(3);
    EXPECT_LT(panel->transform()->localScale().x, 1);
    // The mask is a child of the panel, so it takes the inverse scale: at a panel scale of 0.8 it
    // would need 1.25 for the product to stay 1.
    EXPECT_NEAR(mask->localScale().x * panel->transform()->localScale().x, 1, 1e-4)
        << "the mask keeps its size";

    // Opened again while it closes: the close must not deactivate it later.
    UIAnimationController::ScaleIn(panel, mask);
    // Long enough for the interrupted close to have run out, had it still been alive to switch the
    // panel off.
    Frames(20);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NEAR(panel->transform()->localScale().x, 1, 1e-4);
    EXPECT_NEAR(mask->localScale().x, 1, 1e-4);

    UIAnimationController::ScaleOut(panel, mask);
    Frames(10);
    EXPECT_FALSE(panel->activeSelf()) << "a close that runs out deactivates";
    // The scale is back at 1 on the inactive panel, so the next opening does not start from a
    // shrunken one.
    EXPECT_NEAR(panel->transform()->localScale().x, 1, 1e-4) << "and puts the scale back";
}

TEST_F(UIAnimationTest, APanelWithoutAMaskScalesAlone) {
    auto panel = Child(root, "Panel_Bag", {100, 100});
    // The empty handle stands for a panel that has no mask to counter-scale.
    UIAnimationController::ScaleIn(panel, {});
    Frames(3);
    EXPECT_GT(panel->transform()->localScale().x, 0.95f);
    Frames(10);
    EXPECT_NEAR(panel->transform()->localScale().x, 1, 1e-4);
}

TEST_F(UIAnimationTest, ClosingATipScalesDownThenAsksToCloseItsPanel) {
    std::vector<std::string> closed;
    // The delegate is kept in a variable because RemoveListener is given the same one that was
    // added. It captures a local by reference, so it must be removed before the test returns.
    const CustomEventSystem::EventManager::EventListenerDelegate heard = [&closed](const Value &v) {
        closed.push_back(v.AsText());
    };
    CustomEventSystem::EventManager::AddListener(CustomEventSystem::EventConst::CLOSE_UI, heard);
    auto tip = Child(root, "Tip", {50, 50});
    UIAnimationController::OpenTipsScale(tip);
    Frames(20);
    EXPECT_NEAR(tip->transform()->localScale().x, 1, 1e-4);
    UIAnimationController::CloseTipsScale(tip);
    // This tip was never opened, and closing it still has to send its event.
    UIAnimationController::CloseSkillTipScale(Child(root, "Skill", {50, 50}));
    Frames(12);
    CustomEventSystem::EventManager::RemoveListener(CustomEventSystem::EventConst::CLOSE_UI, heard);
    // One event per closed tip, in the order of the closing calls; the payload is a panel name and
    // not the name of the object that was scaled.
    EXPECT_EQ(closed, (std::vector<std::string>{"Panel_ItemTips", "Panel_SkillTip"}));
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 1);
}

TEST_F(UIAnimationTest, ShakeDecaysAndEndsOnItsStartWhileAZeroTimeDoesNotShake) {
    auto object = Child(root, "Shaken", {10, 10}, {5, 5});
    auto shake = object->AddComponent<UIShake>();
    Frames(1);
    const Vec3 start = object->transform()->localPosition();
    shake->PlayShake(1, {10, 5, 0});
    float moved = 0;
    int frames = 0;
    // The frame cap keeps a shake that never ends from hanging the test.
    while (shake->shaking() && frames < 100) {
        Frames(1);
        ++frames;
        // The amplitude is the strength times the square of the share of time left (a
        // little below zero on the last frame but one).
        const float left = 1 - 1.5f * 0.02f * float(frames);
        const Vec3 off = object->transform()->localPosition() - start;
        EXPECT_LE(std::abs(off.x), 10 * left * left + 1e-3f) << frames;
        EXPECT_LE(std::abs(off.y), 5 * left * left + 1e-3f) << frames;
        EXPECT_EQ(off.z, 0);
        moved = std::max(moved, std::abs(off.x));
    }
    EXPECT_NEAR(float(frames) * 0.02f, 1 / 1.5f, 0.05f) << "a shake lasts its time over 1.5";
    EXPECT_GT(moved, 0);
    // Exact equality: the shake must put the stored position back, not merely decay close to it.
    EXPECT_EQ(object->transform()->localPosition(), start);

    shake->PlayShake(0, {10, 5, 0});
    Frames(3);
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(object->transform()->localPosition(), start);
}

TEST_F(UIAnimationTest, ImageAnimSwapsByTimeOrByFramesAndStopsOnItsLastFrame) {
    auto texture = std::make_shared<Texture2D>();
    std::vector<std::shared_ptr<Sprite>> frames;
    // The sprites share one texture and are told apart by pointer in the checks below.
    for (int i = 0; i < 3; ++i) frames.push_back(Sprite::Create(texture, Rect(float(i), 0, 1, 1)));
    auto object = Child(root, "Anim", {10, 10});
    auto image = object->AddComponent<UIImage>();
    auto anim = object->AddComponent<ImageAnim>();
    anim->image = image;
    // An entry advances by seconds or by a frame count: this one uses 0.1 s a sprite, the next one
    // 2 frames a sprite with no time given.
    anim->AddAnim("timed", frames, 0.1f, 0, "");
    anim->AddAnim("counted", frames, 0, 2, "");
    support::LogCapture log;
    // A name already taken is refused with a log line, and the list keeps its two entries.
    anim->AddAnim("timed", {}, 1, 0, "");
    EXPECT_TRUE(log.Contains("动画已存在，无法添加 animName:timed"));
    EXPECT_EQ(anim->list.size(), 2u);

    anim->PlayAnim("timed", false);
    EXPECT_EQ(image->sprite(), frames[0]);
    // Three sprites at 0.1 s each.
    EXPECT_FLOAT_EQ(anim->aniTime, 0.3f);
    Frames(1);
    EXPECT_EQ(image->sprite(), frames[1]) << "the second frame comes on the first frame after";
    // A sprite lasts five frames of 0.02 s, so six frames reach the third one.
    Frames(6);
    EXPECT_EQ(image->sprite(), frames[2]);
    Frames(12);
    EXPECT_FALSE(anim->playing());
    EXPECT_EQ(image->sprite(), frames[2]) << "a non-looping entry leaves its last frame";

    // 2 frames at 30 a second are 4 rendered frames at 60.
    Time::targetFrameRate(60);
    anim->PlayAnim("counted", true);
    std::vector<int> swaps;
    // Read after PlayAnim, so the sprite shown at the start does not count as a swap.
    auto last = image->sprite();
    for (int f = 1; f <= 12; ++f) {
        Frames(1);
        if (image->sprite() != last) swaps.push_back(f);
        last = image->sprite();
    }
    EXPECT_EQ(swaps, (std::vector<int>{4, 8, 12}));
    // The rate is static state and would carry over into later tests.
    Time::targetFrameRate(-1);
}

TEST_F(UIAnimationTest, AHiddenImageAnimBuildsNoCanvasAndShowsTheFrameItReachedOnceSeen) {
    auto texture = std::make_shared<Texture2D>();
    std::vector<std::shared_ptr<Sprite>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Sprite::Create(texture, Rect(float(i), 0, 1, 1)));
    auto holder = Child(root, "Holder", {40, 40});
    auto object = Child(holder, "Anim", {10, 10});
    auto image = object->AddComponent<UIImage>();
    // The animation sits on the holder and the image on a child, so switching the child off in the
    // last case leaves the animation running.
    auto anim = holder->AddComponent<ImageAnim>();
    anim->image = image;
    anim->AddAnim("Loading", frames, 0.1f, 0, "");
    anim->PlayAnim("Loading", true);
    Frames(2);

    // Hidden three ways: by a transparent group, parked far off the screen, switched off.
    auto group = holder->AddComponent<CanvasGroup>();
    const Vec3 home = holder->transform()->localPosition();
    const struct {
        const char *how;
        std::function<void(bool)> hide;
    } cases[] = {
        {"transparent group", [&](bool on) { group->alpha(on ? 0.f : 1.f); }},
        {"parked off the screen",
         [&](bool on) {
             holder->transform()->localPosition(on ? Vec3{-8000, -5000, 0} : home);
         }},
        {"image off", [&](bool on) { object->SetActive(!on); }},
    };
    for (const auto &c : cases) {
        c.hide(true);
        // Hiding may itself cause a build, so one frame passes before the sprite and the build
        // count are taken as the baseline.
        Frames(1);
        const auto shown = image->sprite();
        const std::uint64_t builds = canvas->builds();
        // 25 frames are 0.5 s, about five steps of a four-sprite loop, so the animation moves on
        // to a sprite other than the one left showing.
        Frames(25);
        EXPECT_EQ(image->sprite(), shown) << c.how << ": a hidden image keeps its sprite";
        EXPECT_EQ(canvas->builds(), builds) << c.how << ": nothing hidden builds the canvas again";
        EXPECT_TRUE(anim->playing()) << c.how;
        c.hide(false);
        Frames(2);
        // The frame before the next one is the one the animation reached.
        const std::size_t reached = std::size_t((anim->nextFrame() + 3) % 4);
        EXPECT_EQ(image->sprite(), frames[reached])
            << c.how << ": seen again, it shows the frame the animation reached";
    }
}

TEST_F(UIAnimationTest, ParabolaMiddleRisesAboveTheStartForATargetBelow) {
    // The middle lies at half of x, 100 x 0.5 = 50. A target below the start has its drop mirrored
    // upwards, so -50 gives a height of 50.
    Vec3 middle = UIAnimationController::ParabolaMiddle({0, 0, 0}, {100, -50, 0}, 0.5f, 1);
    EXPECT_FLOAT_EQ(middle.x, 50);
    EXPECT_FLOAT_EQ(middle.y, 50) << "-t.y * y";
    auto node = Child(root, "Flyer", {10, 10})->transform();
    auto tween = UIAnimationController::ParabolaMove(node, {100, -50, 0}, 0.2f, 0.5f, 1);
    ASSERT_TRUE(tween);
    float highest = 0;
    // The flight takes 10 frames. The highest point is tracked because a straight line to the
    // target would pass the end checks too.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        highest = std::max(highest, node->localPosition().y);
    }
    EXPECT_GT(highest, 20) << "the flight arcs upwards first";
    EXPECT_NEAR(node->localPosition().x, 100, 1e-3);
    EXPECT_NEAR(node->localPosition().y, -50, 1e-3);
}

}  // namespace
