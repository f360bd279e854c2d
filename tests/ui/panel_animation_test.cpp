/*
 * Checks the scale animation of script panels, which grows a panel on opening and shrinks it on
 * closing before it is deactivated. The tests step a few frames to catch a tween midway, then
 * enough to let it end.
 */
#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "panel_fixture.h"

namespace {

using paneltest::PanelTest;

class PanelAnimation : public PanelTest {
protected:
    void AddScalingPanel(const std::string &name) {
        // The template names its child "Mask" as the animation's mask, so the tween has a second
        // transform to scale and to restore.
        AddLoggingPanel(
            name, "\"animationMode\": \"PanelScale\", \"maskName\": \"Mask\"", {1, 0, 0, 1}, {1920, 1080}, {},
            "{\"name\": \"Mask\", \"layer\": \"UI\", \"components\": [{\"type\": \"eng.RectTransform\"}]}");
    }
    static float Scale(const std::string &name) { return Panel(name)->transform()->localScale().x; }
};

TEST_F(PanelAnimation, AScriptPanelScalesInOnOpenAndOutOnClose) {
    AddScalingPanel("Panel_Bag");
    StartUI();
    Open("Panel_Bag");
    Frames(2);
    EXPECT_GT(Scale("Panel_Bag"), 0.95f) << "it grows from 0.95 of its size";
    EXPECT_NE(Scale("Panel_Bag"), 1);
    Frames(15);
    EXPECT_NEAR(Scale("Panel_Bag"), 1, 1e-4);

    Close("Panel_Bag");
    Frames(3);
    EXPECT_LT(Scale("Panel_Bag"), 1);
    EXPECT_TRUE(Panel("Panel_Bag")->object()->activeSelf()) << "the tween deactivates it when it ends";
    Frames(10);
    EXPECT_FALSE(Panel("Panel_Bag")->object()->activeSelf());
    // The scale returns to full size once the panel is hidden, so the next opening does not start
    // from a shrunken panel.
    EXPECT_NEAR(Scale("Panel_Bag"), 1, 1e-4);
}

TEST_F(PanelAnimation, APanelOpenedAgainWhileItScalesOutStaysOpen) {
    AddScalingPanel("Panel_Bag");
    StartUI();
    Open("Panel_Bag");
    Frames(15);
    Close("Panel_Bag");
    Frames(3);
    // Reopened midway, so the close tween must not reach its end and deactivate the panel.
    Open("Panel_Bag");
    Frames(20);
    EXPECT_TRUE(Panel("Panel_Bag")->object()->activeInHierarchy()) << "the registry holds it visible";
    EXPECT_NEAR(Scale("Panel_Bag"), 1, 1e-4);
    auto mask = Panel("Panel_Bag")->transform()->Find("Mask");
    ASSERT_TRUE(mask);
    EXPECT_NEAR(mask->localScale().x, 1, 1e-4);
}

}  // namespace
