#pragma once
/// Screen input of the current frame: touches, the mouse, the wheel, keys and typed text.
/// The window's events and tests' injected events arrive the same way: queued, then taken
/// in at the start of the next frame's Input phase, so a press is seen for exactly one
/// frame by the "Down" queries. A button or finger changes at most once a frame: a release
/// queued in the frame of its press is taken in the next frame. Escape is the back key.

#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace eng {

enum class REFLECTED TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The key codes the game reads.
enum class REFLECTED KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Home = 278,
    End,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 304,
    LeftControl = 306,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
};

struct REFLECTED Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       ///< Screen pixels, origin lower-left.
    Vec2 deltaPosition;  ///< Since the previous frame.
    int tapCount = 1;
};

class REFLECTED Input {
public:
    static int touchCount();
    /// The touch at index (0 to touchCount() - 1); an index out of range throws.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    /// Button 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();     ///< Screen pixels, origin lower-left, z = 0.
    static Vec2 mouseScrollDelta();  ///< Wheel steps this frame; y positive away from the user.
    /// A named axis this frame: "Mouse ScrollWheel" reads the wheel's steps away from the
    /// user; an unknown name reads 0.
    static float GetAxis(const std::string &axisName);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Escape this frame: the back key of a phone.
    static bool backPressed() { return GetKeyDown(KeyCode::Escape); }
    static bool anyKeyDown();
    /// UTF-8 text typed this frame.
    static std::string inputString();

    /// True on a phone. Desktop builds start false; tests and the quality settings switch it.
    static bool isMobile();
    static void isMobile(bool on);
    /// Whether mouse presses are also reported as touches (finger 0), as on a phone.
    static bool simulateMouseWithTouches();
    static void simulateMouseWithTouches(bool on);

    /// Queued screen input, taken in by the next frame.
    static void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectMouseMove(Vec2 position);
    static void InjectWheel(Vec2 delta);
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(std::string utf8);

    /// Takes the queued input into the current frame; the frame loop's Input phase calls it.
    HIDDEN static void BeginFrame();
    /// Forgets every held key, button and touch (focus lost, tests).
    static void ResetInputAxes();
};

}  // namespace eng
