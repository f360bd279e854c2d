#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "ui/row_painter.h"
#include "ui/touch_fixture.h"
#include "ui/widgets/scroll_rect_drag.h"
#include "ui/widgets/ui_event_listener.h"

using namespace eng;

namespace {

class EventListenerTest : public touchtest::TouchTest {
protected:
    /// Ten rows of 60 in a view of 200 x 300, each row a coloured image with a listener
    /// that counts its clicks.
    void MakeRows() {
        view = MakeScrollView({200, 300}, 600);
        for (int i = 0; i < 10; ++i) {
            auto row =
                Box(Handle<Object>(view.content->owner()), "Btn_Row", {180, 56}, {}, listtest::RowColor(i));
            auto &rt = row->rectTransform();
            rt.anchorMin({0, 1});
            rt.anchorMax({0, 1});
            rt.anchoredPosition({100, -30.f - 60.f * float(i)});
            auto listener = UIEventListener::Get(Handle<Object>(row->owner()));
            listener->onClick = [this, i](Handle<Object>) { clicked.push_back(i); };
            listeners.push_back(listener);
        }
    }
    /// A pointer record at a screen point.
    static PointerEventData At(Vec2 position) {
        PointerEventData data;
        data.position = data.pressPosition = position;
        return data;
    }

    ScrollView view;
    std::vector<Handle<UIEventListener>> listeners;
    std::vector<int> clicked;
};

}  // namespace

TEST_F(EventListenerTest, DraggingAButtonScrollsItsListAndDoesNotClick) {
    bool drawing = StartDrawing();
    MakeRows();
    for (auto &listener : listeners) listener->SetScrollRect(view.scroll);
    view.scroll->inertia = false;
    Frames(1);
    // Row 1's centre is at screen y 350 - 90 = 260; drag it up by 120 pixels.
    Swipe({200, 260}, {200, 380}, 6);
    Frames(2);
    // The drag begins at the first step, 20 pixels on, and the list follows from there.
    EXPECT_NEAR(view.content->anchoredPosition().y, 100, 0.5f) << "the list followed the finger";
    EXPECT_TRUE(clicked.empty()) << "a drag is not a click";

    if (drawing) {
        const Image &shot = LastFrame("ui_listener_drag.png");
        // Row 3 (centre 210 below the top) now sits 110 below the view's top edge.
        EXPECT_EQ(listtest::RowAt(shot, 200, 350 - 110), 3);
        EXPECT_EQ(listtest::RowAt(shot, 200, 350 - 50), 2);
    }
    TapAt({200, 260});
    EXPECT_EQ(clicked, std::vector<int>{3}) << "a tap on the row now under the finger clicks it";
}

TEST_F(EventListenerTest, WithoutAForwardTargetTheRowKeepsTheDragAndStillClicks) {
    MakeRows();
    Frames(15);  // past the click interval from the start of the game clock
    // A drag of 24 pixels that ends on the row it began on.
    Swipe({200, 250}, {200, 274}, 2);
    Frames(2);
    EXPECT_EQ(view.content->anchoredPosition().y, 0) << "the row caught the drag";
    EXPECT_EQ(clicked, std::vector<int>{1}) << "no drag was marked, so the release clicks";
}

TEST_F(EventListenerTest, AClickAfterADragCountsOnlyWithinTenPixels) {
    MakeRows();
    auto listener = listeners[0];
    listener->SetScrollRect(view.scroll);
    const struct {
        Vec2 end;
        bool clicks;
    } cases[] = {{{110, 100}, true}, {{100, 110}, true}, {{110.5f, 100}, false}, {{100, 89.5f}, false}};
    for (auto [end, clicks] : cases) {
        clicked.clear();
        Frames(20);  // past the click interval
        auto data = At({100, 100});
        listener->OnBeginDrag(data);
        EXPECT_TRUE(listener->dragMarked());
        data.position = end;
        listener->OnPointerClick(data);
        EXPECT_EQ(clicked.size(), clicks ? 1u : 0u) << end.x << "," << end.y;
        EXPECT_FALSE(listener->dragMarked()) << "every click clears the mark";
    }
}

TEST_F(EventListenerTest, ClicksShareOneThrottle) {
    auto object = Child(root, "Btn_Ok", {50, 50});
    auto listener = UIEventListener::Get(object);
    EXPECT_EQ(UIEventListener::Get(object), listener) << "one listener per object";
    int plain = 0, with_data = 0;
    listener->onClick = [&plain](Handle<Object>) { ++plain; };
    listener->onClickWithData = [&with_data](Handle<Object>, const PointerEventData &) { ++with_data; };
    Frames(15);
    auto data = At({0, 0});
    listener->OnPointerClick(data);
    Frames(7);  // 0.14 s later
    listener->OnPointerClick(data);
    EXPECT_EQ(plain, 1) << "two clicks 0.14 s apart";
    EXPECT_EQ(with_data, 0) << "the shared last-click time holds the second callback back";
    listener->clickInterval = 0;
    listener->OnPointerClick(data);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(with_data, 1);
}

TEST_F(EventListenerTest, DragsReachTheDragObjectsListenerTwiceWithAScrollView) {
    MakeRows();
    auto source = listeners[0], target = listeners[1];
    int begins = 0, drags = 0, ends = 0;
    target->onBeginDrag = [&begins](Handle<Object>) { ++begins; };
    target->onDrag = [&drags](Handle<Object>) { ++drags; };
    target->onEndDrag = [&ends](Handle<Object>) { ++ends; };
    source->SetScrollRect(view.scroll);
    source->SetDragGameObject(Handle<Object>(target->owner()));
    auto data = At({100, 100});
    source->OnBeginDrag(data);
    source->OnDrag(data);
    source->OnEndDrag(data);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(ends, 2);
    source->ClearScrollRect();
    source->OnDrag(data);
    EXPECT_EQ(drags, 3) << "the drag object outlives ClearScrollRect";
}

TEST_F(EventListenerTest, TheGamesScrollViewFollowsAFingerFromWhenItWasEnabled) {
    auto drag_view = MakeScrollView<ScrollRectDrag>({200, 300}, 600);
    drag_view.scroll->inertia = false;
    drag_view.scroll->enabled(false);
    Frames(1);
    // A finger is already down when the view is switched on; it then hears only drags,
    // as a gesture passes them on.
    Touch(0, TouchPhase::Began, {200, 200});
    Frames(1);
    drag_view.scroll->enabled(true);
    for (float y : {220.f, 260.f, 300.f}) {
        PointerEventData data = At({200, y});
        data.pressPosition = {200, 200};
        drag_view.scroll->OnDrag(data);
    }
    EXPECT_NEAR(drag_view.content->anchoredPosition().y, 100, 0.5f);
    Touch(0, TouchPhase::Ended, {200, 300});
    Frames(1);
}

TEST(ScrollRectDragRounding, RoundsOnlyXToOneDecimal) {
    const struct { float in, out; } cases[] = {{12.34f, 12.3f}, {-7.26f, -7.3f}, {0.04f, 0}, {100, 100}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(ScrollRectDrag::RoundX(in), out) << in;
}
