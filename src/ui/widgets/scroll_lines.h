#pragma once
/// What the two recycling lists share: their scroll direction and the first line that a
/// scrolled content shows.

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

/// The direction a recycling list scrolls in.
enum class REFLECTED Arrangement { Horizontal, Vertical };

namespace eng {
class Object;
class RectTransform;
}  // namespace eng

namespace scrolllines {

/// A new item from the template, under the content with the template's local pose and the
/// content's layer; none (logged) without a template.
eng::Handle<eng::Object> NewItemObject(eng::Handle<eng::Object> itemPrefab,
                                       eng::Handle<eng::RectTransform> content, const char *className);

/// Lines are pitch apart; a horizontal content moves to negative x as it scrolls. Above
/// the start, or with a pitch of 0, the first line is 0.
inline int FirstVisibleLine(Arrangement movement, eng::Vec2 anchored, int cellWidth, int cellHeight,
                            int padding) {
    float line = movement == Arrangement::Vertical ? std::floor(anchored.y / float(cellHeight + padding))
                                                   : std::floor(anchored.x / -float(cellWidth + padding));
    if (!std::isfinite(line) || line < 0) return 0;
    if (line > 2.0e9f) return 2000000000;
    return int(line);
}

/// The list's items and its parked ones, the same for both lists' item kinds.
template <class Item>
bool HasIndex(const std::vector<eng::Handle<Item>> &items, int index) {
    return std::any_of(items.begin(), items.end(),
                       [index](const auto &item) { return item && item->Index() == index; });
}

/// Takes the item of an index out of the list; none when no item has it.
template <class Item>
eng::Handle<Item> TakeIndex(std::vector<eng::Handle<Item>> &items, int index) {
    for (auto it = items.begin(); it != items.end(); ++it)
        if (*it && (*it)->Index() == index) {
            auto item = *it;
            items.erase(it);
            return item;
        }
    return {};
}

/// Moves every item from an index on by the step.
template <class Item>
void ShiftIndexes(const std::vector<eng::Handle<Item>> &items, int from, int step) {
    for (auto &item : std::vector(items))
        if (item && item->Index() >= from) item->Index(item->Index() + step);
}

/// Parks the items outside [first, end), going from the last to the first; a parked item
/// stays where it is until it is reused.
template <class Item>
void ParkOutside(std::vector<eng::Handle<Item>> &items, std::deque<eng::Handle<Item>> &parked, long first,
                 long end) {
    for (int k = int(items.size()) - 1; k >= 0; --k) {
        auto item = items[std::size_t(k)];
        if (item && item->Index() >= first && item->Index() < end) continue;
        items.erase(items.begin() + k);
        if (item) parked.push_back(item);
    }
}

/// The first parked item whose object still exists; none when there is none.
template <class Item>
eng::Handle<Item> TakeParked(std::deque<eng::Handle<Item>> &parked) {
    while (!parked.empty()) {
        auto item = parked.front();
        parked.pop_front();
        if (item) return item;
    }
    return {};
}

}  // namespace scrolllines
