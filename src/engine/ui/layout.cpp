/*
 * Computes and applies sizes and positions for trees of rectangles. Setters mark a rectangle, the
 * mark climbs to the outermost connected group, and RebuildQueued later rebuilds each marked root.
 * A rebuild makes four walks: horizontal inputs, horizontal layout, vertical inputs, vertical
 * layout. Inputs are gathered from the children up and layouts are applied from the parent down,
 * so each step finds what it needs ready. Groups collect their children in the horizontal input
 * walk and reuse that list in the other three. A separate registry runs canvas elements through
 * their steps before and after layout.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {

float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vec2 &v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Asks the live, enabled layout elements on one object for a value. The highest priority wins, and
// at equal priority the larger value does. With 100 at priority 0 and 50 at priority 1 the answer
// is 50. The fallback is returned when there is no owner or no element gives a value.
template <class F>
float BestOf(const RectTransform &rect, F get, float fallback) {
    Object *object = rect.owner();
    if (!object) return fallback;
    float best = fallback;
    int best_priority = INT32_MIN;
    for (const auto &component : object->components()) {
        auto *element = dynamic_cast<ILayoutElement *>(component.get());
        if (!element || !component->alive()) continue;
        if (auto *b = dynamic_cast<Behaviour *>(component.get()); b && !b->isActiveAndEnabled()) continue;
        float value = get(*element);
        // A negative value means no opinion. It is skipped before priorities are compared, so it
        // cannot hide a real value of lower priority.
        if (value < 0) continue;
        int priority = element->layoutPriority();
        if (priority > best_priority) {
            best = value;
            best_priority = priority;
        } else if (priority == best_priority && value > best) {
            best = value;
        }
    }
    return best;
}

// A disabled LayoutElement does not count, so its object takes part in the layout again.
bool IgnoresLayout(Object *object) {
    Handle<LayoutElement> e = object->GetComponent<LayoutElement>();
    return e && e->isActiveAndEnabled() && e->ignoreLayout();
}

bool HasActiveGroup(Object *object) {
    for (const auto &component : object->components())
        if (auto *g = dynamic_cast<LayoutGroup *>(component.get());
            g && g->alive() && g->isActiveAndEnabled())
            return true;
    return false;
}

std::vector<Handle<RectTransform>> &Queue() {
    static std::vector<Handle<RectTransform>> queue;
    return queue;
}

template <class T, class F>
void ForEachOn(Object *object, F fn) {
    // The matches are gathered first because fn may add or remove components, which would upset a
    // loop over the live list. Each is tested again before its call, since an earlier call may
    // have destroyed it.
    std::vector<Component *> found;
    for (const auto &component : object->components())
        if (auto *t = dynamic_cast<T *>(component.get()); t && component->alive()) {
            if (auto *b = dynamic_cast<Behaviour *>(component.get()); b && !b->isActiveAndEnabled()) continue;
            found.push_back(component.get());
        }
    for (Component *c : found)
        if (c->alive()) fn(*dynamic_cast<T *>(c));
}

// Skips an inactive object with its whole subtree.
void CalculateInputs(Object *object, int axis) {
    if (!object->activeInHierarchy()) return;
    // Children first: a group's sizes come from its children's.
    std::vector<Object *> children = object->children();
    for (Object *child : children) CalculateInputs(child, axis);
    ForEachOn<ILayoutElement>(object, [axis](ILayoutElement &e) {
        if (axis == 0)
            e.CalculateLayoutInputHorizontal();
        else
            e.CalculateLayoutInputVertical();
    });
}

// Walks from parent to children, since a child's rectangle can depend on the size its parent has
// just been given. An object without a RectTransform ends the walk for its subtree.
void SetLayouts(Object *object, int axis) {
    if (!object->activeInHierarchy() || !object->GetComponent<RectTransform>()) return;
    auto run = [axis](ILayoutController &c) {
        if (axis == 0)
            c.SetLayoutHorizontal();
        else
            c.SetLayoutVertical();
    };
    // Controllers that change their own object go first, so that those placing children in the
    // second loop read the final rectangle.
    ForEachOn<ILayoutController>(object, [&run](ILayoutController &c) {
        if (c.controlsSelf()) run(c);
    });
    ForEachOn<ILayoutController>(object, [&run](ILayoutController &c) {
        if (!c.controlsSelf()) run(c);
    });
    std::vector<Object *> children = object->children();
    for (Object *child : children) SetLayouts(child, axis);
}

}  // namespace

// --- canvas update registry ---

namespace {

// The one state shared by the registry's functions: the elements waiting, and a flag that is true
// while an update runs.
struct LayoutUpdateState {
    std::vector<Handle<Component>> queue;
    bool rebuilding = false;
};

LayoutUpdateState &LayoutUpdate() {
    static LayoutUpdateState state;
    return state;
}

}  // namespace

// Components that are not canvas elements are ignored, and an element already waiting is not added
// twice, so callers may register freely.
void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Component &element) {
    if (!dynamic_cast<ICanvasElement *>(&element)) return;
    auto &queue = LayoutUpdate().queue;
    Handle<Component> handle(&element);
    if (std::find(queue.begin(), queue.end(), handle) == queue.end()) queue.push_back(handle);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(Component &element) {
    std::erase(LayoutUpdate().queue, Handle<Component>(&element));
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return LayoutUpdate().rebuilding; }

// Runs Prelayout on all waiting elements, then the layouts callback, then PostLayout and
// LayoutComplete. Each step finishes for the whole list before the next begins, so PostLayout can
// rely on final rectangles. A nested call returns at once.
void CanvasUpdateRegistry::PerformLayoutUpdate(const std::function<void()> &layouts) {
    LayoutUpdateState &state = LayoutUpdate();
    if (state.rebuilding) return;
    state.rebuilding = true;
    // Registrations made during the steps wait for the next update.
    std::vector<Handle<Component>> elements;
    elements.swap(state.queue);
    auto each = [&elements](const std::function<void(ICanvasElement &)> &step) {
        for (auto &handle : elements)
            if (auto *element = dynamic_cast<ICanvasElement *>(handle.Get())) step(*element);
    };
    try {
        each([](ICanvasElement &e) { e.Rebuild(CanvasUpdate::Prelayout); });
        if (layouts) layouts();
        each([](ICanvasElement &e) { e.Rebuild(CanvasUpdate::PostLayout); });
        each([](ICanvasElement &e) { e.LayoutComplete(); });
    } catch (...) {
        // Without this reset an exception would leave the flag set, and later updates would return
        // without doing anything.
        state.rebuilding = false;
        throw;
    }
    state.rebuilding = false;
}

float LayoutUtility::GetMinSize(const RectTransform &rect, int axis) {
    return BestOf(
        rect, [axis](const ILayoutElement &e) { return axis == 0 ? e.minWidth() : e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform &rect, int axis) {
    float preferred = BestOf(
        rect,
        [axis](const ILayoutElement &e) { return axis == 0 ? e.preferredWidth() : e.preferredHeight(); }, 0);
    // A preferred size is not allowed below the minimum: a minimum of 80 with a preferred size of
    // 50 gives 80.
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform &rect, int axis) {
    return BestOf(
        rect, [axis](const ILayoutElement &e) { return axis == 0 ? e.flexibleWidth() : e.flexibleHeight(); },
        0);
}

// Climbs for as long as the parent has a RectTransform and an active group, because a change in
// size can move everything those groups arrange. If A and B are groups and C lies in B inside A,
// marking C queues A. The queue holds a root once, however often it is marked.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform &rect) {
    Object *root = rect.owner();
    if (!root) return;
    for (Object *up = root->parentObject(); up && up->GetComponent<RectTransform>() && HasActiveGroup(up);
         up = up->parentObject())
        root = up;
    Handle<RectTransform> handle = root->GetComponent<RectTransform>();
    auto &queue = Queue();
    if (std::find(queue.begin(), queue.end(), handle) == queue.end()) queue.push_back(handle);
}

// The horizontal axis is finished before vertical inputs are asked for, because a height may
// depend on the final width, as the row count of a flexible grid does.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform &rect) {
    Object *object = rect.owner();
    if (!object) return;
    CalculateInputs(object, 0);
    SetLayouts(object, 0);
    CalculateInputs(object, 1);
    SetLayouts(object, 1);
}

void LayoutRebuilder::RebuildQueued() {
    // Marks made while rebuilding wait for the next update, so a layout that changes its
    // own size settles instead of looping.
    std::vector<Handle<RectTransform>> queue;
    // The swap leaves the shared queue empty for those later marks and gives the loop a list that
    // no callback can change.
    queue.swap(Queue());
    // Outer roots first.
    auto depth = [](const Handle<RectTransform> &h) {
        int d = 0;
        for (Object *o = h ? h->owner() : nullptr; o; o = o->parentObject()) ++d;
        return d;
    };
    // Depth counts the object and its ancestors. The stable sort keeps the order of marking among
    // equals, and handles that no longer resolve count as 0 and are skipped in the loop below.
    std::stable_sort(queue.begin(), queue.end(), [&depth](auto &a, auto &b) { return depth(a) < depth(b); });
    for (auto &rect : queue)
        if (rect) ForceRebuildLayoutImmediate(*rect);
}

// --- layout element ---

void LayoutElement::Set(float &field, float value) {
    if (field == value) return;
    field = value;
    Dirty();
}

void LayoutElement::ignoreLayout(bool on) {
    if (ignore_ == on) return;
    ignore_ = on;
    Dirty();
}

void LayoutElement::layoutPriority(int v) {
    if (priority_ == v) return;
    priority_ = v;
    Dirty();
}

void LayoutElement::Dirty() {
    if (owner()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// --- groups ---

void LayoutGroup::padding(RectOffset value) {
    padding_ = value;
    SetDirty();
}

void LayoutGroup::childAlignment(TextAnchor value) {
    alignment_ = value;
    SetDirty();
}

// A group without an owner or one that is disabled marks nothing, though its setters have stored
// the new value.
void LayoutGroup::SetDirty() {
    if (owner() && isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Rebuilds the list of children to arrange, leaving out inactive ones and those that ignore
// layout. The later passes walk this list of plain pointers, so it must run first in each rebuild.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    for (Object *child : owner()->children()) {
        if (!child->activeInHierarchy() || IgnoresLayout(child)) continue;
        if (RectTransform *rt = child->GetComponent<RectTransform>().Get()) children_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    SetAxis(total_min_, axis, min);
    SetAxis(total_preferred_, axis, preferred);
    SetAxis(total_flexible_, axis, flexible);
}

// Relies on the anchors being numbered in rows of three, left to right and top to bottom. Value 5
// gives 5 % 3 = 2, so 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = int(alignment_);
    if (axis == 0) return float(a % 3) * 0.5f;
    return float(a / 3) * 0.5f;
}

// requiredSpace leaves out the padding. In a width of 200 with 10 of padding on each side, content
// of 100 leaves a surplus of 80, and centring starts it at 10 + 40 = 50. A negative surplus moves
// the start back by the same rule.
float LayoutGroup::GetStartOffset(int axis, float requiredSpace) const {
    float pad_total = axis == 0 ? float(padding_.horizontal()) : float(padding_.vertical());
    float available = Axis(rectTransform().rect().size(), axis);
    float surplus = available - requiredSpace - pad_total;
    float start = axis == 0 ? float(padding_.left) : float(padding_.top);
    return start + surplus * AlignmentOnAxis(axis);
}

// Pins the child to the parent's left or top edge on this axis and sets its size there, leaving
// the other axis alone. With the anchors together, sizeDelta is the size.
void LayoutGroup::SetChildAlongAxis(RectTransform &child, int axis, float pos, float size) {
    Vec2 amin = child.anchorMin(), amax = child.anchorMax();
    SetAxis(amin, axis, axis == 0 ? 0.f : 1.f);
    SetAxis(amax, axis, axis == 0 ? 0.f : 1.f);
    child.anchorMin(amin);
    child.anchorMax(amax);
    Vec2 delta = child.sizeDelta();
    SetAxis(delta, axis, size);
    // The size must be stored before the position, because the other overload reads it back from
    // the child's rectangle.
    child.sizeDelta(delta);
    SetChildAlongAxis(child, axis, pos);
}

void LayoutGroup::SetChildAlongAxis(RectTransform &child, int axis, float pos) {
    Vec2 amin = child.anchorMin(), amax = child.anchorMax();
    SetAxis(amin, axis, axis == 0 ? 0.f : 1.f);
    SetAxis(amax, axis, axis == 0 ? 0.f : 1.f);
    child.anchorMin(amin);
    child.anchorMax(amax);
    float size = Axis(child.rect().size(), axis);
    Vec2 p = child.anchoredPosition();
    Vec2 pivot = child.pivot();
    // pos is the distance from the left or top edge to the child's near edge, while
    // anchoredPosition places the pivot. For pos 10, size 40 and a centred pivot, x is 30. On the
    // vertical axis y points up, so the result is -30.
    if (axis == 0)
        p.x = pos + size * pivot.x;
    else
        p.y = -pos - size * (1 - pivot.y);
    child.anchoredPosition(p);
}

void HorizontalOrVerticalLayoutGroup::spacing(float value) {
    spacing_ = value;
    SetDirty();
}

// An uncontrolled child keeps its own size, which serves as both minimum and preferred size with
// no flexibility. Forced expansion raises the flexibility to at least 1, so the child claims a
// share of spare room even when its size is not controlled.
void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform &child, int axis, bool control, bool expand,
                                                 float &min, float &preferred, float &flexible) const {
    if (!control) {
        min = Axis(child.sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

// Sums the children along the group's direction and takes the largest across it. Preferred sizes
// 50 and 70 with spacing 10 and a total padding of 20 give 150 along and 90 across. An empty group
// asks for its padding alone.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float pad = axis == 0 ? float(padding().horizontal()) : float(padding().vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float total_min = pad, total_pref = pad, total_flex = 0;
    // True when the axis worked on is the one the children are lined up on: vertical for a column,
    // horizontal for a row.
    bool along = isVertical == (axis == 1);
    const auto &children = rectChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        float min, pref, flex;
        ChildSizes(*children[i], axis, control, expand, min, pref, flex);
        if (along) {
            float gap = i > 0 ? spacing_ : 0;
            total_min += min + gap;
            total_pref += pref + gap;
            total_flex += flex;
        } else {
            total_min = std::max(min + pad, total_min);
            total_pref = std::max(pref + pad, total_pref);
            total_flex = std::max(flex, total_flex);
        }
    }
    total_pref = std::max(total_min, total_pref);
    SetLayoutInputForAxis(total_min, total_pref, total_flex, axis);
}

// Places the children on one axis. Across the group's direction each child is fitted by itself;
// along it the children share the room and follow one another.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = Axis(rectTransform().rect().size(), axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    float pad_start = axis == 0 ? float(padding().left) : float(padding().top);
    float pad_total = axis == 0 ? float(padding().horizontal()) : float(padding().vertical());
    const auto &children = rectChildren();
    bool along = isVertical == (axis == 1);
    if (!along) {
        float inner = size - pad_total;
        for (RectTransform *child : children) {
            float min, pref, flex;
            ChildSizes(*child, axis, control, expand, min, pref, flex);
            // With inner 180, minimum 50 and preferred size 100, a rigid child gets 100 and a
            // flexible one the full 180.
            float required = std::clamp(inner, min, flex > 0 ? size : pref);
            float start = GetStartOffset(axis, required);
            if (control)
                SetChildAlongAxis(*child, axis, start, required);
            else
                SetChildAlongAxis(*child, axis,
                                  start + (required - Axis(child->sizeDelta(), axis)) * alignment);
        }
        return;
    }
    float pos = pad_start;
    float total_min = axis == 0 ? minWidth() : minHeight();
    float total_pref = axis == 0 ? preferredWidth() : preferredHeight();
    float total_flex = axis == 0 ? flexibleWidth() : flexibleHeight();
    float item_flex = 0;
    float min_to_pref = 0;
    // With no flexible child to take up the spare room, the whole row or column is shifted by the
    // alignment. The preferred total includes padding, which GetStartOffset subtracts itself, so
    // it is removed here.
    if (total_flex == 0 && total_pref < size) pos = GetStartOffset(axis, total_pref - pad_total);
    // How far the sizes can grow from minimum to preferred: a size of 150 between totals of 100
    // and 200 gives 0.5. The test avoids dividing by zero when the totals are equal. Below the
    // minimum the clamp gives 0, so children keep their minimum and may overflow.
    if (total_min != total_pref)
        min_to_pref = std::clamp((size - total_min) / (total_pref - total_min), 0.f, 1.f);
    // Room beyond the preferred total, for each unit of flexibility: 300 with a preferred total of
    // 200 and a flexible total of 2 gives 50.
    if (size > total_pref && total_flex > 0) item_flex = (size - total_pref) / total_flex;
    for (RectTransform *child : children) {
        float min, pref, flex;
        ChildSizes(*child, axis, control, expand, min, pref, flex);
        // At min_to_pref 0.5, a child with minimum 40 and preferred size 80 gets 60. The flexible
        // part is added only once the preferred sizes fit, since item_flex stays 0 until then.
        float child_size = min + (pref - min) * min_to_pref + flex * item_flex;
        if (control)
            SetChildAlongAxis(*child, axis, pos, child_size);
        else
            SetChildAlongAxis(*child, axis, pos + (child_size - Axis(child->sizeDelta(), axis)) * alignment);
        pos += child_size + spacing_;
    }
}

// The base call must come first, because it fills the child list that CalcAlongAxis walks.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
// Uses the list from the horizontal pass, so it must not run before it.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
// Differs from the horizontal group only in the direction flag, so here widths are compared and
// heights added up.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }

// --- grid ---

void GridLayoutGroup::cellSize(Vec2 value) {
    cell_ = value;
    SetDirty();
}

void GridLayoutGroup::spacing(Vec2 value) {
    spacing_ = value;
    SetDirty();
}

// Reports the width for the fewest and the preferred number of columns. The flexible value of -1
// is negative and so counts as no opinion when sizes are looked up.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = int(rectChildren().size());
    int min_columns = 1, preferred_columns = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        min_columns = preferred_columns = std::max(1, constraintCount);
    } else if (constraint == GridConstraint::FixedRowCount) {
        // Division rounded up: 10 children in 3 rows need (10 + 2) / 3 = 4 columns.
        min_columns = preferred_columns =
            (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    } else {
        // Aims at a roughly square grid: 10 children give ceil(3.16) = 4 columns. The minimum
        // stays at one column.
        preferred_columns = std::max(1, int(std::ceil(std::sqrt(float(count)))));
    }
    float pad = float(padding().horizontal());
    // Each column counts a cell and a gap, and the last gap is taken off again. Four columns of
    // 100 with spacing 10 and padding 20 give 20 + 440 - 10 = 450.
    SetLayoutInputForAxis(pad + (cell_.x + spacing_.x) * float(min_columns) - spacing_.x,
                          pad + (cell_.x + spacing_.x) * float(preferred_columns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = int(rectChildren().size());
    int rows;
    if (constraint == GridConstraint::FixedColumnCount) {
        rows = (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
    } else {
        // By now the horizontal layout pass has set the width, so the number of columns that fit
        // is settled.
        float width = rectTransform().rect().width;
        int columns =
            std::max(1, int(std::floor((width - float(padding().horizontal()) + spacing_.x + 0.001f) /
                                       (cell_.x + spacing_.x))));
        rows = (count + columns - 1) / columns;
    }
    float height = float(padding().vertical()) + (cell_.y + spacing_.y) * float(rows) - spacing_.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto &children = rectChildren();
    if (axis == 0) {
        // Sizes first, positions in the vertical pass when both axes are known.
        for (RectTransform *child : children) {
            // Position 0 is a placeholder on both axes, replaced when the vertical pass places the
            // cells.
            SetChildAlongAxis(*child, 0, 0, cell_.x);
            SetChildAlongAxis(*child, 1, 0, cell_.y);
        }
        return;
    }
    Rect r = rectTransform().rect();
    int count = int(children.size());
    int columns, rows;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = (count + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (count + rows - 1) / rows;
    } else {
        columns = std::max(1, int(std::floor((r.width - float(padding().horizontal()) + spacing_.x + 0.001f) /
                                             (cell_.x + spacing_.x))));
        rows = std::max(1, int(std::floor((r.height - float(padding().vertical()) + spacing_.y + 0.001f) /
                                          (cell_.y + spacing_.y))));
        // The start axis is filled as far as it fits and the other grows to hold all children.
        // With 7 children and 3 columns fitting, a horizontal start gives 3 rows.
        if (startAxis == GridAxis::Horizontal)
            rows = (count + columns - 1) / columns;
        else
            columns = (count + rows - 1) / rows;
    }
    // With no children the rounded-up divisions above can give 0, which would then be a divisor
    // below.
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    // The corner's number is split into two flags: an odd value starts at the right, and 2 or more
    // starts at the bottom. A value of 3 does both.
    int corner_x = int(startCorner) % 2;
    int corner_y = int(startCorner) / 2;
    // Counts the cells in use, not those that would fit, so a part-filled grid is aligned by its
    // contents. Two children with room for 5 columns take a width of two cells.
    int cells_x = startAxis == GridAxis::Horizontal ? std::min(columns, count) : (count + rows - 1) / rows;
    int cells_y = startAxis == GridAxis::Horizontal ? (count + columns - 1) / columns : std::min(rows, count);
    float need_x = float(cells_x) * cell_.x + float(std::max(0, cells_x - 1)) * spacing_.x;
    float need_y = float(cells_y) * cell_.y + float(std::max(0, cells_y - 1)) * spacing_.y;
    float start_x = GetStartOffset(0, need_x);
    float start_y = GetStartOffset(1, need_y);
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis == GridAxis::Horizontal) {
            // With 3 columns, child 4 lands at column 1, row 1. A vertical start fills downwards
            // first and swaps the roles of quotient and remainder.
            x = i % columns;
            y = i / columns;
        } else {
            x = i / rows;
            y = i % rows;
        }
        // Mirrored within the used cells, so with 3 of them the first child goes to index 2.
        if (corner_x == 1) x = cells_x - 1 - x;
        if (corner_y == 1) y = cells_y - 1 - y;
        SetChildAlongAxis(*children[std::size_t(i)], 0, start_x + (cell_.x + spacing_.x) * float(x), cell_.x);
        SetChildAlongAxis(*children[std::size_t(i)], 1, start_y + (cell_.y + spacing_.y) * float(y), cell_.y);
    }
}

// --- size fitter ---

void ContentSizeFitter::horizontalFit(FitMode mode) {
    h_ = mode;
    Dirty();
}

void ContentSizeFitter::verticalFit(FitMode mode) {
    v_ = mode;
    Dirty();
}

void ContentSizeFitter::Dirty() {
    if (owner() && isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Sizes the object from the layout elements on itself. Their inputs for this axis must be
// calculated beforehand, as ForceRebuildLayoutImmediate does. An unconstrained axis keeps its
// size.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? h_ : v_;
    if (mode == FitMode::Unconstrained) return;
    RectTransform &rect = rectTransform();
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                          : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace eng
