#include "engine/input/input.h"

#include <array>
#include <iterator>
#include <set>
#include <variant>

#include "engine/core/error.h"

namespace eng {
namespace {

struct TouchEvent {
    int finger;
    TouchPhase phase;
    Vec2 position;
};
struct ButtonEvent {
    int button;
    bool down;
};
struct MoveEvent {
    Vec2 position;
};
struct WheelEvent {
    Vec2 delta;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct TextEvent {
    std::string text;
};
using Event = std::variant<TouchEvent, ButtonEvent, MoveEvent, WheelEvent, KeyEvent, TextEvent>;

constexpr int kButtons = 3;

struct InputState {
    std::vector<Event> queue;
    std::vector<Touch> touches;
    std::array<bool, kButtons> held{}, down{}, up{};
    Vec2 mouse;
    Vec2 wheel;
    std::set<int> keys_held, keys_down, keys_up;
    std::string text;
    bool mobile = false;
    bool simulate_touches = false;
};

InputState &S() {
    static InputState *state = new InputState;
    return *state;
}

Touch *FindTouch(int finger) {
    for (auto &t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void ApplyTouch(const TouchEvent &e) {
    Touch *t = FindTouch(e.finger);
    if (e.phase == TouchPhase::Began || !t) {
        if (!t) {
            S().touches.push_back({});
            t = &S().touches.back();
        }
        *t = Touch{e.finger, TouchPhase::Began, e.position, {}, 1};
        return;
    }
    t->deltaPosition = t->deltaPosition + (e.position - t->position);
    t->position = e.position;
    // A touch that began this frame keeps that phase so the press is not lost.
    if (t->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
        t->phase = e.phase == TouchPhase::Stationary ? TouchPhase::Moved : e.phase;
}

void Apply(const Event &event) {
    InputState &s = S();
    if (auto *e = std::get_if<TouchEvent>(&event)) {
        ApplyTouch(*e);
    } else if (auto *e = std::get_if<ButtonEvent>(&event)) {
        if (e->button < 0 || e->button >= kButtons) return;
        if (e->down && !s.held[e->button]) s.down[e->button] = true;
        if (!e->down && s.held[e->button]) s.up[e->button] = true;
        s.held[e->button] = e->down;
        if (s.simulate_touches && e->button == 0)
            ApplyTouch({0, e->down ? TouchPhase::Began : TouchPhase::Ended, s.mouse});
    } else if (auto *e = std::get_if<MoveEvent>(&event)) {
        s.mouse = e->position;
        if (s.simulate_touches && s.held[0]) ApplyTouch({0, TouchPhase::Moved, s.mouse});
    } else if (auto *e = std::get_if<WheelEvent>(&event)) {
        s.wheel = s.wheel + e->delta;
    } else if (auto *e = std::get_if<KeyEvent>(&event)) {
        int code = int(e->key);
        if (e->down && !s.keys_held.count(code)) s.keys_down.insert(code);
        if (!e->down && s.keys_held.count(code)) s.keys_up.insert(code);
        if (e->down)
            s.keys_held.insert(code);
        else
            s.keys_held.erase(code);
    } else if (auto *e = std::get_if<TextEvent>(&event)) {
        s.text += e->text;
    }
}

/// Whether the event would change a button or a finger that changed already this frame: a
/// press and its release (or a release and the next press) within one frame's events would
/// leave readers that look for one of the two in a frame, as most do, without the other.
bool ChangesAgainThisFrame(const Event &event) {
    const InputState &s = S();
    if (auto *e = std::get_if<ButtonEvent>(&event)) {
        if (e->button < 0 || e->button >= kButtons) return false;
        return (s.down[e->button] || s.up[e->button]) && e->down != s.held[e->button];
    }
    if (auto *e = std::get_if<TouchEvent>(&event)) {
        const Touch *t = FindTouch(e->finger);
        if (!t) return false;
        const bool ends = e->phase == TouchPhase::Ended || e->phase == TouchPhase::Canceled;
        const bool ended = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
        return (ends && t->phase == TouchPhase::Began) || (e->phase == TouchPhase::Began && ended);
    }
    return false;
}

}  // namespace

void Input::BeginFrame() {
    InputState &s = S();
    // Touches that ended last frame are gone; the rest stand still until an event moves them.
    std::erase_if(s.touches, [](const Touch &t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto &t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.down = {};
    s.up = {};
    s.keys_down.clear();
    s.keys_up.clear();
    s.wheel = {};
    s.text.clear();
    std::vector<Event> queue;
    queue.swap(s.queue);
    // Each button and finger changes at most once a frame: from its second change on, the
    // events wait in order for the next frame, so a click quicker than a frame is still seen
    // pressed in one frame and released in the next. A mouse button's release ends the
    // frame's events too, so that the frame reads the pointer where it was released.
    std::size_t taken = 0;
    while (taken < queue.size() && !ChangesAgainThisFrame(queue[taken])) {
        const Event &event = queue[taken++];
        Apply(event);
        if (auto *e = std::get_if<ButtonEvent>(&event); e && !e->down) break;
    }
    s.queue.assign(std::make_move_iterator(queue.begin() + std::ptrdiff_t(taken)),
                   std::make_move_iterator(queue.end()));
}

void Input::ResetInputAxes() {
    InputState &s = S();
    s.queue.clear();
    s.touches.clear();
    s.held = s.down = s.up = {};
    s.keys_held.clear();
    s.keys_down.clear();
    s.keys_up.clear();
    s.wheel = {};
    s.text.clear();
}

int Input::touchCount() { return int(S().touches.size()); }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount())
        throw Error("Input.GetTouch: no touch at index " + std::to_string(index));
    return S().touches[std::size_t(index)];
}

std::vector<Touch> Input::touches() { return S().touches; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtons && S().held[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtons && S().down[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtons && S().up[button]; }
Vec3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }

float Input::GetAxis(const std::string &axisName) {
    return axisName == "Mouse ScrollWheel" ? S().wheel.y : 0;
}

bool Input::GetKey(KeyCode key) { return S().keys_held.count(int(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return S().keys_down.count(int(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().keys_up.count(int(key)) > 0; }
bool Input::anyKeyDown() {
    const auto &d = S().down;
    return !S().keys_down.empty() || d[0] || d[1] || d[2];
}
std::string Input::inputString() { return S().text; }

bool Input::isMobile() { return S().mobile; }
void Input::isMobile(bool on) { S().mobile = on; }
bool Input::simulateMouseWithTouches() { return S().simulate_touches; }
void Input::simulateMouseWithTouches(bool on) { S().simulate_touches = on; }

void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
    S().queue.emplace_back(TouchEvent{fingerId, phase, position});
}
void Input::InjectMouseButton(int button, bool down) { S().queue.emplace_back(ButtonEvent{button, down}); }
void Input::InjectMouseMove(Vec2 position) { S().queue.emplace_back(MoveEvent{position}); }
void Input::InjectWheel(Vec2 delta) { S().queue.emplace_back(WheelEvent{delta}); }
void Input::InjectKey(KeyCode key, bool down) { S().queue.emplace_back(KeyEvent{key, down}); }
void Input::InjectText(std::string utf8) { S().queue.emplace_back(TextEvent{std::move(utf8)}); }

}  // namespace eng
