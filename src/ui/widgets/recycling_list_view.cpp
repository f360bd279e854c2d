/*
 * Keeps live rows only for the indices near the window. UpdateWindow works out an index range from
 * the content's scroll position, parks rows that fell out of it through Recycle and fills the gaps
 * through Show. Show asks the script, which can answer from NewListViewItem, so parked rows come
 * back under new indices. Count changes, full refreshes and jumps end in the same UpdateWindow
 * that LateUpdate runs. No row is shown until InitListView has set the callback, the layout and
 * ready_.
 */
#include "ui/widgets/recycling_list_view.h"

#include <algorithm>
#include <cmath>

#include "core/log/log_util.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "ui/widgets/scroll_lines.h"

namespace RecyclingLists {

void RecyclingListItem::UserData(eng::Value value) {
    userData_ = std::move(value);
    if (onUserDataChanged) onUserDataChanged(eng::Handle<RecyclingListItem>(this), userData_);
}

void RecyclingListItem::Bind(eng::Handle<RecyclingListView> view, std::string prefabName) {
    view_ = view;
    prefabName_ = std::move(prefabName);
}

eng::Handle<eng::RectTransform> RecyclingListView::Content() const {
    return scroll_ ? scroll_->content : eng::Handle<eng::RectTransform>();
}

void RecyclingListView::InitListView(int itemCount, GetItemByIndex onGetItemByIndex) {
    InitListView(itemCount, std::move(onGetItemByIndex), RecyclingListInitParam());
}

void RecyclingListView::InitListView(int itemCount, GetItemByIndex onGetItemByIndex,
                                     RecyclingListInitParam param) {
    if (!scroll_) scroll_ = GetComponent<eng::ScrollRect>();
    onGetItemByIndex_ = std::move(onGetItemByIndex);
    param_ = param;
    // Set before the count, because UpdateWindow does nothing until ready_ is true, and
    // SetListItemCount already measures with the new param_.
    ready_ = true;
    SetListItemCount(itemCount, true);
}

eng::Handle<RecyclingListItem> RecyclingListView::NewListViewItem(const std::string &prefabName) {
    auto &pool = pools_[prefabName];
    while (!pool.empty()) {
        auto item = pool.back();
        pool.pop_back();
        // A parked row may have been destroyed in the meantime; its dead handle is dropped and the
        // next one tried.
        if (!item) continue;
        item->owner()->SetActive(true);
        return item;
    }
    auto prefab = std::find_if(itemPrefabs.begin(), itemPrefabs.end(),
                               [&prefabName](const auto &p) { return p && p->owner()->name == prefabName; });
    auto content = Content();
    if (prefab == itemPrefabs.end() || !content) {
        BrenicLog::LogUtil::Error("RecyclingListView", "NewListViewItem", "no item template " + prefabName);
        return {};
    }
    auto object = scrolllines::NewItemObject(eng::Handle<eng::Object>((*prefab)->owner()), content,
                                             "RecyclingListView");
    if (!object) return {};
    object->SetActive(true);
    auto item = object->GetComponent<RecyclingListItem>();
    // Done once for each new object: the name decides which pool Recycle returns it to, so a
    // reused row needs no new binding.
    item->Bind(eng::Handle<RecyclingListView>(this), prefabName);
    return item;
}

void RecyclingListView::SetListItemCount(int itemCount, bool resetPos) {
    count_ = std::max(itemCount, 0);
    auto content = Content();
    if (!content) return;
    eng::Vec2 size = content->sizeDelta();
    // The last row has no gap after it: 3 rows of 100 with spacing 10 give 3 * 110 - 10 = 320.
    size.y = count_ > 0 ? Pitch() * float(count_) - param_.spacing : 0;
    content->sizeDelta(size);
    if (resetPos) content->anchoredPosition({content->anchoredPosition().x, 0});
    // Walks a copy, since Recycle erases from shown_.
    for (auto &[index, item] : std::map(shown_))
        if (index >= count_) Recycle(item);
    RefreshAllShownItem();
}

void RecyclingListView::Recycle(eng::Handle<RecyclingListItem> item) {
    if (!item) return;
    // Erases by the item's own index, so that index must not change while the row is in shown_.
    // The callback below runs before the row is switched off and pooled, so NewListViewItem cannot
    // hand it out again from inside the callback.
    shown_.erase(item->ItemIndex());
    if (onItemRecycled) onItemRecycled(eng::Handle<RecyclingListView>(this), item);
    item->owner()->SetActive(false);
    pools_[item->ItemPrefabName()].push_back(item);
}

void RecyclingListView::Show(int index) {
    if (!onGetItemByIndex_) return;
    auto item = onGetItemByIndex_(eng::Handle<RecyclingListView>(this), index);
    // Without an item the index stays out of shown_, so a later UpdateWindow asks for it again.
    if (!item) return;
    item->SetIndex(index);
    auto &rect = *item->GetComponent<eng::RectTransform>();
    // Anchored to the content's top edge and stretched across its width, so only y places the row:
    // index 3 at pitch 110 lies at -330.
    rect.anchorMin({0, 1});
    rect.anchorMax({1, 1});
    rect.pivot({0.5f, 1});
    rect.sizeDelta({0, param_.itemSize});
    rect.anchoredPosition({0, -Pitch() * float(index)});
    shown_[index] = item;
}

void RecyclingListView::UpdateWindow() {
    auto content = Content();
    if (!ready_ || !content || Pitch() <= 0) return;
    float top = content->anchoredPosition().y - param_.cacheExtent;
    float bottom =
        content->anchoredPosition().y + scroll_->rectTransform().rect().height + param_.cacheExtent;
    // The range is half open: at pitch 110, a view 500 high scrolled to 250 with no cache gives
    // floor(250 / 110) = 2 and ceil(750 / 110) = 7, so rows 2 to 6.
    int first = std::max(0, int(std::floor(top / Pitch())));
    int end = std::min(count_, int(std::ceil(bottom / Pitch())));
    for (auto &[index, item] : std::map(shown_)) {
        // A row whose object was destroyed elsewhere is asked for again below.
        if (!item)
            shown_.erase(index);
        else if (index < first || index >= end)
            Recycle(item);
    }
    for (int i = first; i < end; ++i)
        if (!shown_.contains(i)) Show(i);
}

eng::Handle<RecyclingListItem> RecyclingListView::GetShownItemByItemIndex(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? eng::Handle<RecyclingListItem>() : it->second;
}

void RecyclingListView::RefreshAllShownItem() {
    for (auto &[index, item] : std::map(shown_)) RefreshItemByItemIndex(index);
    UpdateWindow();
}

void RecyclingListView::RefreshItemByItemIndex(int index) {
    auto it = shown_.find(index);
    if (it == shown_.end()) return;
    // Parked first, so a script that asks for the same template gets this very object back from
    // the end of the pool.
    Recycle(it->second);
    if (index < count_) Show(index);
}

void RecyclingListView::MovePanelToItemIndex(int index, float offset) {
    auto content = Content();
    if (!content) return;
    float y = Pitch() * float(std::clamp(index, 0, std::max(count_ - 1, 0))) - offset;
    // Row 5 at pitch 110 with offset 20 scrolls to 530; a negative result is held at 0.
    content->anchoredPosition({content->anchoredPosition().x, std::max(y, 0.f)});
    // Leftover scroll speed would carry the content away from the row.
    if (scroll_) scroll_->StopMovement();
    UpdateWindow();
}

}  // namespace RecyclingLists
