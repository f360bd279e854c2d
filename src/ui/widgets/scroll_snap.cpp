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
    std::vector<eng::Object *> out;
    if (!content_) return out;
    for (eng::Object *child : content_->owner()->children())
        if (child->activeSelf() && child->GetComponent<eng::LayoutElement>()) out.push_back(child);
    return out;
}

int ScrollSnapBase::LayoutElementCount() const { return int(Elements().size()); }

int ScrollSnapBase::CurrentIndex() const {
    int count = LayoutElementCount();
    if (count == 0) return actualIndex_;
    return ((actualIndex_ % count) + count) % count;
}

float ScrollSnapBase::CellPitch() const { return Along(cellSize_, axis_); }

float ScrollSnapBase::CellPosition(int index) const {
    // The row moves left to show later cells, the column moves up.
    return axis_ == 0 ? -cellSize_.x * float(index) : cellSize_.y * float(index);
}

void ScrollSnapBase::SeatContent(int index) {
    if (!content_) return;
    eng::Vec2 position = content_->anchoredPosition();
    AxisRef(position, axis_) = CellPosition(index);
    content_->anchoredPosition(position);
}

void ScrollSnapBase::ShiftContent(int cells) {
    if (!content_) return;
    eng::Vec2 position = content_->anchoredPosition();
    AxisRef(position, axis_) += (axis_ == 0 ? -cellSize_.x : cellSize_.y) * float(cells);
    content_->anchoredPosition(position);
}

void ScrollSnapBase::ResizeContent(int count) {
    if (!content_) return;
    eng::Vec2 size = content_->rect().size();
    AxisRef(size, axis_) = CellPitch() * float(count);
    content_->SetSizeWithCurrentAnchors(axis_, Along(size, axis_));
}

int ScrollSnapBase::CalculateMaxIndex() const {
    float pitch = CellPitch();
    int in_view = 0;
    if (pitch > 0) in_view = int(std::floor(Along(rectTransform().rect().size(), axis_) / pitch));
    return LayoutElementCount() - in_view;
}

void ScrollSnapBase::Setup() {
    actualIndex_ = cellIndex_ = startingIndex;
    onLerpComplete = eng::Event<>();
    onRelease = eng::Event<int>();
    scrollRect_ = GetComponent<eng::ScrollRect>();
    canvasGroup_ = GetComponent<eng::CanvasGroup>();
    content_ = scrollRect_ ? scrollRect_->content : eng::Handle<eng::RectTransform>();
    if (content_)
        if (auto grid = content_->GetComponent<eng::GridLayoutGroup>()) cellSize_ = grid->cellSize();
    SeatContent(cellIndex_);
    int count = LayoutElementCount();
    ResizeContent(count);
    if (startingIndex < count) MoveToIndex(startingIndex);
}

void ScrollSnapBase::UpdateIndex(int index) {
    actualIndex_ += index - cellIndex_;
    cellIndex_ = index;
}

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
    if (!content_) return;
    releasedPosition_ = content_->anchoredPosition();
    targetPosition_ = releasedPosition_;
    AxisRef(targetPosition_, axis_) = CellPosition(cellIndex_);
    lerpStartedAt_ = eng::Time::UnixMilliseconds();
    // The view ignores touches until the glide ends.
    if (canvasGroup_) canvasGroup_->blocksRaycasts(false);
    isLerping_ = true;
}

void ScrollSnapBase::LateUpdate() {
    if (!isLerping_ || !content_) return;
    float t = 1;
    if (lerpTimeMilliSeconds > 0)
        t = float(double(eng::Time::UnixMilliseconds() - lerpStartedAt_) / lerpTimeMilliSeconds);
    t = std::clamp(t, 0.f, 1.f);
    float from = Along(releasedPosition_, axis_), to = Along(targetPosition_, axis_);
    eng::Vec2 position = content_->anchoredPosition();
    AxisRef(position, axis_) = from + (to - from) * t;
    content_->anchoredPosition(position);
    if (std::fabs(Along(position, axis_) - to) >= kArrived) return;
    isLerping_ = false;
    if (canvasGroup_) canvasGroup_->blocksRaycasts(true);
    onLerpComplete.Invoke();
    onLerpComplete.RemoveListener(eng::Event<>::Listener::Method(this, &ScrollSnapBase::WrapElementsAround));
}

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
    eng::LayoutRebuilder::MarkLayoutForRebuild(*content_);
    SeatContent(cellIndex_);
}

void ScrollSnapBase::OnBeginDrag(eng::PointerEventData &) {}

void ScrollSnapBase::OnDrag(eng::PointerEventData &eventData) {
    float frame_ms = eng::Time::deltaTime() * 1000;
    float speed = std::fabs(Along(eventData.delta, axis_)) / frame_ms;
    if (std::isfinite(speed) && speed > triggerAcceleration) indexChangeTriggered_ = true;
}

bool ScrollSnapBase::DragPasses(const eng::PointerEventData &) {
    if (indexChangeTriggered_) {
        indexChangeTriggered_ = false;
        return true;
    }
    if (!content_ || CellPitch() == 0) return false;
    float cells = (Along(content_->anchoredPosition(), axis_) - CellPosition(cellIndex_)) / CellPitch();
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
    if (!element || !content_) return;
    element->owner()->transform()->SetParent(content_->owner()->transform(), false);
    ResizeContent(LayoutElementCount());
}

void ScrollSnapBase::PopLayoutElement() {
    auto elements = Elements();
    if (elements.empty()) return;
    eng::Object::Destroy(eng::Handle<eng::Object>(elements.back()));
    // The destroyed element still counts until the frame ends.
    ResizeContent(LayoutElementCount() - 1);
    if (cellIndex_ == CalculateMaxIndex()) cellIndex_ -= 1;
}

void ScrollSnapBase::UnshiftLayoutElement(eng::Handle<eng::LayoutElement> element) {
    if (!element || !content_) return;
    cellIndex_ += 1;
    auto *transform = element->owner()->transform().Get();
    transform->SetParent(content_->owner()->transform(), false);
    transform->SetAsFirstSibling();
    eng::LayoutRebuilder::MarkLayoutForRebuild(*content_);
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
