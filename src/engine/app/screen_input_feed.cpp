#include "engine/app/screen_input_feed.h"

#include <utility>

#include "engine/input/input.h"
#include "engine/ui/screen_input.h"

namespace eng {

namespace {

constexpr std::pair<KeyCode, UIKey> kKeys[] = {
    {KeyCode::Return, UIKey::Submit},       {KeyCode::Escape, UIKey::Cancel},
    {KeyCode::LeftArrow, UIKey::Left},      {KeyCode::RightArrow, UIKey::Right},
    {KeyCode::UpArrow, UIKey::Up},          {KeyCode::DownArrow, UIKey::Down},
    {KeyCode::Backspace, UIKey::Backspace}, {KeyCode::Delete, UIKey::Delete},
    {KeyCode::Home, UIKey::Home},           {KeyCode::End, UIKey::End},
};

}  // namespace

void FeedScreenInput() {
    for (const Touch &touch : Input::touches()) {
        switch (touch.phase) {
            case TouchPhase::Began:
                ScreenInput::Press(touch.fingerId, touch.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                ScreenInput::Move(touch.fingerId, touch.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                ScreenInput::Move(touch.fingerId, touch.position);
                ScreenInput::Release(touch.fingerId);
                break;
        }
    }

    Vec3 mouse3 = Input::mousePosition();
    Vec2 mouse{mouse3.x, mouse3.y};
    // A mouse reported as finger 0 already arrived with the touches. The pointer is only
    // moved when the window's mouse moved, so input fed straight to the UI is kept.
    // The first frame takes the mouse where it already is as its starting point.
    static Vec2 last_mouse = mouse;
    if (!Input::simulateMouseWithTouches()) {
        if (Input::GetMouseButtonDown(0)) {
            ScreenInput::Press(ScreenInput::kMouse, mouse);
        } else if (mouse.x != last_mouse.x || mouse.y != last_mouse.y) {
            ScreenInput::Hover(mouse);
        }
        // After a press in the same frame, so a click inside one frame still counts.
        if (Input::GetMouseButtonUp(0)) ScreenInput::Release(ScreenInput::kMouse);
    }
    last_mouse = mouse;
    Vec2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) ScreenInput::Scroll(mouse, wheel);

    for (auto [code, key] : kKeys)
        if (Input::GetKeyDown(code)) ScreenInput::Key(key);
    std::string typed = Input::inputString();
    if (!typed.empty()) ScreenInput::Text(typed);
}

}  // namespace eng
