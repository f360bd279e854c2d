/*
 * Passes the pointer, selection and drag events of a UI object to script callbacks, then hands
 * drags and scrolls on to the scroll views, page views and other listener bound to it, so that a
 * widget inside a list can be dragged and the list still moves. The setters bind these targets.
 * ForwardDrag keeps the drag's start from the begin phase to the end phase, and OnPointerClick
 * reads it in between to tell a click from a drag.
 */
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

// phase is Phase as a number: 0 begins, 1 drags and anything else ends the drag, so the order of
// Phase has to fit.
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

// The object must be set. A listener is added only where there is none, so repeated calls share
// one and its callbacks.
eng::Handle<UIEventListener> UIEventListener::Get(eng::Handle<eng::Object> object) {
    if (auto listener = object->GetComponent<UIEventListener>()) return listener;
    return object->AddComponent<UIEventListener>();
}

// Also rebinds the listener that hears drags along with the view; an empty handle clears both. The
// overload taking an object leaves that listener alone and ignores an empty object.
void UIEventListener::SetScrollRect(eng::Handle<eng::ScrollRect> scrollRect) {
    rect = scrollRect;
    rectEventListener =
        scrollRect ? scrollRect->GetComponent<UIEventListener>() : eng::Handle<UIEventListener>();
}

void UIEventListener::SetScrollRect(eng::Handle<eng::Object> object) {
    if (object) rect = object->GetComponent<eng::ScrollRect>();
}

void UIEventListener::SetScrollRect2(eng::Handle<eng::Object> object) {
    if (object) rect2 = object->GetComponent<eng::ScrollRect>();
}

void UIEventListener::SetScrollRectDrag(eng::Handle<eng::Object> object) {
    if (object) rectDrag = object->GetComponent<ScrollRectDrag>();
}

void UIEventListener::SetScrollPageRect(eng::Handle<ScrollSnap> snap) { scrollPageRect = snap; }

void UIEventListener::SetScrollPageRect(eng::Handle<eng::Object> object) {
    if (object) scrollPageRect = object->GetComponent<ScrollSnap>();
}

void UIEventListener::SetScrollPageRectY(eng::Handle<ScrollSnapY> snap) { scrollPageRectY = snap; }

void UIEventListener::SetScrollPageRectY(eng::Handle<eng::Object> object) {
    if (object) scrollPageRectY = object->GetComponent<ScrollSnapY>();
}

void UIEventListener::SetDragGameObject(eng::Handle<eng::Object> object) {
    if (!object) return;
    go = object;
    // The same field that SetScrollRect fills from a scroll view, so the later call decides which
    // listener is used.
    rectEventListener = object->GetComponent<UIEventListener>();
}

void UIEventListener::ClearScrollRect() {
    rect = {};
    rectDrag = {};
    rect2 = {};
    scrollPageRect = {};
    scrollPageRectY = {};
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

// With an interval of 0.5 and a click at 10.0, one at 10.4 is dropped and one at 10.5 passes.
bool UIEventListener::ClickAllowed() const { return eng::Time::time() - clickLastClickTime >= clickInterval; }

void UIEventListener::OnPointerClick(eng::PointerEventData &e) {
    // Needs the drag mark, which OnEndDrag clears, so it works only when the click arrives before
    // the drag's end. The distance counts from where the drag began: from (100, 100), a release at
    // (108, 109) is a click and one at (111, 100) is not.
    bool moved = isDragBegin && (std::fabs(e.position.x - dragStartPos.x) > kClickSlop ||
                                 std::fabs(e.position.y - dragStartPos.y) > kClickSlop);
    isDragBegin = false;
    dragStartPos = {};
    if (moved) return;
    eng::Handle<eng::Object> self(owner());
    // Both callbacks share one last-click time: with a positive interval only the plain
    // one runs for a click.
    if (onClick && ClickAllowed()) {
        clickLastClickTime = eng::Time::time();
        onClick(self);
    }
    if (onClickWithData && ClickAllowed()) {
        clickLastClickTime = eng::Time::time();
        onClickWithData(self, e);
    }
}

void UIEventListener::OnInitializePotentialDrag(eng::PointerEventData &e) {
    Call(onInitializePotentialDrag, onInitializePotentialDragWithData, e);
    // Only the two scroll views get this event and OnScroll; the other targets hear drags alone.
    if (rect) rect->OnInitializePotentialDrag(e);
    if (rect2) rect2->OnInitializePotentialDrag(e);
}

void UIEventListener::OnScroll(eng::PointerEventData &e) {
    Call(onScroll, onScrollWithData, e);
    if (rect) rect->OnScroll(e);
    if (rect2) rect2->OnScroll(e);
}

void UIEventListener::MarkDrag(const eng::PointerEventData &e) {
    isDragBegin = true;
    dragStartPos = {e.position.x, e.position.y, 0};
}

void UIEventListener::ForwardDrag(eng::PointerEventData &e, Phase phase) {
    int p = int(phase);
    auto pass_listener = [&] {
        // Goes through the other listener's own handlers, so it runs that one's callbacks and
        // forwards to its targets in turn; listeners must not be bound in a circle.
        if (auto *listener = rectEventListener.Get()) Deliver(listener, e, p);
    };
    // Without one of these five targets no mark is set, and the drag then does not hold back a
    // click.
    if (phase == Phase::Begin && (rect || rect2 || rectDrag || scrollPageRect || scrollPageRectY))
        MarkDrag(e);
    if (rect) {
        Deliver(rect.Get(), e, p);
        pass_listener();
    }
    // With both a scroll view and a drag object bound, the drag object's listener hears
    // the event twice; scripts rely on that.
    if (go && rectEventListener) pass_listener();
    if (rect2) Deliver(rect2.Get(), e, p);
    if (rectDrag) Deliver(rectDrag.Get(), e, p);
    // Page views only hear a drag from its second event on.
    if (phase != Phase::Begin) {
        if (scrollPageRect) Deliver(static_cast<ScrollSnapBase *>(scrollPageRect.Get()), e, p);
        if (scrollPageRectY) Deliver(static_cast<ScrollSnapBase *>(scrollPageRectY.Get()), e, p);
    }
    if (phase == Phase::End) {
        isDragBegin = false;
        dragStartPos = {};
    }
}

void UIEventListener::OnBeginDrag(eng::PointerEventData &e) {
    // The callbacks run first, so targets they bind or clear already count for this event.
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
