/*
 * Keeps a window of grid items filled while the content scrolls. OnValueChange works out the first
 * visible line, and when that has changed FillWindow parks the items outside the window and has
 * CreateItem supply each missing index, from the parked queue first and from the template
 * otherwise. The item then places itself through GetPosition and asks for its content. Adding and
 * deleting entries shift the indexes of the live items, so no two items may share an index.
 */
#include "ui/widgets/ui_multi_scroller.h"

#include <algorithm>

#include "core/log/log_util.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

void UIMultiScrollIndex::Index(int index) {
    index_ = index;
    if (_scroller) transform()->localPosition(_scroller->GetPosition(index));
    // The item is placed and active before its callback fills it.
    owner()->SetActive(true);
    Focus();
}

void UIMultiScrollIndex::Focus() {
    if (onFocusOn) onFocusOn(index_);
}

void UIMultiScroller::DataCount(int count) {
    _dataCount = count;
    UpdateTotalWidth();
}

void UIMultiScroller::DataC(int position) {
    _dataC = position;
    DelItem(position);
}

int UIMultiScroller::GetPosIndex() const {
    if (!_content) return 0;
    return scrolllines::FirstVisibleLine(_movement, _content->anchoredPosition(), cellWidth, cellHeight,
                                         cellPadiding);
}

eng::Vec3 UIMultiScroller::GetPosition(int index) const {
    int line = index / PerLine(), slot = index % PerLine();
    float w = float(cellWidth), h = float(cellHeight), pad = float(cellPadiding);
    if (_movement == Arrangement::Vertical)
        // Cells are centred in their slots.
        return {w * 0.5f + pad + (pad + w) * float(slot), -(h + pad) * float(line) - (h * 0.5f + pad), 0};
    return {(w + pad) * float(line), -(h + pad) * float(slot), 0};
}

void UIMultiScroller::UpdateTotalWidth() {
    if (!_content) return;
    // Rounds up so that a part-filled line counts: 11 entries at 5 per line make 3 lines.
    int lines = (std::max(_dataCount, 0) + PerLine() - 1) / PerLine();
    eng::Vec2 size = _content->sizeDelta();
    if (_movement == Arrangement::Vertical)
        size.y = float(lines) * float(cellHeight + cellPadiding) + 10;
    else
        size.x = float(cellPadiding) * float(lines - 1) + float(cellWidth) * float(lines);
    _content->sizeDelta(size);
}

void UIMultiScroller::OnValueChange(eng::Vec2) {
    // Items beyond the data are gone for good.
    if (_content) {
        std::vector<eng::Handle<UIMultiScrollIndex>> beyond;
        for (eng::Object *child : _content->owner()->children())
            if (auto item = child->GetComponent<UIMultiScrollIndex>(); item && item->Index() >= _dataCount)
                beyond.push_back(item);
        // Gathered first, so that the child list is not changed while it is walked.
        for (auto &item : beyond) {
            std::erase(_itemList, item);
            eng::Object::DestroyImmediate(eng::Handle<eng::Object>(item->owner()));
        }
    }
    int line = GetPosIndex();
    // The clean-up above has already run, so a lowered count takes effect even when the line stays
    // the same.
    if (line == _index) return;
    _index = line;
    FillWindow();
    if (onInitFinish) onInitFinish();
}

void UIMultiScroller::FillWindow() {
    int line = std::max(_index, 0);
    long first = long(line) * PerLine(), end = (long(line) + viewCount) * PerLine();
    scrolllines::ParkOutside(_itemList, _unUsedQueue, first, end);
    for (long i = first; i < end; ++i)
        if (i >= 0 && i <= _dataCount - 1 && !scrolllines::HasIndex(_itemList, int(i))) CreateItem(int(i));
}

void UIMultiScroller::CreateItem(int index) {
    auto item = scrolllines::TakeParked(_unUsedQueue);
    if (!item) {
        auto object = scrolllines::NewItemObject(itemPrefab, _content, "UIMultiScroller");
        if (!object) return;
        item = object->GetComponent<UIMultiScrollIndex>();
        if (!item) item = object->AddComponent<UIMultiScrollIndex>();
    }
    // Must come before the index, since the item asks its scroller for the position.
    item->Scroller(eng::Handle<UIMultiScroller>(this));
    item->Index(index);
    _itemList.push_back(item);
    // Callbacks may change the list, so the loop walks a copy.
    auto snapshot = _itemList;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (*it && (*it)->onFocusOn) (*it)->onFocusOn((*it)->Index());
}

void UIMultiScroller::AddItem(int index) {
    // A negative index is refused as well: it would make an item that no data entry
    // answers to and still count one entry more.
    if (index < 0 || index > _dataCount) {
        BrenicLog::LogUtil::Error("UIMultiScroller", "AddItem", "添加错误:" + std::to_string(index));
        return;
    }
    // Frees the index before the new item takes it; an index equal to the count appends.
    scrolllines::ShiftIndexes(_itemList, index, 1);
    CreateItem(index);
    _dataCount += 1;
    UpdateTotalWidth();
}

void UIMultiScroller::DelItem(int position) {
    if (position < 1 || position > _dataCount) {
        BrenicLog::LogUtil::Error("UIMultiScroller", "DelItem", "删除错误:" + std::to_string(position));
        return;
    }
    int gone = position - 1;
    if (auto item = scrolllines::TakeIndex(_itemList, gone))
        eng::Object::DestroyImmediate(eng::Handle<eng::Object>(item->owner()));
    scrolllines::ShiftIndexes(_itemList, gone + 1, -1);
    // Lowered before the refill, whose upper bound is the count.
    _dataCount -= 1;
    UpdateTotalWidth();
    // The last index in view may have lost its item to the move.
    FillWindow();
}

void UIMultiScroller::RefreshItemList() {
    auto snapshot = _itemList;
    for (int k = int(snapshot.size()) - 1; k >= 0; --k) {
        if (!snapshot[k]) continue;
        snapshot[k]->Index(k);
        if (snapshot[k]->onFocusOn) snapshot[k]->onFocusOn(k);
    }
}

void UIMultiScroller::Reset() {
    _itemList.clear();
    _unUsedQueue.clear();
    _dataCount = 0;
    UpdateTotalWidth();
    // No real line is -1, so the next OnValueChange fills the window even at an unchanged scroll
    // position.
    _index = -1;
}
