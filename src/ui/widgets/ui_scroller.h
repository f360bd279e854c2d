#pragma once
/// A recycling list of one item per line: only the items of the lines in view are alive,
/// and those that scroll out are parked and reused for the lines that scroll in. Items are
/// named after their index ("Scroll07"). OnValueChange must run on every change of the
/// scroll position.

#include <deque>
#include <vector>

#include "engine/core/callback.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/scroll_lines.h"

class UIScroller;

/// The item component of a list's template; the template must carry one.
class REFLECTED UIScrollIndex : public eng::Behaviour {
public:
    using OnFocusOn = eng::Callback<void(int)>;
    OnFocusOn onFocusOn;

    int Index() const { return index_; }
    /// Takes the index, moves to its line, is named after it and asks for its content.
    void Index(int index);
    PROPERTY void Scroller(eng::Handle<UIScroller> scroller) { _scroller = scroller; }
    void RefreshItem() { Focus(); }

protected:
    void Start() override { Focus(); }

private:
    void Focus();
    eng::Handle<UIScroller> _scroller;
    int index_ = 0;
};

class REFLECTED UIScroller : public eng::Behaviour {
public:
    Arrangement _movement = Arrangement::Horizontal;
    int cellPadiding = 5;
    int cellWidth = 500;
    int cellHeight = 100;
    /// Lines kept alive.
    int viewCount = 20;
    eng::Handle<eng::Object> itemPrefab;
    eng::Handle<eng::RectTransform> _content;

    int DataCount() const { return _dataCount; }
    void DataCount(int count);

    void OnValueChange(eng::Vec2 position);
    void AddItem(int index);
    void DelItem(int index);
    eng::Vec3 GetPosition(int index) const;

    HIDDEN const std::vector<eng::Handle<UIScrollIndex>> &items() const { return _itemList; }

private:
    int GetPosIndex() const;
    void UpdateTotalWidth();
    void CreateItem(int index);

    int _index = -1;
    std::vector<eng::Handle<UIScrollIndex>> _itemList;
    int _dataCount = 0;
    std::deque<eng::Handle<UIScrollIndex>> _unUsedQueue;
};
