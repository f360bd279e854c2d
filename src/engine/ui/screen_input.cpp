/*
 * Gathers input calls into one shared state that is read back once a frame. Feeding calls change a
 * pointer's entry, created when its id is first mentioned, or append to the key and text queues.
 * The reader looks at the pointers, drains the queues with the Take calls, and then EndFrame drops
 * the marks that hold for one frame.
 */
#include "engine/ui/screen_input.h"

#include <algorithm>

namespace eng {

namespace {
struct InputState {
    std::vector<UIPointerState> pointers;
    std::vector<int> lifted;
    std::vector<UIKey> keys;
    std::string text;
};
InputState &State() {
    static InputState state;
    return state;
}
UIPointerState &Pointer(int id) {
    auto &all = State().pointers;
    for (auto &p : all)
        if (p.id == id) return p;
    // Growing the vector can move its entries, so a reference to an entry lasts only until a new
    // id appears.
    all.push_back(UIPointerState{id, {}, false, {}, false, false});
    return all.back();
}
}  // namespace

void ScreenInput::Press(int id, Vec2 position) {
    UIPointerState &p = Pointer(id);
    p.position = position;
    p.down = true;
    p.pressedThisFrame = true;
}

void ScreenInput::Move(int id, Vec2 position) { Pointer(id).position = position; }

void ScreenInput::Release(int id) {
    UIPointerState &p = Pointer(id);
    // A pointer that was not down reports no release.
    if (p.down) p.releasedThisFrame = true;
    p.down = false;
    // The entry stays until EndFrame so that the release can still be read; the mouse entry is
    // kept for hovering.
    if (id != kMouse) State().lifted.push_back(id);
}

void ScreenInput::Hover(Vec2 position) { Pointer(kMouse).position = position; }

void ScreenInput::Scroll(Vec2 position, Vec2 delta) {
    UIPointerState &p = Pointer(kMouse);
    p.position = position;
    p.scroll += delta;
}

void ScreenInput::Key(UIKey key) { State().keys.push_back(key); }
void ScreenInput::Text(const std::string &utf8) { State().text += utf8; }

const std::vector<UIPointerState> &ScreenInput::pointers() { return State().pointers; }

std::vector<UIKey> ScreenInput::TakeKeys() {
    std::vector<UIKey> keys;
    keys.swap(State().keys);
    return keys;
}

std::string ScreenInput::TakeText() {
    std::string text;
    text.swap(State().text);
    return text;
}

void ScreenInput::EndFrame() {
    InputState &s = State();
    for (auto &p : s.pointers) {
        p.scroll = {};
        p.pressedThisFrame = p.releasedThisFrame = false;
    }
    // A lifted finger is gone once its release was seen.
    for (int id : s.lifted)
        s.pointers.erase(std::remove_if(s.pointers.begin(), s.pointers.end(),
                                        [id](const UIPointerState &p) { return p.id == id && !p.down; }),
                         s.pointers.end());
    // A finger put down again before this point is still down, so its entry survived the loop
    // above.
    s.lifted.clear();
}

void ScreenInput::Reset() { State() = InputState(); }

}  // namespace eng
