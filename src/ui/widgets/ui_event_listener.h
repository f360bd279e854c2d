#pragma once
/// The one component through which native code and the scripts hear a UI element's
/// pointer, drag, scroll, selection and navigation events. Each event calls its plain
/// callback and then its callback with the event record; drag and scroll events are then
/// passed on to the scroll views and page views bound behind the element, so that a
/// button inside a list does not stop the list from scrolling. A click that ends a drag
/// of more than 10 pixels is not a click.

#include "engine/core/callback.h"
#include "engine/ui/selectable.h"

namespace eng {
class ScrollRect;
}
class ScrollRectDrag;
class ScrollSnap;
class ScrollSnapY;

class REFLECTED UIEventListener : public eng::EventTrigger {
public:
    using VoidDelegate = eng::Callback<void(eng::Handle<eng::Object>)>;
    using VoidDelegate_1 = eng::Callback<void(eng::Handle<eng::Object>, const eng::PointerEventData &)>;
    using VoidDelegate_2 = eng::Callback<void(eng::Handle<eng::Object>, const eng::BaseEventData &)>;
    using VoidDelegate_3 = eng::Callback<void(eng::Handle<eng::Object>, const eng::AxisEventData &)>;

    VoidDelegate onBeginDrag, onDrag, onDrop, onEndDrag, onInitializePotentialDrag, onClick, onDown, onEnter,
        onExit, onUp, onScroll, onCancel, onDeselect, onSelect, onSubmit, onUpdateSelected, onMove;
    VoidDelegate_1 onBeginDragWithData, onDragWithData, onDropWithData, onEndDragWithData,
        onInitializePotentialDragWithData, onClickWithData, onDownWithData, onEnterWithData, onExitWithData,
        onUpWithData, onScrollWithData;
    VoidDelegate_2 onCancelWithData, onDeselectWithData, onSelectWithData, onSubmitWithData,
        onUpdateSelectedWithData;
    VoidDelegate_3 onMoveWithData;
    /// Least seconds of game time between two click callbacks.
    float clickInterval = 0.2f;

    /// The object's listener, added when it has none.
    static eng::Handle<UIEventListener> Get(eng::Handle<eng::Object> object);
    /// Native widgets add their handler to a field without dropping what is there. A
    /// script that assigns the field later replaces both, as assignment does.
    template <class D, class F>
    HIDDEN static void Append(D &field, F extra) {
        if (!field) {
            field = D(std::move(extra));
            return;
        }
        D before = field;
        field = D([before, extra](auto &&...args) {
            before(args...);
            extra(args...);
        });
    }

    void SetScrollRect(eng::Handle<eng::ScrollRect> scrollRect);
    void SetScrollRect(eng::Handle<eng::Object> object);
    void SetScrollRect2(eng::Handle<eng::Object> object);
    void SetScrollRectDrag(eng::Handle<eng::Object> object);
    void SetScrollPageRect(eng::Handle<ScrollSnap> snap);
    void SetScrollPageRect(eng::Handle<eng::Object> object);
    void SetScrollPageRectY(eng::Handle<ScrollSnapY> snap);
    void SetScrollPageRectY(eng::Handle<eng::Object> object);
    void SetDragGameObject(eng::Handle<eng::Object> object);
    /// Drops the scroll and page views; the drag object and its listener stay.
    void ClearScrollRect();

    HIDDEN void OnPointerEnter(eng::PointerEventData &e) override;
    HIDDEN void OnPointerExit(eng::PointerEventData &e) override;
    HIDDEN void OnPointerDown(eng::PointerEventData &e) override;
    HIDDEN void OnPointerUp(eng::PointerEventData &e) override;
    HIDDEN void OnPointerClick(eng::PointerEventData &e) override;
    HIDDEN void OnInitializePotentialDrag(eng::PointerEventData &e) override;
    HIDDEN void OnBeginDrag(eng::PointerEventData &e) override;
    HIDDEN void OnDrag(eng::PointerEventData &e) override;
    HIDDEN void OnEndDrag(eng::PointerEventData &e) override;
    HIDDEN void OnDrop(eng::PointerEventData &e) override;
    HIDDEN void OnScroll(eng::PointerEventData &e) override;
    HIDDEN void OnUpdateSelected(eng::BaseEventData &e) override;
    HIDDEN void OnSelect(eng::BaseEventData &e) override;
    HIDDEN void OnDeselect(eng::BaseEventData &e) override;
    HIDDEN void OnMove(eng::AxisEventData &e) override;
    HIDDEN void OnSubmit(eng::BaseEventData &e) override;
    HIDDEN void OnCancel(eng::BaseEventData &e) override;

    /// Script entry points of the handlers: a script may inject an event.
    void OnPointerEnter(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnPointerEnter); }
    void OnPointerExit(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnPointerExit); }
    void OnPointerDown(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnPointerDown); }
    void OnPointerUp(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnPointerUp); }
    void OnPointerClick(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnPointerClick); }
    void OnInitializePotentialDrag(const eng::PointerEventData &e) {
        Copy(e, &UIEventListener::OnInitializePotentialDrag);
    }
    void OnBeginDrag(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnBeginDrag); }
    void OnDrag(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnDrag); }
    void OnEndDrag(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnEndDrag); }
    void OnDrop(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnDrop); }
    void OnScroll(const eng::PointerEventData &e) { Copy(e, &UIEventListener::OnScroll); }
    void OnUpdateSelected(const eng::BaseEventData &e) { Copy(e, &UIEventListener::OnUpdateSelected); }
    void OnSelect(const eng::BaseEventData &e) { Copy(e, &UIEventListener::OnSelect); }
    void OnDeselect(const eng::BaseEventData &e) { Copy(e, &UIEventListener::OnDeselect); }
    void OnMove(const eng::AxisEventData &e) { Copy(e, &UIEventListener::OnMove); }
    void OnSubmit(const eng::BaseEventData &e) { Copy(e, &UIEventListener::OnSubmit); }
    void OnCancel(const eng::BaseEventData &e) { Copy(e, &UIEventListener::OnCancel); }

    /// The drag mark, for tests and widgets that read it.
    HIDDEN bool dragMarked() const { return isDragBegin; }

private:
    template <class E>
    void Copy(const E &e, void (UIEventListener::*handler)(E &)) {
        E copy = e;
        (this->*handler)(copy);
    }
    template <class E>
    void Call(const VoidDelegate &plain, const eng::Callback<void(eng::Handle<eng::Object>, const E &)> &with,
              const E &e);
    bool ClickAllowed() const;
    void MarkDrag(const eng::PointerEventData &e);
    enum class Phase { Begin, Drag, End };
    /// Passes a drag event on to the bound targets in their fixed order.
    void ForwardDrag(eng::PointerEventData &e, Phase phase);

    eng::Handle<eng::ScrollRect> rect, rect2;
    eng::Handle<ScrollRectDrag> rectDrag;
    eng::Handle<eng::Object> go;
    eng::Handle<UIEventListener> rectEventListener;
    eng::Handle<ScrollSnap> scrollPageRect;
    eng::Handle<ScrollSnapY> scrollPageRectY;
    bool isDragBegin = false;
    eng::Vec3 dragStartPos;
    float clickLastClickTime = 0;
};
