#include "platform/debug/touch_msg.h"

#include "engine/input/input.h"

int ReadTouchCount() {
    if (eng::Input::isMobile()) return eng::Input::touchCount();
    bool mouse =
        eng::Input::GetMouseButton(0) || eng::Input::GetMouseButtonDown(0) || eng::Input::GetMouseButtonUp(0);
    return mouse ? 1 : 0;
}

std::optional<TouchMsg> ReadTouchMsg(int index) {
    TouchMsg msg;
    if (!eng::Input::isMobile()) {
        if (eng::Input::GetMouseButtonDown(index))
            msg.Type = TouchType::Down;
        else if (eng::Input::GetMouseButtonUp(index))
            msg.Type = TouchType::Up;
        else if (eng::Input::GetMouseButton(index))
            msg.Type = TouchType::Move;
        msg.Position = eng::Input::mousePosition();
        return msg;
    }
    if (index < 0 || index >= eng::Input::touchCount()) return std::nullopt;
    eng::Touch touch = eng::Input::GetTouch(index);
    msg.Type = TouchTypeOf(touch.phase);
    msg.Position = eng::Vec3(touch.position.x, touch.position.y, 0);
    msg.fingerId = touch.fingerId;
    return msg;
}
