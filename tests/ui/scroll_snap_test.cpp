/*
 * Checks page views that settle on whole pages after a swipe, a direct drag event or a call, in a
 * row and in a column. The fixture replaces the clock with a manual one that advances 0.02 seconds
 * per frame, so a glide timed in milliseconds takes a known number of frames. Pages builds a view
 * whose pages are painted with their index; tests then compare the cell index, the content's
 * offset of 200 units per page, the indexes reported on release and, when drawing, the page seen
 * at the centre.
 */
#include <gtest/gtest.h>

#include "engine/time/clock.h"
#include "ui/row_painter.h"
#include "ui/touch_fixture.h"
#include "ui/widgets/scroll_snap.h"

using namespace eng;

namespace {

class ScrollSnapTest : public touchtest::TouchTest {
protected:
    void SetUp() override {
        TouchTest::SetUp();
        clock = std::make_shared<ManualClock>();
        InstallClock(clock);
        // The wall clock moves with the frames, as the glide reads it.
        tick = FrameLoop::AddStep(FramePhase::PollIO, "test clock", [c = clock] { c->seconds += 0.02; });
    }
    void TearDown() override {
        // The step goes first, so no frame advances the test clock once it is uninstalled.
        FrameLoop::RemoveStep(tick);
        InstallClock(nullptr);
        TouchTest::TearDown();
    }
    /// A page view of one cell of 200 x 200 at the screen's centre over a row of pages,
    /// each painted with its own index.
    template <class Snap>
    Handle<Snap> Pages(int count, bool wrap, bool vertical = false) {
        auto object = Child(root, "Pages", {200, 200});
        object->AddComponent<UIImage>()->color({0.2f, 0.2f, 0.2f, 1});
        object->AddComponent<Mask>();
        object->AddComponent<CanvasGroup>();
        auto content_object = Child(object, "Content", {200, 200});
        content = content_object->GetComponent<RectTransform>();
        // Anchor and pivot share the leading edge, so the offset is 0 on the first page. Page 2 of
        // a row is at x = -400; in a column the offset is positive y.
        content->anchorMin({0, vertical ? 1.f : 0.5f});
        content->anchorMax({0, vertical ? 1.f : 0.5f});
        content->pivot({0, vertical ? 1.f : 0.5f});
        auto grid = content_object->AddComponent<GridLayoutGroup>();
        grid->cellSize({200, 200});
        grid->constraint = vertical ? GridConstraint::FixedColumnCount : GridConstraint::FixedRowCount;
        grid->constraintCount = 1;
        for (int i = 0; i < count; ++i) {
            auto page = Box(content_object, "Page", {200, 200}, {}, listtest::RowColor(i));
            page->owner()->AddComponent<LayoutElement>();
        }
        auto scroll = object->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        // With inertia off, nothing but the page view's own glide moves the content after a
        // release.
        scroll->inertia = false;
        // The page view comes after the parts it looks up, as on a stored template.
        auto snap = object->AddComponent<Snap>();
        snap->wrapAround = wrap;
        snap->onRelease.AddListener([this](int index) { released.push_back(index); });
        Frames(1);
        return snap;
    }
    /// The page drawn at the view's centre.
    int PageShown(const char *picture) {
        // Runs a frame before reading the picture, which also moves the clock on by 20
        // milliseconds.
        Frames(1);
        return listtest::RowAt(LastFrame(picture), 200, 200);
    }

    std::shared_ptr<ManualClock> clock;
    int tick = 0;
    Handle<RectTransform> content;
    std::vector<int> released;
};

}  // namespace

TEST_F(ScrollSnapTest, ASwipePagesAndTheContentGlidesOntoTheNextPage) {
    bool drawing = StartDrawing();
    auto snap = Pages<ScrollSnap>(4, false);
    EXPECT_EQ(content->sizeDelta().x, 800) << "sized to the pages";
    // A slow swipe of 60 pixels to the left: 0.3 units a millisecond, 30% of a page.
    Swipe({260, 200}, {200, 200}, 10);
    EXPECT_EQ(snap->cellIndex(), 1);
    EXPECT_TRUE(snap->isLerping());
    // Fifteen frames are 300 milliseconds of test time, enough for a glide of default length to
    // end.
    Frames(15);
    EXPECT_FALSE(snap->isLerping());
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -200);
    EXPECT_EQ(snap->CurrentIndex(), 1);
    if (drawing) {
        EXPECT_EQ(PageShown("ui_snap_page1.png"), 1);
    }

    // Past the last page nothing pages on: index 3 is the highest.
    snap->SnapToIndex(3);
    Frames(15);
    snap->SnapToIndex(4);
    Frames(15);
    EXPECT_EQ(snap->cellIndex(), 3);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -600);
    // The refused move to 4 still reports a release, with the index that was kept, hence the
    // second 3.
    EXPECT_EQ(released, (std::vector<int>{1, 3, 3}));
}

