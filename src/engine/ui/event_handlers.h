#pragma once
/// The seventeen UI events as handler interfaces, and their delivery. A component receives
/// an event by deriving from its interface. Execute delivers to every handler on one
/// object; ExecuteHierarchy rises from an object to the nearest one that has a handler and
/// delivers to all of its handlers.

#include "engine/scene/behaviour.h"
#include "engine/ui/event_data.h"

namespace eng {

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData &eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData &eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData &eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData &eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData &eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData &eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData &eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData &eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData &eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData &eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData &eventData) = 0;
};
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData &eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData &eventData) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData &eventData) = 0;
};
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData &eventData) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData &eventData) = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData &eventData) = 0;
};

namespace ExecuteEvents {

/// True when the object has an active handler of type H.
template <class H>
bool CanHandle(Object *object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (const auto &component : object->components()) {
        if (!component->alive() || !dynamic_cast<H *>(component.get())) continue;
        if (auto *b = dynamic_cast<Behaviour *>(component.get()); b && !b->isActiveAndEnabled()) continue;
        return true;
    }
    return false;
}

/// Runs fn on every active handler of type H on the object; false when it had none.
template <class H, class F>
bool Execute(Handle<Object> target, F fn) {
    Object *object = target.Get();
    if (!CanHandle<H>(object)) return false;
    std::vector<Handle<Component>> handlers;
    for (const auto &component : object->components())
        if (component->alive() && dynamic_cast<H *>(component.get())) handlers.emplace_back(component.get());
    for (auto &h : handlers) {
        Component *c = h.Get();
        if (!c) continue;
        if (auto *b = dynamic_cast<Behaviour *>(c); b && !b->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<H *>(c));
    }
    return true;
}

/// The object itself or the nearest parent that has a handler of type H.
template <class H>
Handle<Object> GetEventHandler(Handle<Object> start) {
    for (Object *o = start.Get(); o; o = o->parentObject())
        if (CanHandle<H>(o)) return Handle<Object>(o);
    return {};
}

/// Delivers to the nearest object that handles H; returns it, or none.
template <class H, class F>
Handle<Object> ExecuteHierarchy(Handle<Object> start, F fn) {
    Handle<Object> target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace eng
