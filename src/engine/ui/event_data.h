#pragma once
/// The records passed with UI events: the base one (selection, submit, cancel), the pointer
/// one, and the axis one for navigation moves.

#include <string>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"

namespace eng {

class UICamera;
class EventSystem;

enum class REFLECTED PointerButton { Left, Right, Middle };
enum class REFLECTED MoveDirection { Left, Up, Right, Down, None };

/// What a ray hit.
struct REFLECTED RaycastResult {
    Handle<Object> gameObject;
    float distance = 0;
    int depth = 0;
    int sortingOrder = 0;
    Vec2 screenPosition;
    Vec3 worldPosition;
    HIDDEN const UICamera *camera = nullptr;
    bool isValid() const { return bool(gameObject); }
};

/// What every event record has: whether a handler used it up.
class REFLECTED AbstractEventData {
public:
    virtual ~AbstractEventData() = default;
    /// A handler that uses the event may mark it so.
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
};

class REFLECTED BaseEventData : public AbstractEventData {
public:
    Handle<Object> selectedObject;
};

class REFLECTED AxisEventData : public BaseEventData {
public:
    Vec2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

class REFLECTED PointerEventData : public BaseEventData {
public:
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    PointerButton button = PointerButton::Left;
    Handle<Object> pointerEnter;
    Handle<Object> pointerPress;
    Handle<Object> rawPointerPress;
    Handle<Object> lastPress;
    Handle<Object> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    HIDDEN const UICamera *pressEventCamera() const { return pointerPressRaycast.camera; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

}  // namespace eng
