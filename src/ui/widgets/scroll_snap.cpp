/*
 * Steers a scroll view's content so that it comes to rest on a whole cell, with one code path
 * serving both axes through axis_. A finished drag goes through DragPasses to SnapToIndex, or
 * straight to StartGlide to return to its cell; LateUpdate then moves the content and raises
 * onLerpComplete on arrival. cellIndex_ is the place among the current children and is corrected
 * when children are moved, while actualIndex_ counts the steps taken and is not. Setup has to run
 * first, as it finds the content and the cell size that the other methods use.
 */
#include "ui/widgets/scroll_snap.h"

#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace {

constexpr float kArrived = 0.001f;

float &AxisRef(eng::Vec2 &v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(eng::Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

std::vector<eng::Object *> ScrollSnapBase::Elements() const {
    // Sibling order gives the cell numbers; inactive children and those without a LayoutElement
    // take no number.
    std::vector<eng::Object *> out;
    if (!content) return out;
    for (eng::Object *child : content->owner()->children())
        if (child->activeSelf() && child->GetComponent<eng::LayoutElement>()) out.push_back(child);
    return out;
}

int ScrollSnapBase::LayoutElementCount() const { return int(Elements().size()); }

int ScrollSnapBase::CurrentIndex() const {
    int count = LayoutElementCount();
    if (count == 0) return actualIndex_;
    // The second modulo handles paging back past the start: with 5 elements, -1 stays -1 after the
    // first and becomes 4.
    return ((actualIndex_ % count) + count) % count;
}

// Cells are taken to lie edge to edge; spacing in the grid is not counted.
float ScrollSnapBase::CellPitch() const { return Along(cellSize, axis_); }

float ScrollSnapBase::CellPosition(int index) const {
    // The row moves left to show later cells, the column moves up.
    return axis_ == 0 ? -cellSize.x * float(index) : cellSize.y * float(index);
}

void ScrollSnapBase::SeatContent(int index) {
    if (!content) return;
    eng::Vec2 position = content->anchoredPosition();
    AxisRef(position, axis_) = CellPosition(index);
    content->anchoredPosition(position);
}

void ScrollSnapBase::ShiftContent(int cells) {
    if (!content) return;
    eng::Vec2 position = content->anchoredPosition();
    // A relative move keeps the offset the content has from its cell, which SeatContent would
    // drop.
    AxisRef(position, axis_) += (axis_ == 0 ? -cellSize.x : cellSize.y) * float(cells);
    content->anchoredPosition(position);
}

void ScrollSnapBase::ResizeContent(int count) {
    if (!content) return;
    eng::Vec2 size = content->rect().size();
    AxisRef(size, axis_) = CellPitch() * float(count);
    content->SetSizeWithCurrentAnchors(axis_, Along(size, axis_));
}

// The highest index that still fills the view: 5 elements with 3 cells in view give 2. Fewer
// elements than fit give a negative value, and then no index passes the range checks.
int ScrollSnapBase::CalculateMaxIndex() const {
    float pitch = CellPitch();
    int in_view = 0;
    if (pitch > 0) in_view = int(std::floor(Along(rectTransform().rect().size(), axis_) / pitch));
    return LayoutElementCount() - in_view;
}

void ScrollSnapBase::Setup() {
    actualIndex_ = cellIndex_ = startingIndex;
    // Both events are replaced, so listeners added before this call are gone and have to be added
    // after it.
    onLerpComplete = OnLerpCompleteEvent();
    onRelease = OnReleaseEvent();
    scrollRect = GetComponent<eng::ScrollRect>();
    canvasGroup = GetComponent<eng::CanvasGroup>();
    content = scrollRect ? scrollRect->content : eng::Handle<eng::RectTransform>();
    if (content)
        if (auto grid = content->GetComponent<eng::GridLayoutGroup>()) cellSize = grid->cellSize();
    SeatContent(cellIndex_);
    int count = LayoutElementCount();
    ResizeContent(count);
    if (startingIndex < count) MoveToIndex(startingIndex);
}

void ScrollSnapBase::UpdateIndex(int index) {
    // The same step goes to both counters, which may differ by now because a wrap changes
    // cellIndex_ alone.
    actualIndex_ += index - cellIndex_;
    cellIndex_ = index;
}

// Jumps without a glide. An index out of range leaves the current cell, but the event is still
// raised and the content seated again.
void ScrollSnapBase::MoveToIndex(int index) {
    if (index >= 0 && index <= CalculateMaxIndex()) UpdateIndex(index);
    onRelease.Invoke(cellIndex_);
    SeatContent(cellIndex_);
}

void ScrollSnap::SnapToNextInMax(int max) {
    if (cellIndex() + 1 < max) SnapToIndex(cellIndex() + 1);
}

void ScrollSnapY::SetIndex(int index) {
    if (index >= 0 && index <= CalculateMaxIndex()) UpdateIndex(index);
}

// With wrapAround the index is taken unchecked, as WrapElementsAround renumbers the cell after the
// glide. Otherwise a target past either end keeps the current cell, so a forward drag on the last
// page glides back to it.
void ScrollSnapBase::SnapToIndex(int index) {
    auto wrap = eng::Event<>::Listener::Method(this, &ScrollSnapBase::WrapElementsAround);
    if (CalculateMaxIndex() >= 1 && wrapAround) {
        UpdateIndex(index);
        // One wrap per glide, however often a target is chosen before it ends.
        onLerpComplete.RemoveListener(wrap);
        onLerpComplete.AddListener(wrap);
    } else if (index >= 0 && index <= CalculateMaxIndex()) {
        UpdateIndex(index);
    }
    onRelease.Invoke(cellIndex_);
    StartGlide();
}

void ScrollSnapBase::StartGlide() {
    if (!content) return;
    // The glide starts where the content is now, so choosing a new target in mid-glide causes no
    // jump.
    releasedPosition = content->anchoredPosition();
    targetPosition = releasedPosition;
    AxisRef(targetPosition, axis_) = CellPosition(cellIndex_);
    lerpStartedAt = eng::Time::UnixMilliseconds();
    // The view ignores touches until the glide ends.
    if (canvasGroup) canvasGroup->blocksRaycasts(false);
    isLerping_ = true;
}

// The position follows from elapsed clock time, not from a frame count: 50 ms into a 200 ms glide
// from 0 to -100, t is 0.25 and the content is at -25. A duration of 0 or less arrives at once.
void ScrollSnapBase::LateUpdate() {
    if (!isLerping_ || !content) return;
    float t = 1;
    if (lerpTimeMilliSeconds > 0)
        t = float(double(eng::Time::UnixMilliseconds() - lerpStartedAt) / lerpTimeMilliSeconds);
    t = std::clamp(t, 0.f, 1.f);
    float from = Along(releasedPosition, axis_), to = Along(targetPosition, axis_);
    eng::Vec2 position = content->anchoredPosition();
    AxisRef(position, axis_) = from + (to - from) * t;
    content->anchoredPosition(position);
    if (std::fabs(Along(position, axis_) - to) >= kArrived) return;
    // The glide's state is cleared before the event, so a glide that a listener starts keeps
    // running.
    isLerping_ = false;
    if (canvasGroup) canvasGroup->blocksRaycasts(true);
    onLerpComplete.Invoke();
    onLerpComplete.RemoveListener(eng::Event<>::Listener::Method(this, &ScrollSnapBase::WrapElementsAround));
}

// Makes room beyond an end page without a visible change. With 5 pages and one in view, arriving
// at 4 moves the first page to the end; the shown page is now number 3, and the content is seated
// there.
void ScrollSnapBase::WrapElementsAround() {
    auto elements = Elements();
    if (elements.empty()) return;
    if (cellIndex_ <= 0) {
        elements.back()->transform()->SetAsFirstSibling();
        cellIndex_ += 1;
    } else if (cellIndex_ >= CalculateMaxIndex()) {
        elements.front()->transform()->SetAsLastSibling();
        cellIndex_ -= 1;
    }
    // The moved page is laid out at its new place.
    eng::LayoutRebuilder::MarkLayoutForRebuild(*content);
    SeatContent(cellIndex_);
}

void ScrollSnapBase::OnBeginDrag(eng::PointerEventData &) {}

void ScrollSnapBase::OnDrag(eng::PointerEventData &eventData) {
    float frame_ms = eng::Time::deltaTime() * 1000;
    // A frame of zero length makes this infinite or NaN, which the finite test discards.
    float speed = std::fabs(Along(eventData.delta, axis_)) / frame_ms;
    if (std::isfinite(speed) && speed > triggerAcceleration) indexChangeTriggered = true;
}

// Reading the speed flag spends it, so one fast drag counts once. Without it the distance decides:
// with cells 200 wide, a row moved by 12 is 6 per cent away and passes a threshold of 5.
bool ScrollSnapBase::DragPasses(const eng::PointerEventData &) {
    if (indexChangeTriggered) {
        indexChangeTriggered = false;
        return true;
    }
    if (!content || CellPitch() == 0) return false;
    float cells = (Along(content->anchoredPosition(), axis_) - CellPosition(cellIndex_)) / CellPitch();
    // The row's threshold is in per cent of a cell, the column's in whole cells.
    return axis_ == 0 ? std::fabs(cells) * 100 > triggerPercent : std::fabs(cells) > triggerPercent;
}

void ScrollSnapBase::OnEndDrag(eng::PointerEventData &eventData) {
    if (DragPasses(eventData)) {
        bool forward = axis_ == 0 ? eventData.position.x < eventData.pressPosition.x
                                  : eventData.position.y > eventData.pressPosition.y;
        SnapToIndex(cellIndex_ + (forward ? 1 : -1));
    } else {
        StartGlide();
    }
}

void ScrollSnapBase::PushLayoutElement(eng::Handle<eng::LayoutElement> element) {
    if (!element || !content) return;
    element->owner()->transform()->SetParent(content->owner()->transform(), false);
    ResizeContent(LayoutElementCount());
}

void ScrollSnapBase::PopLayoutElement() {
    auto elements = Elements();
    if (elements.empty()) return;
    eng::Object::Destroy(eng::Handle<eng::Object>(elements.back()));
    // The destroyed element still counts until the frame ends.
    ResizeContent(LayoutElementCount() - 1);
    // The count still includes the destroyed element, so this compares with the old last page,
    // which is gone: with 3 in view, 5 elements end at 2 and 4 elements at 1.
    if (cellIndex_ == CalculateMaxIndex()) cellIndex_ -= 1;
}

void ScrollSnapBase::UnshiftLayoutElement(eng::Handle<eng::LayoutElement> element) {
    if (!element || !content) return;
    // The shown cell gets a new number but nothing was paged, so actualIndex_ stays.
    cellIndex_ += 1;
    auto *transform = element->owner()->transform().Get();
    transform->SetParent(content->owner()->transform(), false);
    transform->SetAsFirstSibling();
    eng::LayoutRebuilder::MarkLayoutForRebuild(*content);
    ResizeContent(LayoutElementCount());
    // The cells that were shown stay in view.
    ShiftContent(1);
}

void ScrollSnapBase::ShiftLayoutElement() {
    auto elements = Elements();
    if (elements.empty()) return;
    eng::Object::Destroy(eng::Handle<eng::Object>(elements.front()));
    ResizeContent(LayoutElementCount() - 1);
    cellIndex_ -= 1;
    ShiftContent(-1);
}
