#include "ui/widgets/ui_event_listener.h"

#include <cmath>

#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "engine/ui/scroll_rect.h"
#include "ui/widgets/scroll_rect_drag.h"
#include "ui/widgets/scroll_snap.h"

namespace {

/// Pixels a drag may move on each axis and still end in a click.
constexpr float kClickSlop = 10;

template <class Target>
void Deliver(Target *target, eng::PointerEventData &e, int phase) {
    if (!target) return;
    if (phase == 0)
        target->OnBeginDrag(e);
    else if (phase == 1)
        target->OnDrag(e);
    else
        target->OnEndDrag(e);
}

}  // namespace

eng::Handle<UIEventListener> UIEventListener::Get(eng::Handle<eng::Object> object) {
    if (auto listener = object->GetComponent<UIEventListener>()) return listener;
    return object->AddComponent<UIEventListener>();
}

void UIEventListener::SetScrollRect(eng::Handle<eng::ScrollRect> scrollRect) {
    rect_ = scrollRect;
    rectEventListener_ =
        scrollRect ? scrollRect->GetComponent<UIEventListener>() : eng::Handle<UIEventListener>();
}

void UIEventListener::SetScrollRect(eng::Handle<eng::Object> object) {
    if (object) rect_ = object->GetComponent<eng::ScrollRect>();
}

void UIEventListener::SetScrollRect2(eng::Handle<eng::Object> object) {
    if (object) rect2_ = object->GetComponent<eng::ScrollRect>();
}

void UIEventListener::SetScrollRectDrag(eng::Handle<eng::Object> object) {
    if (object) rectDrag_ = object->GetComponent<ScrollRectDrag>();
}

void UIEventListener::SetScrollPageRect(eng::Handle<ScrollSnap> snap) { scrollPageRect_ = snap; }

void UIEventListener::SetScrollPageRect(eng::Handle<eng::Object> object) {
    if (object) scrollPageRect_ = object->GetComponent<ScrollSnap>();
}

void UIEventListener::SetScrollPageRectY(eng::Handle<ScrollSnapY> snap) { scrollPageRectY_ = snap; }

void UIEventListener::SetScrollPageRectY(eng::Handle<eng::Object> object) {
    if (object) scrollPageRectY_ = object->GetComponent<ScrollSnapY>();
}

void UIEventListener::SetDragGameObject(eng::Handle<eng::Object> object) {
    if (!object) return;
    go_ = object;
    rectEventListener_ = object->GetComponent<UIEventListener>();
}

void UIEventListener::ClearScrollRect() {
    rect_ = {};
    rectDrag_ = {};
    rect2_ = {};
    scrollPageRect_ = {};
    scrollPageRectY_ = {};
}

template <class E>
void UIEventListener::Call(const VoidDelegate &plain,
                           const eng::Callback<void(eng::Handle<eng::Object>, const E &)> &with, const E &e) {
    eng::Handle<eng::Object> self(owner());
    if (plain) plain(self);
    if (with) with(self, e);
}

void UIEventListener::OnPointerEnter(eng::PointerEventData &e) { Call(onEnter, onEnterWithData, e); }
void UIEventListener::OnPointerExit(eng::PointerEventData &e) { Call(onExit, onExitWithData, e); }
void UIEventListener::OnPointerDown(eng::PointerEventData &e) { Call(onDown, onDownWithData, e); }
void UIEventListener::OnPointerUp(eng::PointerEventData &e) { Call(onUp, onUpWithData, e); }
void UIEventListener::OnDrop(eng::PointerEventData &e) { Call(onDrop, onDropWithData, e); }
void UIEventListener::OnUpdateSelected(eng::BaseEventData &e) {
    Call(onUpdateSelected, onUpdateSelectedWithData, e);
}
void UIEventListener::OnSelect(eng::BaseEventData &e) { Call(onSelect, onSelectWithData, e); }
void UIEventListener::OnDeselect(eng::BaseEventData &e) { Call(onDeselect, onDeselectWithData, e); }
void UIEventListener::OnMove(eng::AxisEventData &e) { Call(onMove, onMoveWithData, e); }
void UIEventListener::OnSubmit(eng::BaseEventData &e) { Call(onSubmit, onSubmitWithData, e); }
void UIEventListener::OnCancel(eng::BaseEventData &e) { Call(onCancel, onCancelWithData, e); }

