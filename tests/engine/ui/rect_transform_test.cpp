/*
 * Checks the rectangle arithmetic of the UI: anchors, pivots, canvas scaling, size notices,
 * re-parenting and the mapping between screen and local points. Most tests hang rectangles under
 * the fixture's 800 x 600 root canvas, change one property and read the result at once. No test
 * here steps a frame, so the values have to be up to date as soon as they are read.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UITest;

namespace {
// The label tells the checks of one test apart, since a failure inside this helper reports the
// helper's own line.
void ExpectNear(Vec2 a, Vec2 b, const char *what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}
}  // namespace

TEST_F(UITest, RootCanvasFillsTheScreenBeforeTheFirstFrame) {
    auto &rt = *root->GetComponent<RectTransform>();
    ExpectNear(rt.rect().size(), {800, 600}, "size");
    // Corners run from the lower left around to the upper right at index 2. With an overlay
    // canvas, world units match screen pixels here.
    auto corners = rt.GetWorldCorners();
    ExpectNear({corners[0].x, corners[0].y}, {0, 0}, "lower-left");
    ExpectNear({corners[2].x, corners[2].y}, {800, 600}, "upper-right");
}

TEST_F(UITest, ScalerMatchesWidthOrHeightInLogSpace) {
    // The last case shows why the blend is logarithmic. Width asks for a scale of 2 and height for
    // 1, and halfway between their logarithms is the square root of 2, about 1.414, where a plain
    // average would give 1.5.
    const struct {
        Vec2 screen;
        float match, scale;
    } cases[] = {
        {{1600, 1200}, 0, 2}, {{1600, 600}, 0, 2}, {{1600, 600}, 1, 1}, {{1600, 600}, 0.5f, 1.41421f}};
    for (auto c : cases) {
        // The screen size and the scaler's settings are in place before the canvas is added, and
        // the scale is then read without a frame in between.
        UIScreen::size(c.screen);
        auto object = Object::Create("Scaled");
        auto scaler = object->AddComponent<CanvasScaler>();
        scaler->uiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->referenceResolution({800, 600});
        scaler->matchWidthOrHeight(c.match);
        auto scaled = object->AddComponent<Canvas>();
        EXPECT_NEAR(scaled->scaleFactor(), c.scale, 1e-3f) << c.match;
        Rect r = object->GetComponent<RectTransform>()->rect();
        // The root rectangle is measured in scaled units, so multiplying by the scale must give
        // the screen size back.
        EXPECT_NEAR(r.width * c.scale, c.screen.x, 0.01f);
        EXPECT_NEAR(r.height * c.scale, c.screen.y, 0.01f);
    }
}

TEST_F(UITest, SizeFollowsParentAnchorSpanAndAnchoredPositionTracksLocalPosition) {
    auto panel = Child(root, "Panel", {0, 0});
    auto &rt = *panel->GetComponent<RectTransform>();
    rt.anchorMin({0, 0});
    rt.anchorMax({0.5f, 1});
    rt.sizeDelta({-20, 10});
    // The anchors span 400 x 600 of the parent, and sizeDelta is added to that span: 400 - 20 =
    // 380 and 600 + 10 = 610.
    ExpectNear(rt.rect().size(), {380, 610}, "size");
    // Stretched over the left half: the reference point is the pivot's place in the span.
    ExpectNear(rt.anchoredPosition(), {0, 0}, "anchored");
    // The middle of the left half is 200 from the left edge, which is 200 to the left of the
    // parent's centre.
    ExpectNear({rt.transform()->localPosition().x, rt.transform()->localPosition().y}, {-200, 0}, "local");
    rt.anchoredPosition({5, 7});
    EXPECT_NEAR(rt.transform()->localPosition().x, -195, 1e-3f);
    rt.transform()->localPosition({-190, 1, 3});
    // Writing the local position moves the anchored one by the same reference point: -190 is 10 to
    // the right of -200.
    ExpectNear(rt.anchoredPosition(), {10, 1}, "read after local write");
    EXPECT_NEAR(rt.anchoredPosition3D().z, 3, 1e-6f);

    // The parent grows: the child keeps its anchored position and follows the anchors.
    UIScreen::size({1000, 600});
    canvas->UpdateRootRect();
    // Half of the new width is 500, less 20 gives 480.
    ExpectNear(rt.rect().size(), {480, 610}, "after resize");
    ExpectNear(rt.anchoredPosition(), {10, 1}, "anchored kept");
    // The lower-left offset is the anchored position less the pivot's share of sizeDelta, here
    // (20, -4).
    ExpectNear(rt.offsetMin(), {10 - 0.5f * -20, 1 - 0.5f * 10}, "offsetMin");
}

// Counts the size notices its object receives, so a test can tell one notice from none or from
// several.
class SizeWatcher : public UIBehaviour {
public:
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(UITest, SizeChangeNoticeReachesChildrenOnlyWhenTheirSizeChanges) {
    auto parent = Child(root, "Parent", {100, 100});
    auto stretched = Child(parent, "Stretched", {0, 0});
    stretched->GetComponent<RectTransform>()->anchorMax({1, 1});
    stretched->GetComponent<RectTransform>()->anchorMin({0, 0});
    auto fixed = Child(parent, "Fixed", {10, 10});
    // The watchers are added after the anchors are set, so the count starts with the parent's
    // resize.
    auto s = stretched->AddComponent<SizeWatcher>();
    auto f = fixed->AddComponent<SizeWatcher>();
    parent->GetComponent<RectTransform>()->sizeDelta({200, 100});
    EXPECT_EQ(s->changes, 1);
    EXPECT_EQ(f->changes, 0);
}

// A panel made with no parent rectangle (size 0) and then put under one, either way of
// re-parenting: its stretched rectangle takes the new parent's size, a child anchored to
// its right edge goes to that edge, and the child's size watcher hears of it.
TEST_F(UITest, ReparentingLaysAnchoredChildrenOutOnTheNewParent) {
    // Both modes must end the same, because the local position is reset after the move. Only the
    // way the panel gets there differs.
    for (bool worldPositionStays : {false, true}) {
        auto panel = Object::Create("Panel");
        auto &rt = *panel->AddComponent<RectTransform>();
        rt.anchorMin({0, 0});
        rt.anchorMax({1, 1});
        rt.sizeDelta({0, 0});
        auto button = Child(panel, "Button", {100, 50});
        auto &brt = *button->GetComponent<RectTransform>();
        brt.anchorMin({1, 0.5f});
        brt.anchorMax({1, 0.5f});
        brt.anchoredPosition({-60, 0});
        auto stretched = Child(panel, "Stretched", {0, 0});
        stretched->GetComponent<RectTransform>()->anchorMin({0, 0});
        stretched->GetComponent<RectTransform>()->anchorMax({1, 1});
        auto watcher = stretched->AddComponent<SizeWatcher>();

        panel->transform()->SetParent(root->transform(), worldPositionStays);
        panel->transform()->localPosition({0, 0, 0});
        ExpectNear(rt.rect().size(), {800, 600}, "the panel fills the root");
        // The button's right edge 10 units in from the root's right edge (x 800 in world).
        auto corners = brt.GetWorldCorners();
        // The button's centre is 60 in from the right edge, at 740, and half its width of 100
        // brings its right side to 790.
        EXPECT_NEAR(corners[2].x, 790, 1e-3f) << worldPositionStays;
        ExpectNear(brt.anchoredPosition(), {-60, 0}, "anchored kept");
        // Exactly one notice: the move under the root changes the size, and resetting the position
        // must not send another.
        EXPECT_EQ(watcher->changes, 1) << worldPositionStays;
        // Removed at once so that the second pass starts without the first panel under the root.
        Object::DestroyImmediate(panel);
    }
}

TEST_F(UITest, ScreenPointMapsIntoARotatedRectThroughACameraAndBack) {
    auto camera = std::make_shared<FixedUICamera>();
    camera->pixels = {800, 600};
    camera->view_projection = FixedUICamera::Perspective({0, 0, -10}, 60, {800, 600}, 0.1f, 100);
    auto world = Object::Create("World");
    auto wc = world->AddComponent<Canvas>();
    wc->renderMode(RenderMode::WorldSpace);
    auto panel = Child(world, "Panel", {4, 2});
    // Turned about the vertical axis, the panel is not parallel to the view plane. The way back
    // must therefore meet the panel's own plane, and simply scaling screen offsets would miss the
    // point.
    panel->transform()->localRotation(Quat::Euler(0, 30, 0));
    auto &rt = *panel->GetComponent<RectTransform>();
    Vec3 target = rt.transform()->TransformPoint({1, 0.5f, 0});
    Vec2 screen = RectTransformUtility::WorldToScreenPoint(camera.get(), target);
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, camera.get(), local));
    ExpectNear(local, {1, 0.5f}, "local");
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, screen, camera.get()));
    // The panel covers the middle of the view, well away from the screen's corner.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {0, 0}, camera.get()));
}

TEST(PolygonTest, EvenOddInsideTest) {
    std::vector<Vec2> l_shape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    EXPECT_TRUE(PolygonTest::Contains(l_shape, {0.5f, 1.5f}));
    EXPECT_TRUE(PolygonTest::Contains(l_shape, {1.5f, 0.5f}));
    // This point lies in the notch, inside the bounding box but outside the outline, so a test of
    // the box alone would fail here.
    EXPECT_FALSE(PolygonTest::Contains(l_shape, {1.5f, 1.5f}));
    EXPECT_FALSE(PolygonTest::Contains(l_shape, {-0.1f, 0.5f}));
}
