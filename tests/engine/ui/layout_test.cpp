/*
 * Checks how layout groups, a content size fitter, a grid and a scroll view size and place
 * rectangles. Each test builds a small tree under the fixture's root canvas and sets sizes and
 * options. It then lets layout run, either by stepping frames or by forcing a rebuild, and
 * compares the resulting rectangles with sums worked out by hand. Nothing is read before that
 * step, because changing a property is not expected to move the children by itself.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UITest;

namespace {

// Makes a child whose widths come from the arguments while its preferred height is fixed at 30, so
// the tests of vertical stacking can count in thirties. The returned handle is the layout element,
// from which the tests reach both the object and its rectangle.
Handle<LayoutElement> Sized(Handle<Object> parent, const char *name, float minW, float prefW, float flexW) {
    auto object = Object::Create(name, parent);
    object->AddComponent<RectTransform>();
    auto e = object->AddComponent<LayoutElement>();
    e->minWidth(minW);
    e->preferredWidth(prefW);
    e->flexibleWidth(flexW);
    e->preferredHeight(30);
    return e;
}

float Width(Handle<LayoutElement> e) { return e->rectTransform().rect().width; }
// The corner is relative to the element's own pivot, so adding the local position gives the left
// edge in the parent's space. In a centred parent 300 wide, the parent's left edge is at -150.
float Left(Handle<LayoutElement> e) {
    return e->rectTransform().GetLocalCorners()[0].x + e->rectTransform().transform()->localPosition().x;
}

}  // namespace

TEST_F(UITest, HorizontalGroupSharesMinPreferredAndFlexibleSpace) {
    auto row = Child(root, "Row", {300, 50});
    auto group = row->AddComponent<HorizontalLayoutGroup>();
    // With forced expansion on, A would also take a share of the spare width despite its flexible
    // width of 0.
    group->childForceExpandWidth = false;
    group->spacing(10);
    group->padding({5, 5, 0, 0});
    auto a = Sized(row, "A", 20, 50, 0);
    auto b = Sized(row, "B", 20, 50, 1);
    auto c = Sized(row, "C", 20, 50, 3);
    // Its minimum of 100 would upset each sum below if the group counted it, so a match shows that
    // inactive children take neither width nor spacing.
    auto hidden = Sized(row, "Hidden", 100, 100, 0);
    hidden->object()->SetActive(false);
    Frames(1);
    // 300 - 10 padding - 20 spacing - 150 preferred = 120 left, shared 1:3.
    EXPECT_NEAR(Width(a), 50, 1e-3f);
    // 50 preferred plus a quarter of the spare 120 gives 80; C gets 50 plus three quarters, which
    // is 140.
    EXPECT_NEAR(Width(b), 80, 1e-3f);
    EXPECT_NEAR(Width(c), 140, 1e-3f);
    EXPECT_NEAR(Left(a), -150 + 5, 1e-3f);
    EXPECT_NEAR(Left(b), -150 + 5 + 50 + 10, 1e-3f);
    EXPECT_NEAR(group->preferredWidth(), 10 + 20 + 150, 1e-3f) << "the inactive child is skipped";

    // Too narrow for preferred: between min and preferred.
    row->GetComponent<RectTransform>()->sizeDelta({10 + 20 + 60 + 45, 50});
    // The row is now 135 wide, which leaves 105 for the children after padding and spacing. Their
    // minimums take 60 of it, and the other 45 is half of the 90 between minimum and preferred, so
    // each child gets 20 + 0.5 * 30 = 35. Flexible widths play no part while preferred sizes do
    // not fit.
    Frames(1);
    EXPECT_NEAR(Width(a), 35, 1e-3f);
}

// The fitter takes its height from the group's preferred height, which is the sum of the rows and
// the gaps between them: 3 * 30 + 2 * 5 = 100. The column starts only 10 high, so it has to grow.
TEST_F(UITest, VerticalGroupWithFitterGrowsToItsContentAfterWidthsAreKnown) {
    auto column = Child(root, "Column", {100, 10});
    auto group = column->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    group->spacing(5);
    auto fitter = column->AddComponent<ContentSizeFitter>();
    fitter->verticalFit(FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) Sized(column, "Row", 0, 10, 0);
    Frames(1);
    EXPECT_NEAR(column->GetComponent<RectTransform>()->rect().height, 3 * 30 + 2 * 5, 1e-3f);
    auto extra = Sized(column, "More", 0, 10, 0);
    // The rebuild is requested on the new row, not on the column, so the request has to reach the
    // column above it for the height to become 135.
    LayoutRebuilder::MarkLayoutForRebuild(extra->rectTransform());
    Frames(1);
    EXPECT_NEAR(column->GetComponent<RectTransform>()->rect().height, 4 * 30 + 3 * 5, 1e-3f);
}

TEST_F(UITest, GridFillsRowsFromTheCorner) {
    auto grid_object = Child(root, "Grid", {230, 300});
    auto grid = grid_object->AddComponent<GridLayoutGroup>();
    grid->cellSize({100, 50});
    grid->spacing({10, 10});
    std::vector<Handle<RectTransform>> cells;
    // The cells start as 1 x 1, so a width of 100 later on can only have come from the grid's cell
    // size.
    for (int i = 0; i < 5; ++i)
        cells.push_back(Child(grid_object, "Cell", {1, 1})->GetComponent<RectTransform>());
    Frames(1);
    // Two columns fit in 230; the third cell starts the second row.
    auto pos = [](Handle<RectTransform> c) { return c->transform()->localPosition(); };
    // Two cells and a gap need 210 of the 230 units, while three would need 320. Cell centres
    // therefore lie 50 and 160 from the left edge at -115.
    EXPECT_NEAR(pos(cells[0]).x, -115 + 50, 1e-3f);
    EXPECT_NEAR(pos(cells[1]).x, -115 + 160, 1e-3f);
    EXPECT_NEAR(pos(cells[2]).x, -115 + 50, 1e-3f);
    // One row and its gap take 60 from the top edge at 150, and half a cell more reaches the
    // centre at 65.
    EXPECT_NEAR(pos(cells[2]).y, 150 - 60 - 25, 1e-3f);
    EXPECT_NEAR(cells[4]->rect().width, 100, 1e-3f);
    EXPECT_NEAR(grid->preferredHeight(), 3 * 50 + 2 * 10, 1e-3f);
}

/// Rebuilds another layout at once from inside its own layout pass.
class NestedRebuild : public UIBehaviour, public ILayoutController {
public:
    // May stay unset, in which case the horizontal pass does nothing.
    Handle<RectTransform> other;
    void SetLayoutHorizontal() override {
        if (other) LayoutRebuilder::ForceRebuildLayoutImmediate(*other);
    }
    void SetLayoutVertical() override {}
};

TEST_F(UITest, RebuildNowWorksFromInsideALayoutPass) {
    auto other = Child(root, "Other", {100, 40});
    other->AddComponent<HorizontalLayoutGroup>();
    auto child = Sized(other, "Child", 0, 10, 0);
    auto trigger = Child(root, "Trigger", {10, 10})->AddComponent<NestedRebuild>();
    trigger->other = other->GetComponent<RectTransform>();
    // No frame is stepped here. The forced pass on the trigger calls its SetLayoutHorizontal,
    // which starts a second pass on the other row before the first has finished.
    LayoutRebuilder::ForceRebuildLayoutImmediate(trigger->rectTransform());
    EXPECT_NEAR(Width(child), 100, 1e-3f) << "force-expanded to the row";
}

namespace {

// Using the lower anchor as the pivot keeps the bar inside the edge it is attached to. The
// vertical one, with its pivot at (1, 0), lies along the right edge, 20 wide and as high as the
// view.
Handle<Scrollbar> Bar(Handle<Object> parent, const char *name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
    auto object = Object::Create(name, parent);
    auto &rt = *object->AddComponent<RectTransform>();
    rt.anchorMin(anchorMin);
    rt.anchorMax(anchorMax);
    rt.pivot(anchorMin);
    rt.sizeDelta(size);
    rt.anchoredPosition({});
    return object->AddComponent<Scrollbar>();
}

}  // namespace

TEST_F(UITest, ExpandingScrollbarsGiveTheirRoomToTheViewportWhileHidden) {
    auto view = Child(root, "Scroll", {200, 200});
    auto scroll = view->AddComponent<ScrollRect>();
    auto viewport = Child(view, "Viewport", {50, 50});
    auto content = Child(viewport, "Content", {100, 100});
    auto &crt = *content->GetComponent<RectTransform>();
    // With both anchors at one point, sizeDelta is the content's size itself, so each case can set
    // it directly.
    crt.anchorMin({0, 1});
    crt.anchorMax({0, 1});
    crt.pivot({0, 1});
    crt.anchoredPosition({});
    auto vbar = Bar(view, "Vertical", {1, 0}, {1, 1}, {20, 0});
    auto hbar = Bar(view, "Horizontal", {0, 0}, {1, 0}, {0, 20});
    scroll->content = content->GetComponent<RectTransform>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->verticalScrollbar(vbar);
    scroll->horizontalScrollbar(hbar);
    scroll->verticalScrollbarVisibility = ScrollbarVisibility::AutoHideAndExpandViewport;
    scroll->horizontalScrollbarVisibility = ScrollbarVisibility::AutoHideAndExpandViewport;
    scroll->verticalScrollbarSpacing(5);

    struct Case {
        Vec2 content;
        bool vShown, hShown;
        Vec2 viewport;
        float hBarWidth, vBarHeight;
    };
    // The last case repeats the first, so the bars must also hide again and hand their room back
    // after having been shown.
    const Case cases[] = {
        {{100, 100}, false, false, {200, 200}, 200, 200},
        {{100, 500}, true, false, {175, 200}, 175, 200},  // the vertical bar's 20 and its spacing of 5
        {{500, 500}, true, true, {175, 180}, 175, 180},
        {{500, 100}, false, true, {200, 180}, 200, 180},
        {{100, 100}, false, false, {200, 200}, 200, 200},
    };
    for (const Case &c : cases) {
        crt.sizeDelta(c.content);
        Frames(2);
        std::string where =
            "content " + std::to_string(int(c.content.x)) + " x " + std::to_string(int(c.content.y));
        EXPECT_EQ(vbar->owner()->activeSelf(), c.vShown) << where;
        EXPECT_EQ(hbar->owner()->activeSelf(), c.hShown) << where;
        Rect r = scroll->viewport->rect();
        EXPECT_NEAR(r.width, c.viewport.x, 1e-3f) << where;
        EXPECT_NEAR(r.height, c.viewport.y, 1e-3f) << where;
        EXPECT_NEAR(hbar->rectTransform().rect().width, c.hBarWidth, 1e-3f) << where;
        EXPECT_NEAR(vbar->rectTransform().rect().height, c.vBarHeight, 1e-3f) << where;
    }
    // A permanent bar keeps its room, and the viewport stays as the layout left it.
    scroll->verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    scroll->horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    // Content this tall narrowed the viewport to 175 in the second case. With permanent bars it
    // has to keep the 200 left by the last case.
    crt.sizeDelta({100, 500});
    Frames(2);
    EXPECT_TRUE(vbar->owner()->activeSelf());
    EXPECT_NEAR(scroll->viewport->rect().width, 200, 1e-3f);
}
