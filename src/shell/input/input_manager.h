#pragma once
/// Turns the touches (or, without a touch screen, the left mouse button) into TouchMsg
/// records every frame, keeps touches that begin on the UI away from the world, turns a drag
/// on the free screen into the floating joystick, turns a tap on a character into the local
/// player's pending input, and dims the screen after a while without touches.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/singleton/singleton.h"
#include "platform/debug/touch_msg.h"

class REFLECTED InputManager : public core::Singleton<InputManager> {
public:
    /// Touches handled at once; more are ignored.
    static constexpr int kMaxTouches = 10;
    /// How far a touch must move, in pixels, before it drags the joystick.
    static constexpr float kDragX = 10;
    static constexpr float kDragY = 5;
    /// Map units of the tap ray.
    static constexpr float kTapDistance = 60;

    std::int32_t raycastMask = 0;
    float notTouchTime = 0;
    std::optional<TouchMsg> startTouchDownMsg;
    bool isJoystickTouch = false;

    void ResetTouchTime(bool darken);
    int GetTouchCount() const;
    void ResetJoystickInput();
    std::optional<TouchMsg> CreateTouchMsg(int i);
    void ProcessTouch(const std::optional<TouchMsg> &touchMsg);
    bool GetTouchMsg(int index, TouchMsg &msg) const;
    bool IsTouchHoverUGUI(int fingerId) const;
    /// The first current touch of the finger; false for a negative id, no touches or no match.
    bool GetTouchByFingerId(int fingerId, TouchMsg &msg) const;
    void UpdateStartTouchMsg(const TouchMsg &msg) { startTouchDownMsg = msg; }

    /// The fingers whose current touch began outside the UI, by finger id (a list index
    /// would lose a release when an earlier finger lifts).
    HIDDEN static inline std::vector<int> mTouchWorks;

protected:
    void Start() override;
    void Update() override;

private:
    void Tap(const TouchMsg &touchMsg);
    static bool TakeWork(int fingerId);
};
