/*
 * Checks that lists with many rows keep item objects only for the window in view, for a grid list,
 * a one-line list and a list view that asks a callback for its rows. The tests scroll by swiping
 * or by setting the content's position, then compare the indexes, child counts and positions of
 * the items with values worked out from the row pitch of 45. Rows are painted with their index, so
 * where a GLES context exists the thousand-row test also reads the row number back from the
 * pixels. A list needs its sizes, prefab and content set before its count, and its count before
 * the first refresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/scene/transform.h"
#include "support/test_env.h"
#include "ui/row_painter.h"
#include "ui/touch_fixture.h"
#include "ui/widgets/recycling_list_view.h"
#include "ui/widgets/ui_multi_scroller.h"
#include "ui/widgets/ui_scroller.h"

using namespace eng;

namespace {

class ScrollListTest : public touchtest::TouchTest {
protected:
    /// An item template outside the canvas: a cell-sized image, the item component and its
    /// painter.
    template <class Item>
    Handle<Object> RowTemplate(Vec2 size) {
        // The shelf is inactive, so the template below it is never drawn; only the copies placed
        // under the content are.
        auto shelf = Object::Create("Shelf");
        shelf->SetActive(false);
        auto row = Object::Create("Row", shelf);
        auto &rt = *row->AddComponent<RectTransform>();
        // Anchoring to the content's top left corner makes positions count downwards from its top,
        // which is why the expected y values are negative.
        rt.anchorMin({0, 1});
        rt.anchorMax({0, 1});
        rt.sizeDelta(size);
        row->AddComponent<UIImage>();
        row->AddComponent<Item>();
        row->AddComponent<listtest::RowPainter>();
        return row;
    }

    /// A vertical grid list of rows 40 high with a gap of 5, over a view 200 x 300, its
    /// value changes wired to the list's refresh as a template stores them.
    Handle<UIMultiScroller> GridList(int rows, int perLine = 1, int viewLines = 8) {
        view = MakeScrollView({200, 300}, 0);
        auto list = view.view->AddComponent<UIMultiScroller>();
        list->_movement = Arrangement::Vertical;
        list->maxPerLine = perLine;
        // This is whole-number division: five to a line gives cells 36 wide.
        list->cellWidth = 180 / perLine;
        list->cellHeight = 40;
        list->cellPadiding = 5;
        list->viewCount = viewLines;
        list->itemPrefab = RowTemplate<UIMultiScrollIndex>({float(180 / perLine), 40});
        list->_content = view.content;
        // The call is stored by method name, so the string has to match the name under which
        // OnValueChange is reflected.
        view.scroll->onValueChanged.calls.push_back({Handle<Entity>(list.Get()), "OnValueChange", {}});
        list->DataCount(rows);
        // Makes the first window of items at once; the wired call only comes when the scroll
        // position changes.
        list->OnValueChange({});
        return list;
    }

    // A set hides duplicates: two items with index 4 would look like one. Tests that must rule
    // this out also compare childCount or items().size().
    static std::set<int> Indexes(const RectTransform &content) {
        std::set<int> out;
        for (Object *child : content.owner()->children())
            if (auto item = child->GetComponent<UIMultiScrollIndex>()) out.insert(item->Index());
        return out;
    }
    // The end is exclusive: Range(0, 8) holds 0 to 7.
    static std::set<int> Range(int first, int end) {
        std::set<int> out;
        for (int i = first; i < end; ++i) out.insert(i);
        return out;
    }

    // Replaced by GridList and by the tests that build their own list, so it refers to the list
    // made last.
    ScrollView view;
};

}  // namespace

TEST_F(ScrollListTest, AThousandRowsKeepOnlyTheirWindowAliveWhileScrolled) {
    bool drawing = StartDrawing();
    auto list = GridList(1000);
    EXPECT_EQ(view.content->sizeDelta().y, 1000 * 45 + 10);
    EXPECT_EQ(Indexes(*view.content), Range(0, 8));

    // Flick the list up three times; inertia carries it on after each release.
    for (int flick = 0; flick < 3; ++flick) Swipe({200, 100}, {200, 330}, 6);
    Frames(30);
    float y = view.content->anchoredPosition().y;
    // The content's y grows as the list scrolls up, one row per 45 units: y = 560 gives
    // floor(12.4) = 12, so rows 12 to 19 must be alive.
    int first = int(std::floor(y / 45));
    ASSERT_GT(first, 10) << "the flicks scrolled the list";
    EXPECT_EQ(view.content->owner()->childCount(), 8) << "only the window's items exist";
    EXPECT_EQ(Indexes(*view.content), Range(first, first + 8));
    EXPECT_EQ(list->items().size(), 8u);
    for (const auto &item : list->items())
        EXPECT_EQ(item->transform()->localPosition().y, -45.f * float(item->Index()) - 25) << item->Index();

    // Skips only here, so the window and position checks above still run on a machine without a
    // GLES context.
    if (!drawing) GTEST_SKIP() << "no GLES context: the pixels are not checked";
    const Image &shot = LastFrame("ui_list_thousand.png");
    // The second row in view, at its centre: the view's top edge is at screen y 350.
    int row = first + 1;
    // Screen y runs upwards and the content has moved up by y. With y = 560 and row 13 the centre
    // is 350 + 560 - (585 + 25) = 300.
    int at_y = int(std::lround(350 + y - (45.f * float(row) + 25)));
    EXPECT_EQ(listtest::RowAt(shot, 200, at_y), row);
    EXPECT_EQ(listtest::RowAt(shot, 200, 360), -1) << "nothing is drawn above the view";
}

TEST_F(ScrollListTest, GridListPlacesCellsAndSizesItsContent) {
    auto list = GridList(23, 5, 6);
    list->cellWidth = 500;
    list->cellHeight = 100;
    // Setting the count again makes the list size its content from the new cell sizes; 23 entries
    // at 5 a line round up to 5 lines.
    list->DataCount(23);
    EXPECT_EQ(view.content->sizeDelta().y, 535) << "5 lines of 105 and 10";
    EXPECT_EQ(list->GetPosition(7), (Vec3{1265, -160, 0}));
    list->_movement = Arrangement::Horizontal;
    // A horizontal list swaps the roles of line and slot and adds no half cell: x = 1 * 505, y =
    // -2 * 105.
    EXPECT_EQ(list->GetPosition(7), (Vec3{505, -210, 0})) << "line 1, slot 2";
}

TEST_F(ScrollListTest, GridListRefreshAboveTheTopAndAfterTheCountDrops) {
    // The window of 12 lines is larger than the 10 entries, so the count is what limits the items.
    auto list = GridList(10, 1, 12);
    EXPECT_EQ(Indexes(*view.content), Range(0, 10));
    // Pulled down past the top, the first line is still 0.
    view.content->anchoredPosition({0, -80});
    // Without a lower bound the first line would be floor(-80 / 45) = -2 and the window would
    // begin before the data.
    list->OnValueChange({});
    EXPECT_EQ(Indexes(*view.content), Range(0, 10));
    list->DataCount(5);
    list->OnValueChange({});
    EXPECT_EQ(Indexes(*view.content), Range(0, 5)) << "items 5 to 9 are destroyed";
    EXPECT_EQ(view.content->owner()->childCount(), 5);
}

TEST_F(ScrollListTest, GridListAddsAndDeletesKeepingOneItemPerIndex) {
    support::LogCapture log;
    auto list = GridList(6, 1, 8);
    list->AddItem(6);
    EXPECT_EQ(list->DataCount(), 7);
    EXPECT_EQ(Indexes(*view.content), Range(0, 7)) << "appended at the end";
    // An index equal to the count appends, as 6 did above. With the count now 7, index 8 would
    // leave a gap, so it is refused with a log entry and the count stays.
    list->AddItem(8);
    EXPECT_TRUE(log.Contains("添加错误:8"));
    EXPECT_EQ(list->DataCount(), 7);

    // Deleting the third entry (one-based, as the scripts count) moves the rest up.
    list->DataC(3);
    EXPECT_EQ(list->DataCount(), 6);
    EXPECT_EQ(Indexes(*view.content), Range(0, 6));
    EXPECT_EQ(view.content->owner()->childCount(), 6);

    // With more rows than the window, the window stays full after a deletion.
    auto longer = GridList(30, 1, 8);
    longer->DelItem(1);
    EXPECT_EQ(Indexes(*view.content), Range(0, 8));
    for (const auto &item : longer->items())
        EXPECT_EQ(item->transform()->localPosition().y, -45.f * float(item->Index()) - 25);
    // Both 0 and 30 are refused and logged, so the count stays at the 29 left by the deletion
    // above.
    longer->DelItem(0);
    longer->DelItem(30);
    EXPECT_EQ(log.Count("删除错误:"), 2);
    EXPECT_EQ(longer->DataCount(), 29);
}

TEST_F(ScrollListTest, GridListResetLeavesChildrenAndRenumbersOnRequest) {
    auto list = GridList(4, 1, 8);
    list->Reset();
    EXPECT_EQ(list->DataCount(), 0);
    EXPECT_EQ(view.content->owner()->childCount(), 4) << "Reset destroys nothing";
    list->DataCount(2);
    // The four children left by Reset are still under the content; with a count of 2 this refresh
    // has to remove the two beyond it.
    list->OnValueChange({});
    EXPECT_EQ(Indexes(*view.content), Range(0, 2)) << "the refresh drops children past the count";
    list->RefreshItemList();
    EXPECT_EQ(list->items()[0]->Index(), 0);
    EXPECT_EQ(list->items()[1]->Index(), 1);
}

TEST_F(ScrollListTest, OneLineListNamesItsItemsAndPassesOverDestroyedParkedOnes) {
    support::LogCapture log;
    view = MakeScrollView({200, 300}, 0);
    auto list = view.view->AddComponent<UIScroller>();
    list->_movement = Arrangement::Vertical;
    list->cellHeight = 40;
    list->cellPadiding = 5;
    list->viewCount = 8;
    list->itemPrefab = RowTemplate<UIScrollIndex>({180, 40});
    list->_content = view.content;
    list->DataCount(100);
    // This list counts gaps only between rows, 99 for 100 rows, and adds no margin, unlike the
    // grid list's 45 per line plus 10.
    EXPECT_EQ(view.content->sizeDelta().y, 40 * 100 + 5 * 99);
    list->OnValueChange({});
    ASSERT_EQ(list->items().size(), 8u);
    EXPECT_EQ(list->items()[3]->owner()->name, "Scroll03");
    // The position is plain -45 * 10, without the grid list's half cell and padding.
    EXPECT_EQ(list->GetPosition(10), (Vec3{0, -450, 0}));

    // Scroll two lines: items 0 and 1 are parked and reused for 8 and 9.
    view.content->anchoredPosition({0, 90});
    // The refresh is called by hand because this test does not wire the scroll view's value
    // changes to the list.
    list->OnValueChange({});
    std::vector<std::string> names;
    for (Object *child : view.content->owner()->children()) names.push_back(child->name);
    // Sorting as text gives index order because the names pad the number to two digits.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.front(), "Scroll02");
    EXPECT_EQ(names.back(), "Scroll09");
    EXPECT_EQ(view.content->owner()->childCount(), 8);

    // Parked items destroyed by others are passed over when the list needs a new one.
    view.content->anchoredPosition({0, 180});
    list->OnValueChange({});
    // Loops over a copy, since DestroyImmediate takes children out of the list being walked.
    for (Object *child : std::vector(view.content->owner()->children()))
        if (child->name == "Scroll02" || child->name == "Scroll03")
            Object::DestroyImmediate(Handle<Object>(child));
    view.content->anchoredPosition({0, 0});
    list->OnValueChange({});
    std::set<int> indexes;
    for (const auto &item : list->items()) indexes.insert(item->Index());
    EXPECT_EQ(indexes, Range(0, 8));

    // Index 100 is one past the last of the 100 entries, so nothing is deleted.
    list->DelItem(100);
    EXPECT_TRUE(log.Contains("删除错误:100"));
    list->DelItem(2);
    EXPECT_EQ(list->DataCount(), 99);
    indexes.clear();
    for (const auto &item : list->items()) indexes.insert(item->Index());
    EXPECT_EQ(indexes, Range(0, 8)) << "the item after the window's end fills the gap";

    // Deleting an entry past the window leaves one item per line in view.
    list->DelItem(50);
    EXPECT_EQ(list->DataCount(), 98);
    indexes.clear();
    for (const auto &item : list->items()) indexes.insert(item->Index());
    EXPECT_EQ(indexes, Range(0, 8));
    // The set above cannot show a duplicate, so the item and child counts are checked as well.
    EXPECT_EQ(list->items().size(), 8u) << "no second item for the last line";
    EXPECT_EQ(view.content->owner()->childCount(), 8);
}

TEST_F(ScrollListTest, ListViewAsksForTheRowsInItsWindowAndParksTheRest) {
    using namespace RecyclingLists;
    view = MakeScrollView({200, 300}, 0);
    auto list = view.view->AddComponent<RecyclingListView>();
    auto prefab = Child(Handle<Object>(view.content->owner()), "Row", {180, 40});
    prefab->AddComponent<UIImage>();
    // The template itself lives under the content and is then hidden, so it counts in childCount
    // but not among the active children.
    list->itemPrefabs.push_back(prefab->AddComponent<RecyclingListItem>());
    prefab->SetActive(false);
    int recycled = 0;
    list->onItemRecycled = [&recycled](Handle<RecyclingListView>, Handle<RecyclingListItem>) { ++recycled; };
    std::vector<int> asked;
    list->InitListView(
        1000,
        [&asked](Handle<RecyclingListView> view, int index) {
            asked.push_back(index);
            auto item = view->NewListViewItem("Row");
            item->GetComponent<UIImage>()->color(listtest::RowColor(index));
            return item;
        },
        RecyclingListInitParam{40, 5, 0});
    Frames(1);
    EXPECT_EQ(view.content->sizeDelta().y, 1000 * 45 - 5);
    // Row 6 starts at 270, inside the 300 units, and row 7 would start at 315.
    EXPECT_EQ(list->ShownItemCount(), 7) << "300 units of rows 45 apart";
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    Swipe({200, 100}, {200, 330}, 6);
    Frames(20);
    float y = view.content->anchoredPosition().y;
    int first = int(std::floor(y / 45));
    ASSERT_GT(first, 3);
    EXPECT_TRUE(list->GetShownItemByItemIndex(first));
    EXPECT_FALSE(list->GetShownItemByItemIndex(first - 1));
    EXPECT_GT(recycled, 0);
    int alive = 0;
    for (Object *child : view.content->owner()->children()) alive += child->activeSelf() ? 1 : 0;
    EXPECT_EQ(alive, list->ShownItemCount()) << "parked rows are hidden";
    // A view scrolled part way into a row can touch 8 rows: at 30, row 0 still reaches to 40 and
    // row 7 starts at 315, before the lower edge at 330.
    EXPECT_LE(view.content->owner()->childCount(), 1 + 8 + 1)
        << "the template, the window and a row in reserve";

    list->MovePanelToItemIndex(500);
    Frames(1);
    EXPECT_EQ(view.content->anchoredPosition().y, 500 * 45);
    EXPECT_EQ(list->GetShownItemByItemIndex(500)->ItemIndex(), 500);

    // A shown row destroyed by others is asked for again rather than left blank.
    Object::DestroyImmediate(Handle<Object>(list->GetShownItemByItemIndex(501)->owner()));
    // Clearing the record first shows that only the destroyed row is requested and the surviving
    // ones are kept.
    asked.clear();
    Frames(1);
    EXPECT_EQ(asked, (std::vector<int>{501}));
    ASSERT_TRUE(list->GetShownItemByItemIndex(501));
    EXPECT_TRUE(list->GetShownItemByItemIndex(501)->owner()->activeSelf());
    // The list stands at row 501 or near it when the count falls to 3, so it has to come back to
    // the start for all three rows to show.
    list->SetListItemCount(3, true);
    Frames(1);
    EXPECT_EQ(list->ShownItemCount(), 3);
}