TEST_F(ScrollSnapTest, WrappingPagesBackFromTheFirstShowsTheLast) {
    bool drawing = StartDrawing();
    auto snap = Pages<ScrollSnap>(4, true);
    int completions = 0;
    snap->onLerpComplete.AddListener([&completions] { ++completions; });
    // Swipe right: towards lower indexes, from the first page.
    Swipe({140, 200}, {200, 200}, 10);
    // While the glide runs the index may lie outside the pages; it is brought back into range when
    // the glide completes.
    EXPECT_EQ(snap->cellIndex(), -1);
    Frames(15);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(snap->cellIndex(), 0) << "the last page moved to the front";
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    // cellIndex is the place in the row and CurrentIndex the page itself. The order is now 3, 0,
    // 1, 2, so place 0 holds page 3.
    EXPECT_EQ(snap->CurrentIndex(), 3);
    if (drawing) {
        EXPECT_EQ(PageShown("ui_snap_wrapped.png"), 3);
    }

    // And on from the highest index, the first page moves to the end.
    snap->SnapToIndex(3);
    Frames(15);
    // Place 3 held page 2. Moving page 3 from the front to the end shifts the others down by one,
    // so page 2 is now at place 2, x = -400.
    EXPECT_EQ(snap->cellIndex(), 2);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -400);
    if (drawing) {
        EXPECT_EQ(PageShown("ui_snap_wrapped_end.png"), 2);
    }
}

TEST_F(ScrollSnapTest, TheDragTestTakesDistanceOrSpeed) {
    auto snap = Pages<ScrollSnap>(10, false);
    const struct {
        float shifted;  ///< Content displacement in units; a page is 200.
        float pointerDelta;
        // A page is 200 units, so -8 is 4% and stays while -12 is 6% and pages on. With -2 the
        // speed decides, and the direction follows the displacement although the pointer delta is
        // positive. The 12 pulls back from the first page, which has none before it.
        int index;
    } cases[] = {{-8, 0.1f, 0}, {-12, 0.1f, 1}, {-2, 40, 1}, {12, 0.1f, 0}};
    for (auto [shifted, delta, index] : cases) {
        snap->MoveToIndex(0);
        // The content is placed by hand because the events go straight to the page view and not
        // through the scroll rect.
        content->anchoredPosition({shifted, 0});
        PointerEventData data;
        data.pressPosition = {200, 200};
        data.position = {200 + shifted, 200};
        data.delta = {delta, 0};
        snap->OnDrag(data);
        snap->OnEndDrag(data);
        // Lets the glide finish, so the next case starts from rest.
        Frames(15);
        EXPECT_EQ(snap->cellIndex(), index) << shifted << " by " << delta;
    }
}

TEST_F(ScrollSnapTest, TouchesAreIgnoredWhileAPageGlides) {
    auto snap = Pages<ScrollSnap>(4, false);
    // A thousand milliseconds are 50 frames, so the glide is still running during the swipe and
    // over after the 60 frames below.
    snap->lerpTimeMilliSeconds = 1000;
    snap->SnapToNext();
    Frames(2);
    float x = content->anchoredPosition().x;
    Swipe({300, 200}, {100, 200}, 4);
    EXPECT_EQ(snap->cellIndex(), 1) << "the swipe did not reach the view";
    EXPECT_LT(content->anchoredPosition().x, x) << "the glide went on";
    Frames(60);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -200);
}

TEST_F(ScrollSnapTest, ElementListChangesKeepTheShownPagesInView) {
    auto snap = Pages<ScrollSnap>(3, false);
    snap->MoveToIndex(1);
    auto extra = Child(root, "Extra", {200, 200});
    auto element = extra->AddComponent<LayoutElement>();
    // The new page goes in at the front, so the index and the offset both move on by one page to
    // keep the same page in view.
    snap->UnshiftLayoutElement(element);
    EXPECT_EQ(snap->cellIndex(), 2);
    EXPECT_EQ(snap->LayoutElementCount(), 4);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -400);
    EXPECT_EQ(content->sizeDelta().x, 800);
    snap->ShiftLayoutElement();
    EXPECT_EQ(snap->cellIndex(), 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -200);
    snap->MoveToIndex(9);
    EXPECT_EQ(released.back(), 1) << "out of range: the old index, re-seated";
}

TEST_F(ScrollSnapTest, TheColumnCountsItsThresholdInCells) {
    auto snap = Pages<ScrollSnapY>(4, false, true);
    // The content is 20 units up in a cell of 200, which is 0.1 of a cell and over this threshold
    // of 0.05.
    snap->triggerPercent = 0.05f;
    content->anchoredPosition({0, 20});
    PointerEventData data;
    data.pressPosition = {200, 200};
    data.position = {200, 220};
    snap->OnEndDrag(data);
    Frames(15);
    EXPECT_EQ(snap->cellIndex(), 1) << "a tenth of a cell upwards pages down the column";
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);
    // Only the index changes: the content stays at 200, the offset of page 1.
    snap->SetIndex(3);
    EXPECT_EQ(snap->cellIndex(), 3);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200) << "SetIndex does not move";
}