bool UIEventListener::ClickAllowed() const {
    return eng::Time::time() - clickLastClickTime_ >= clickInterval;
}

void UIEventListener::OnPointerClick(eng::PointerEventData &e) {
    bool moved = isDragBegin_ && (std::fabs(e.position.x - dragStartPos_.x) > kClickSlop ||
                                  std::fabs(e.position.y - dragStartPos_.y) > kClickSlop);
    isDragBegin_ = false;
    dragStartPos_ = {};
    if (moved) return;
    eng::Handle<eng::Object> self(owner());
    // Both callbacks share one last-click time: with a positive interval only the plain
    // one runs for a click.
    if (onClick && ClickAllowed()) {
        clickLastClickTime_ = eng::Time::time();
        onClick(self);
    }
    if (onClickWithData && ClickAllowed()) {
        clickLastClickTime_ = eng::Time::time();
        onClickWithData(self, e);
    }
}

void UIEventListener::OnInitializePotentialDrag(eng::PointerEventData &e) {
    Call(onInitializePotentialDrag, onInitializePotentialDragWithData, e);
    if (rect_) rect_->OnInitializePotentialDrag(e);
    if (rect2_) rect2_->OnInitializePotentialDrag(e);
}

void UIEventListener::OnScroll(eng::PointerEventData &e) {
    Call(onScroll, onScrollWithData, e);
    if (rect_) rect_->OnScroll(e);
    if (rect2_) rect2_->OnScroll(e);
}

void UIEventListener::MarkDrag(const eng::PointerEventData &e) {
    isDragBegin_ = true;
    dragStartPos_ = {e.position.x, e.position.y, 0};
}

void UIEventListener::ForwardDrag(eng::PointerEventData &e, Phase phase) {
    int p = int(phase);
    auto pass_listener = [&] {
        if (auto *listener = rectEventListener_.Get()) Deliver(listener, e, p);
    };
    if (phase == Phase::Begin && (rect_ || rect2_ || rectDrag_ || scrollPageRect_ || scrollPageRectY_))
        MarkDrag(e);
    if (rect_) {
        Deliver(rect_.Get(), e, p);
        pass_listener();
    }
    // With both a scroll view and a drag object bound, the drag object's listener hears
    // the event twice; scripts rely on that.
    if (go_ && rectEventListener_) pass_listener();
    if (rect2_) Deliver(rect2_.Get(), e, p);
    if (rectDrag_) Deliver(rectDrag_.Get(), e, p);
    // Page views only hear a drag from its second event on.
    if (phase != Phase::Begin) {
        if (scrollPageRect_) Deliver(static_cast<ScrollSnapBase *>(scrollPageRect_.Get()), e, p);
        if (scrollPageRectY_) Deliver(static_cast<ScrollSnapBase *>(scrollPageRectY_.Get()), e, p);
    }
    if (phase == Phase::End) {
        isDragBegin_ = false;
        dragStartPos_ = {};
    }
}

void UIEventListener::OnBeginDrag(eng::PointerEventData &e) {
    Call(onBeginDrag, onBeginDragWithData, e);
    ForwardDrag(e, Phase::Begin);
}

void UIEventListener::OnDrag(eng::PointerEventData &e) {
    Call(onDrag, onDragWithData, e);
    ForwardDrag(e, Phase::Drag);
}

void UIEventListener::OnEndDrag(eng::PointerEventData &e) {
    Call(onEndDrag, onEndDragWithData, e);
    ForwardDrag(e, Phase::End);
}
