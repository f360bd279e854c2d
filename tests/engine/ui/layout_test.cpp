#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UITest;

namespace {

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
float Left(Handle<LayoutElement> e) {
    return e->rectTransform().GetLocalCorners()[0].x + e->rectTransform().transform()->localPosition().x;
}

}  // namespace

TEST_F(UITest, HorizontalGroupSharesMinPreferredAndFlexibleSpace) {
    auto row = Child(root, "Row", {300, 50});
    auto group = row->AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    group->spacing(10);
    group->padding({5, 5, 0, 0});
    auto a = Sized(row, "A", 20, 50, 0);
    auto b = Sized(row, "B", 20, 50, 1);
    auto c = Sized(row, "C", 20, 50, 3);
    auto hidden = Sized(row, "Hidden", 100, 100, 0);
    hidden->object()->SetActive(false);
    Frames(1);
    // 300 - 10 padding - 20 spacing - 150 preferred = 120 left, shared 1:3.
    EXPECT_NEAR(Width(a), 50, 1e-3f);
    EXPECT_NEAR(Width(b), 80, 1e-3f);
    EXPECT_NEAR(Width(c), 140, 1e-3f);
    EXPECT_NEAR(Left(a), -150 + 5, 1e-3f);
    EXPECT_NEAR(Left(b), -150 + 5 + 50 + 10, 1e-3f);
    EXPECT_NEAR(group->preferredWidth(), 10 + 20 + 150, 1e-3f) << "the inactive child is skipped";

    // Too narrow for preferred: between min and preferred.
    row->GetComponent<RectTransform>()->sizeDelta({10 + 20 + 60 + 45, 50});
    Frames(1);
    EXPECT_NEAR(Width(a), 35, 1e-3f);
}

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
    for (int i = 0; i < 5; ++i)
        cells.push_back(Child(grid_object, "Cell", {1, 1})->GetComponent<RectTransform>());
    Frames(1);
    // Two columns fit in 230; the third cell starts the second row.
    auto pos = [](Handle<RectTransform> c) { return c->transform()->localPosition(); };
    EXPECT_NEAR(pos(cells[0]).x, -115 + 50, 1e-3f);
    EXPECT_NEAR(pos(cells[1]).x, -115 + 160, 1e-3f);
    EXPECT_NEAR(pos(cells[2]).x, -115 + 50, 1e-3f);
    EXPECT_NEAR(pos(cells[2]).y, 150 - 60 - 25, 1e-3f);
    EXPECT_NEAR(cells[4]->rect().width, 100, 1e-3f);
    EXPECT_NEAR(grid->preferredHeight(), 3 * 50 + 2 * 10, 1e-3f);
}

/// Rebuilds another layout at once from inside its own layout pass.
class NestedRebuild : public UIBehaviour, public ILayoutController {
public:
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
    LayoutRebuilder::ForceRebuildLayoutImmediate(trigger->rectTransform());
    EXPECT_NEAR(Width(child), 100, 1e-3f) << "force-expanded to the row";
}
