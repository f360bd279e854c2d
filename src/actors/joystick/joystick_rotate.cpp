/*
 * Waits out a short press before a touch counts, then measures how far the finger moved between
 * frames. The listener callbacks record positions and flags, and Update turns them into axis
 * values. Both sides share touchOrigin and touchPosition, and a drag counts only once Update has
 * set isOnArea.
 */
#include "actors/joystick/joystick_rotate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_data.h"
#include "ui/widgets/ui_event_listener.h"

namespace {
constexpr float kAxisLimit = 3;
constexpr float kAxisDeadZone = 0.05f;
constexpr float kAxisDivisor = 10;
}  // namespace

void JoystickRotate::Start() {
    parentCanvas = object()->GetComponent<eng::Canvas>();
    // AxisDelta divides by scaleFactor, so a missing canvas or a scale of zero or less leaves the
    // default of 1.
    if (parentCanvas && parentCanvas->scaleFactor() > 0) scaleFactor = parentCanvas->scaleFactor();
    eng::Handle<UIEventListener> listener = UIEventListener::Get(object());
    if (!listener) return;
    listener->onDownWithData = UIEventListener::VoidDelegate_1::Method(this, &JoystickRotate::TouchDown);
    listener->onDragWithData = UIEventListener::VoidDelegate_1::Method(this, &JoystickRotate::Drag);
    listener->onUpWithData = UIEventListener::VoidDelegate_1::Method(this, &JoystickRotate::TouchUpWithData);
}

void JoystickRotate::TouchDown(eng::Handle<eng::Object>, const eng::PointerEventData &data) {
    if (isOnArea) return;
    curPointerId = data.pointerId;
    touchDownStartTime = touchDownTime;
    touchPosition = data.position;
}

void JoystickRotate::Drag(eng::Handle<eng::Object>, const eng::PointerEventData &data) {
    if (data.pointerId != curPointerId || !isOnArea) return;
    isDragged = true;
    touchOrigin = touchPosition;
    touchPosition = data.position;
}

void JoystickRotate::TouchUpWithData(eng::Handle<eng::Object>, const eng::PointerEventData &data) {
    if (data.pointerId != curPointerId) return;
    touchPosition = data.position;
    TouchUp();
}

void JoystickRotate::TouchUp() {
    isOnArea = false;
    isDragged = false;
    touchDownStartTime = -1;
    OnTouchUp.Invoke();
}

void JoystickRotate::Reset() {
    isOnArea = false;
    isDragged = false;
    curPointerId = kNoPointer;
}

void JoystickRotate::SetJoyStickActive(bool active) {
    object()->SetActive(active);
    if (!active) Reset();
}

float JoystickRotate::AxisDelta(float moved, float scale) {
    // At scale 2, a move of 20 gives 20 / 2 / 10 = 1; a move of 80 gives 4, held to 3; a move of
    // 0.8 gives 0.04, which is inside the dead zone and becomes 0.
    const float delta = std::clamp(moved / scale / kAxisDivisor, -kAxisLimit, kAxisLimit);
    return std::abs(delta) < kAxisDeadZone ? 0 : delta;
}

void JoystickRotate::Update() {
    if (touchDownStartTime >= 0) {
        // With 0.1 s to wait and frames of 0.04 s, the third update goes below zero and starts the
        // touch; a lift before that sets -1 and cancels it.
        touchDownStartTime -= eng::Time::deltaTime();
        if (touchDownStartTime <= 0) {
            touchDownStartTime = -1;
            isOnArea = true;
            touchOrigin = touchPosition;
            OnTouchDown.Invoke();
        }
    }
    if (!isDragged || !isOnArea) return;
    axisXInput = AxisDelta(touchPosition.x - touchOrigin.x, scaleFactor);
    axisYInput = AxisDelta(touchPosition.y - touchOrigin.y, scaleFactor);
    // Each delta covers one frame.
    touchOrigin = touchPosition;
}
