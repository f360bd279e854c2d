#include "ui/widgets/ui_scroller.h"

#include <algorithm>

#include "core/log/log_util.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

void UIScrollIndex::Index(int index) {
    index_ = index;
    if (_scroller) transform()->localPosition(_scroller->GetPosition(index));
    Focus();
    owner()->name = (index <= 9 ? "Scroll0" : "Scroll") + std::to_string(index);
}

void UIScrollIndex::Focus() {
    if (onFocusOn) onFocusOn(index_);
}

void UIScroller::DataCount(int count) {
    _dataCount = count;
    UpdateTotalWidth();
}

int UIScroller::GetPosIndex() const {
    if (!_content) return 0;
    return scrolllines::FirstVisibleLine(_movement, _content->anchoredPosition(), cellWidth, cellHeight,
                                         cellPadiding);
}

eng::Vec3 UIScroller::GetPosition(int index) const {
    if (_movement == Arrangement::Vertical) return {0, -float(index) * float(cellHeight + cellPadiding), 0};
    return {float(index) * float(cellPadiding + cellWidth), 0, 0};
}

void UIScroller::UpdateTotalWidth() {
    if (!_content) return;
    eng::Vec2 size = _content->sizeDelta();
    float count = float(_dataCount);
    if (_movement == Arrangement::Vertical)
        size.y = float(cellHeight) * count + float(cellPadiding) * (count - 1);
    else
        size.x = float(cellPadiding) * (count - 1) + float(cellWidth) * count;
    _content->sizeDelta(size);
}

void UIScroller::OnValueChange(eng::Vec2) {
    int first = GetPosIndex();
    // At the top every change refreshes, so the first lines fill in as data arrives.
    if (first == _index && first != 0) return;
    _index = first;
    long end = long(first) + viewCount;
    scrolllines::ParkOutside(_itemList, _unUsedQueue, first, end);
    for (long i = first; i < end; ++i)
        if (i <= _dataCount - 1 && !scrolllines::HasIndex(_itemList, int(i))) CreateItem(int(i));
}

void UIScroller::CreateItem(int index) {
    // Parked items whose objects were destroyed meanwhile are passed over.
    auto item = scrolllines::TakeParked(_unUsedQueue);
    if (!item) {
        auto object = scrolllines::NewItemObject(itemPrefab, _content, "UIScroller");
        if (!object) return;
        item = object->GetComponent<UIScrollIndex>();
        if (!item) {
            BrenicLog::LogUtil::Error("UIScroller", "CreateItem", "itemPrefab has no UIScrollIndex");
            eng::Object::DestroyImmediate(object);
            return;
        }
    }
    item->Scroller(eng::Handle<UIScroller>(this));
    item->Index(index);
    _itemList.push_back(item);
}

void UIScroller::AddItem(int index) {
    // A negative index is refused as well: it would make an item that no data entry
    // answers to and still count one entry more.
    if (index < 0 || index > _dataCount) {
        BrenicLog::LogUtil::Error("UIScroller", "AddItem", "添加错误:" + std::to_string(index));
        return;
    }
    scrolllines::ShiftIndexes(_itemList, index, 1);
    CreateItem(index);
    _dataCount += 1;
    UpdateTotalWidth();
}

void UIScroller::DelItem(int index) {
    if (index < 0 || index > _dataCount - 1) {
        BrenicLog::LogUtil::Error("UIScroller", "DelItem", "删除错误:" + std::to_string(index));
        return;
    }
    int highest = -1;
    for (std::size_t k = 0; k < _itemList.size(); ++k) {
        if (!_itemList[k]) continue;
        highest = std::max(highest, _itemList[k]->Index());
    }
    if (auto item = scrolllines::TakeIndex(_itemList, index))
        eng::Object::DestroyImmediate(eng::Handle<eng::Object>(item->owner()));
    scrolllines::ShiftIndexes(_itemList, index + 1, -1);
    // The highest line loses its item to the move only when an item at or below it went;
    // a deletion past the window moves nothing, and that line keeps its one item.
    if (highest >= 0 && highest < _dataCount - 1 && !scrolllines::HasIndex(_itemList, highest))
        CreateItem(highest);
    _dataCount -= 1;
    UpdateTotalWidth();
}
