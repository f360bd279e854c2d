/*
 * Checks where a round image and a guide mask take taps and what they draw, and how a rich text
 * counts its characters. Buttons lying under the widgets count clicks, so a tap that a widget lets
 * through shows up on the button below. Pixel checks need a GLES window and are left out where
 * none opens, while the tap checks run without one.
 */
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "ui/widgets/circle_image.h"
#include "ui/widgets/guide_mask.h"
#include "ui/widgets/rich_text.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

class CircleAndGuideTest : public widgettest::WidgetTest {
protected:
    /// A button of 40 x 40 at a point, counting its clicks.
    Handle<Button> CountingButton(Vec2 at, int &clicks) {
        auto object = Child(root, "Btn_Target", {40, 40}, at);
        // Pure blue, so the mask test can tell from the blue channel alone how much of the button
        // shows through.
        object->AddComponent<uitest::Quad>()->color({0, 0, 1, 1});
        auto button = object->AddComponent<Button>();
        button->onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
};

TEST_F(CircleAndGuideTest, ARoundImageDrawsAndTakesTapsOnlyInsideItsDisc) {
    int below = 0;
    // Covers 20 to 60 on both axes and is made before the avatar, so it lies beneath the avatar's
    // upper right corner.
    CountingButton({40, 40}, below);
    auto object = Child(root, "Avatar", {100, 100});
    auto round = object->AddComponent<CircleImage>();
    round->color({1, 0, 0, 1});
    int onDisc = 0;
    object->AddComponent<Button>()->onClick.AddListener([&onDisc] { ++onDisc; });
    Frames(1);
    Tap(Screen({0, 0}));
    // The point is about 64 from the centre, beyond the disc's radius of 50, though each
    // coordinate is within the square's half size of 50.
    Tap(Screen({45, 45}));  // In the square's corner, off the disc, over the button below.
    EXPECT_EQ(onDisc, 1);
    EXPECT_EQ(below, 1);

    // Returns without marking a skip, as the tap checks above have already given a result.
    if (!OpenScreen()) return;
    const Image &shot = Shot("circle_image");
    auto red = [&shot](Vec2 at) { return shot.GetPixel(int(at.x), int(at.y)).r > 0.9f; };
    EXPECT_TRUE(red(Screen({0, 0})));
    EXPECT_TRUE(red(Screen({45, 0})));
    EXPECT_TRUE(red(Screen({0, -45})));
    EXPECT_FALSE(red(Screen({46, 46}))) << "the corners stay clear";
    EXPECT_FALSE(red(Screen({-46, -46})));
}

TEST_F(CircleAndGuideTest, TheGuideMaskLetsOnlyItsTargetBePressed) {
    int target = 0, other = 0;
    auto button = CountingButton({60, 0}, target);
    CountingButton({-60, 0}, other);
    // Made after both buttons and at the fixture's full width and height, so it lies over them and
    // takes the taps outside its hole.
    auto mask = Child(root, "GuideMask", {float(widgettest::kWidth), float(widgettest::kHeight)})
                    ->AddComponent<GuideMask>();
    mask->color({0, 0, 0, 0.75f});
    mask->SetTarget(button->object()->GetComponent<RectTransform>());
    Frames(1);
    Tap(Screen({60, 0}));
    Tap(Screen({-60, 0}));
    EXPECT_EQ(target, 1) << "the hole lets the tap through";
    EXPECT_EQ(other, 0) << "the mask takes the rest";

    // The hole follows the target.
    button->object()->GetComponent<RectTransform>()->anchoredPosition({0, 60});
    // The target was moved without telling the mask, so this frame is where the hole catches up.
    Frames(1);
    Tap(Screen({0, 60}));
    EXPECT_EQ(target, 2);
    mask->ClearTarget();
    Frames(1);
    Tap(Screen({0, 60}));
    EXPECT_EQ(target, 2) << "without a target everything is covered";
}

TEST_F(CircleAndGuideTest, TheGuideMaskDimsAllButTheHole) {
    if (!OpenScreen()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    int clicks = 0;
    auto button = CountingButton({60, 0}, clicks);
    CountingButton({-60, 0}, clicks);
    auto mask = Child(root, "GuideMask", {float(widgettest::kWidth), float(widgettest::kHeight)})
                    ->AddComponent<GuideMask>();
    mask->color({0, 0, 0, 0.75f});
    mask->SetTarget(button->object()->GetComponent<RectTransform>());
    const Image &shot = Shot("guide_mask");
    const float open = shot.GetPixel(int(Screen({60, 0}).x), int(Screen({60, 0}).y)).b;
    const float dimmed = shot.GetPixel(int(Screen({-60, 0}).x), int(Screen({-60, 0}).y)).b;
    EXPECT_GT(open, 0.9f);
    // Full blue under black at alpha 0.75 leaves 1 * (1 - 0.75) = 0.25.
    EXPECT_NEAR(dimmed, 0.25f, 0.05f);
}

TEST_F(CircleAndGuideTest, RichTextHonoursItsTags) {
    auto label = Child(root, "Label", {200, 40})->AddComponent<RichText>();
    label->font(LatinFont());
    label->text("<b>a</b>b");
    EXPECT_TRUE(label->supportRichText());
    // Seven of the nine characters belong to tags, which leaves two to show.
    EXPECT_EQ(label->visibleCharacterCount(), 2);
}

}  // namespace
