/*
 * Checks how sorting orders spread from a panel to what is nested in it, and how the joystick
 * panel fades its image. A panel's depth is the order of its own canvas; a UIDepth below it adds
 * its offset, to a nested canvas or to the renderers of an effect. SetPanelDepth pushes a new
 * order down to them, while a change to the plain offset field waits for a refresh. The expected
 * numbers are therefore sums of panel order, offset and, for renderers, a recorded base order.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_fixture.h"
#include "ui/ipanel.h"
#include "ui/panel_joystick.h"
#include "ui/ui_depth.h"

namespace {

class Depth : public uitest::UITest {
protected:
    /// A panel object with its own canvas at the given order, under the root canvas.
    eng::Handle<IPanel> PanelAt(const char *name, int order) {
        auto object = Child(root, name, {100, 100});
        auto panel = object->AddComponent<IPanel>();
        panel->SetPanelDepth(order);
        return panel;
    }
    static eng::Handle<eng::MeshRenderer> RendererAt(eng::Handle<eng::Object> parent, const char *name,
                                                     int order) {
        auto renderer = eng::Object::Create(name, parent)->AddComponent<eng::MeshRenderer>();
        renderer->sortingOrder = order;
        return renderer;
    }
};

TEST_F(Depth, AnEffectShiftsItsRenderersAboveThePanelKeepingTheirSpread) {
    eng::Handle<IPanel> panel = PanelAt("Panel_Shop", 25);
    EXPECT_EQ(panel->GetComponent<eng::Canvas>()->sortingOrder(), 25) << "the panel got a canvas of its own";
    eng::Handle<eng::Object> effect = eng::Object::Create("Eff_Ui_Glow", panel->object());
    // Kept inactive while the renderers and the two fields are set up, so the first active frame
    // finds them complete.
    effect->SetActive(false);
    std::vector<eng::Handle<eng::MeshRenderer>> renderers;
    for (int order : {0, 1, 5}) renderers.push_back(RendererAt(effect, "Part", order));
    auto depth = effect->AddComponent<UIDepth>();
    depth->isUI = false;
    depth->order = 2;
    effect->SetActive(true);  // the component's first active frame reads the panel's order
    Frames(1);
    EXPECT_EQ(depth->startOrder, 25);
    std::vector<int> orders;
    for (auto &r : renderers) orders.push_back(r->sortingOrder);
    // Panel 25 plus offset 2 is 27, added to the renderers' own 0, 1 and 5.
    EXPECT_EQ(orders, (std::vector<int>{27, 28, 32}));

    // A fourth renderer: the list is recorded again from the current orders.
    renderers.push_back(RendererAt(effect, "Spark", 3));
    depth->RefreshDepth();
    orders.clear();
    for (auto &r : renderers) orders.push_back(r->sortingOrder);
    // Recording again takes the shifted orders 27, 28 and 32 and the new 3 as the base, and 27 is
    // added once more: 27 + 27 = 54, 3 + 27 = 30.
    EXPECT_EQ(orders, (std::vector<int>{54, 55, 59, 30}));

    // Moving the panel moves the effect with it, by the spread recorded last.
    panel->SetPanelDepth(100);
    orders.clear();
    for (auto &r : renderers) orders.push_back(r->sortingOrder);
    // The base stays 27, 28, 32 and 3 this time; the shift is 100 + 2, so 27 + 102 = 129.
    EXPECT_EQ(orders, (std::vector<int>{129, 130, 134, 105}));
}

TEST_F(Depth, NestedCanvasesFollowThePanelExceptOneNamedLikeIt) {
    eng::Handle<IPanel> panel = PanelAt("Panel_Bag", 2025);
    auto inner = Child(panel->object(), "List", {50, 50})->AddComponent<UIDepth>();
    inner->order = 3;
    auto twin = Child(panel->object(), "Panel_Bag", {50, 50})->AddComponent<UIDepth>();
    twin->order = 3;
    Frames(1);
    EXPECT_EQ(inner->GetComponent<eng::Canvas>()->sortingOrder(), 2028);
    // Whatever order the twin has after its first frame is the value that must not move.
    const int twinOrder = twin->GetComponent<eng::Canvas>()->sortingOrder();
    panel->SetPanelDepth(2100);
    EXPECT_EQ(inner->GetComponent<eng::Canvas>()->sortingOrder(), 2103);
    EXPECT_EQ(twin->GetComponent<eng::Canvas>()->sortingOrder(), twinOrder) << "skipped by its name";
    EXPECT_EQ(panel->GetPanelDepth(), 2100);

    // The order property refreshes; the plain field waits for a refresh.
    inner->Order(7);
    EXPECT_EQ(inner->GetComponent<eng::Canvas>()->sortingOrder(), 2107);
    // Writing the field leaves the canvas at 2100 + 7 until something refreshes it.
    inner->order = 9;
    EXPECT_EQ(inner->GetComponent<eng::Canvas>()->sortingOrder(), 2107);
    inner->OverrideSorting(false);
    EXPECT_FALSE(inner->GetComponent<eng::Canvas>()->overrideSorting());
}

TEST_F(Depth, APanelThatNeverHadADepthAnswersZero) {
    auto panel = Child(root, "Panel_New", {10, 10})->AddComponent<IPanel>();
    EXPECT_EQ(panel->GetPanelDepth(), 0);
    // With no canvas anywhere above, the search ends at the top and answers an empty handle.
    EXPECT_FALSE(UIDepth::GetCanvasInParentRecursive(eng::Object::Create("Loose")->transform()));
    EXPECT_EQ(UIDepth::GetCanvasInParentRecursive(panel->transform()), canvas);
}

}  // namespace

namespace {

TEST_F(Depth, TheJoystickPanelFadesItsImageInWhileShownAndOutWhileHidden) {
    auto object = Child(root, "Panel_Joystick", {100, 100});
    auto image = Child(object, "Sprite", {50, 50})->AddComponent<eng::UIImage>();
    image->color({1, 1, 1, 0});
    auto panel = object->AddComponent<Panel_Joystick>();
    // A frame of 0.02 s over a fade time of 0.2 s changes the alpha by 0.1.
    panel->mFadeTime = 0.2f;  // 0.1 a frame
    panel->SetVisible(true);
    Frames(3);
    EXPECT_NEAR(image->color().a, 0.3f, 1e-4);
    Frames(5);
    // Eight frames would reach 0.8 without the stop. The tolerance is one step, since rounding can
    // leave the fifth step just under half and let a sixth one through.
    EXPECT_NEAR(image->color().a, 0.5f, 0.1f) << "stops once at or past half";
    const float shown = image->color().a;
    Frames(2);
    EXPECT_EQ(image->color().a, shown);

    panel->SetVisible(false);
    panel->SetHide(false);  // hidden but still ticking, as when a close animation runs
    // Hiding sets the alpha to exactly half at once, wherever the fade in had stopped.
    EXPECT_EQ(image->color().a, 0.5f);
    Frames(10);
    // The last step may land a little below zero, so the check is not for equality.
    EXPECT_LE(image->color().a, 0.0f);
}

}  // namespace
