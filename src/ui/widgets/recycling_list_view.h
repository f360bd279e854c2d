#pragma once
/// A recycling list view driven by a callback: the view asks the script for the item of
/// each index that scrolls into its window, the script takes an item made from one of
/// the view's named templates and fills it, and items that scroll out are handed back to
/// their template's pool. Rows stand one under another at a fixed pitch.

#include <map>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/value.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace RecyclingLists {

class RecyclingListView;

/// One shown row: its index, the template it was made from, and what the script keeps.
class REFLECTED RecyclingListItem : public eng::Behaviour {
public:
    using UserDataChanged = eng::Callback<void(eng::Handle<RecyclingListItem>, eng::Value)>;

    int ItemIndex() const { return index_; }
    const std::string &ItemPrefabName() const { return prefabName_; }
    eng::Handle<RecyclingListView> ParentListView() const { return view_; }
    /// Any value the script keeps with the row; setting it tells onUserDataChanged.
    eng::Value UserData() const { return userData_; }
    void UserData(eng::Value value);
    UserDataChanged onUserDataChanged;

    HIDDEN void Bind(eng::Handle<RecyclingListView> view, std::string prefabName);
    HIDDEN void SetIndex(int index) { index_ = index; }

private:
    eng::Handle<RecyclingListView> view_;
    std::string prefabName_;
    int index_ = -1;
    eng::Value userData_;
};

/// How the view lays its rows out.
struct REFLECTED RecyclingListInitParam {
    /// Height of a row.
    float itemSize = 100;
    /// Gap between rows.
    float spacing = 0;
    /// Rows kept alive beyond the view's edges, in units.
    float cacheExtent = 0;
};

class REFLECTED RecyclingListView : public eng::Behaviour {
public:
    using GetItemByIndex = eng::Callback<eng::Handle<RecyclingListItem>(eng::Handle<RecyclingListView>, int)>;
    using ItemAction = eng::Callback<void(eng::Handle<RecyclingListView>, eng::Handle<RecyclingListItem>)>;

    /// Templates by name: inactive children of the content, each with a list item.
    std::vector<eng::Handle<RecyclingListItem>> itemPrefabs;
    /// Called with each item that leaves the window, before it is parked.
    ItemAction onItemRecycled;

    void InitListView(int itemCount, GetItemByIndex onGetItemByIndex);
    void InitListView(int itemCount, GetItemByIndex onGetItemByIndex, RecyclingListInitParam param);
    /// An item from the named template's pool (or a new one); none for an unknown name.
    eng::Handle<RecyclingListItem> NewListViewItem(const std::string &prefabName);
    void SetListItemCount(int itemCount, bool resetPos = true);
    int ItemTotalCount() const { return count_; }
    int ShownItemCount() const { return int(shown_.size()); }
    /// The shown item of a data index, or none.
    eng::Handle<RecyclingListItem> GetShownItemByItemIndex(int index) const;
    /// Asks the script again for every shown row.
    void RefreshAllShownItem();
    void RefreshItemByItemIndex(int index);
    /// Scrolls so that the row's top lies offset units below the view's top.
    void MovePanelToItemIndex(int index, float offset = 0);

protected:
    void Awake() override { scroll_ = GetComponent<eng::ScrollRect>(); }
    void LateUpdate() override { UpdateWindow(); }

private:
    void UpdateWindow();
    void Recycle(eng::Handle<RecyclingListItem> item);
    void Show(int index);
    float Pitch() const { return param_.itemSize + param_.spacing; }
    eng::Handle<eng::RectTransform> Content() const;

    eng::Handle<eng::ScrollRect> scroll_;
    GetItemByIndex onGetItemByIndex_;
    RecyclingListInitParam param_;
    int count_ = 0;
    bool ready_ = false;
    /// Shown rows by data index.
    std::map<int, eng::Handle<RecyclingListItem>> shown_;
    std::map<std::string, std::vector<eng::Handle<RecyclingListItem>>> pools_;
};

}  // namespace RecyclingLists
