#pragma once
/// A recycling grid list: several items on each line, and only the items of the lines in
/// view alive. Items that scroll out are parked and reused for the lines that scroll in.
/// The scripts own the data; the list knows the data count and tells each item its index
/// through the item's focus callback, on which the script fills it. OnValueChange must
/// run on every change of the scroll position.

#include <deque>
#include <vector>

#include "engine/core/callback.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/scroll_lines.h"

class UIMultiScroller;

/// The item component of a grid list's template.
class REFLECTED UIMultiScrollIndex : public eng::Behaviour {
public:
    using OnFocusOn = eng::Callback<void(int)>;
    OnFocusOn onFocusOn;

    int Index() const { return index_; }
    /// Takes the index, moves to its cell, shows the item and asks for its content.
    void Index(int index);
    PROPERTY void Scroller(eng::Handle<UIMultiScroller> scroller) { _scroller = scroller; }
    /// Asks for the content of the current index again.
    void RefreshItem() { Focus(); }

protected:
    void Start() override { Focus(); }

private:
    void Focus();
    eng::Handle<UIMultiScroller> _scroller;
    int index_ = 0;
};

class REFLECTED UIMultiScroller : public eng::Behaviour {
public:
    using OnInitFinish = eng::Callback<void()>;

    Arrangement _movement = Arrangement::Horizontal;
    /// Items per line, at least 1.
    int maxPerLine = 5;
    int cellPadiding = 5;
    int cellWidth = 500;
    int cellHeight = 100;
    /// Lines kept alive.
    int viewCount = 6;
    eng::Handle<eng::Object> itemPrefab;
    eng::Handle<eng::RectTransform> _content;
    /// After a refresh that changed the first visible line.
    OnInitFinish onInitFinish;

    int DataCount() const { return _dataCount; }
    /// Sets the count and resizes the content.
    void DataCount(int count);
    /// Deletes the entry at this one-based position.
    PROPERTY void DataC(int position);

    void Reset();
    void RefreshItemList();
    void OnValueChange(eng::Vec2 position);
    void AddItem(int index);
    /// Deletes the entry at a one-based position (as the scripts count): its item goes,
    /// the items after it move up one cell, and one item stays for each index in view.
    void DelItem(int position);
    eng::Vec3 GetPosition(int index) const;

    /// The items in use, in creation order.
    HIDDEN const std::vector<eng::Handle<UIMultiScrollIndex>> &items() const { return _itemList; }
    HIDDEN int parkedCount() const { return int(_unUsedQueue.size()); }

protected:
    void Awake() override { OnValueChange({}); }
    void OnEnable() override { _index = -1; }

private:
    int PerLine() const { return maxPerLine < 1 ? 1 : maxPerLine; }
    int GetPosIndex() const;
    void UpdateTotalWidth();
    void CreateItem(int index);
    void FillWindow();

    int _index = -1;
    std::vector<eng::Handle<UIMultiScrollIndex>> _itemList;
    int _dataCount = 0;
    int _dataC = 0;
    std::deque<eng::Handle<UIMultiScrollIndex>> _unUsedQueue;
};
