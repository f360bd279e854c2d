#pragma once
/// The pointer and key state the event system reads each frame. The window layer feeds it
/// from touches, the mouse and the keyboard; tests feed it directly. Finger ids are 0 and
/// up; the mouse is kMouse.

#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace eng {

enum class UIKey { Submit, Cancel, Left, Right, Up, Down, Backspace, Delete, Home, End };

struct UIPointerState {
    int id = 0;
    Vec2 position;
    bool down = false;
    Vec2 scroll;  ///< Wheel movement this frame.
    /// Set by a press or a release since the last frame, so a tap inside one frame counts.
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class ScreenInput {
public:
    static constexpr int kMouse = -1;

    /// Puts a finger (or the mouse button) down at a point, moves it, lifts it.
    static void Press(int id, Vec2 position);
    static void Move(int id, Vec2 position);
    static void Release(int id);
    /// The mouse pointer without a button: hover and wheel.
    static void Hover(Vec2 position);
    static void Scroll(Vec2 position, Vec2 delta);
    static void Key(UIKey key);
    /// Typed text in UTF-8.
    static void Text(const std::string &utf8);

    static const std::vector<UIPointerState> &pointers();
    /// Keys and text since the last frame; taken by the event system once a frame.
    static std::vector<UIKey> TakeKeys();
    static std::string TakeText();
    /// Called once a frame after events: clears wheel movement and lifted fingers.
    static void EndFrame();
    static void Reset();
};

}  // namespace eng
