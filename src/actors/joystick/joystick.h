#pragma once
/// The floating move stick of the 3D view: it appears under the finger a moment after a
/// slide starts, fades in, moves its knob with the finger inside a radius, reports the unit
/// direction each frame, and fades out at release. Touches come from the input manager,
/// not from the UI event system.

#include <cstdint>
#include <memory>

#include "engine/content/event.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "platform/debug/touch_msg.h"

namespace eng {
class Canvas;
class CanvasGroup;
class Object;
}  // namespace eng

enum class REFLECTED JoyStickFade : std::int32_t { None = 0, FadeIn = 1, FadeOut = 2 };

/// What the stick asks of the input manager when a pause is lifted. The shell installs it.
class JoystickTouchSource {
public:
    virtual ~JoystickTouchSource() = default;
    /// The current touch of the finger, if any.
    virtual bool GetTouchByFingerId(int fingerId, TouchMsg &msg) = 0;
    /// The touch becomes the input manager's start-of-touch record.
    virtual void UpdateStartTouchMsg(const TouchMsg &msg) = 0;

    static void Install(std::shared_ptr<JoystickTouchSource> source);
    static JoystickTouchSource *Installed();
};

class REFLECTED Joystick : public eng::Behaviour {
public:
    static constexpr int kNoFinger = -99999;

    /// Seconds between the first contact and the stick's appearance.
    float touchDownTime = 0.1f;
    /// The running countdown of that delay; negative when none runs.
    float touchDownStartTime = -1;
    JoyStickFade fade = JoyStickFade::None;
    float startAlpha = 0;
    float fadeStartTime = 0;  ///< Game clock.
    eng::Event<> OnTouchDown;
    eng::Event<eng::Vec2> OnTouchMove;
    eng::Event<> OnTouchUp;
    eng::Event<> OnFadeOutEnd;
    eng::Handle<eng::Object> touchBg;
    eng::Handle<eng::Object> joystickBg;
    eng::Handle<eng::Object> control;
    float controlRadius = 200;  ///< Canvas units.
    HIDDEN eng::Handle<eng::CanvasGroup> canvasGroup;
    eng::Vec2 touchPosition;  ///< Screen pixels.
    eng::Vec2 touchOrigin;
    /// Screen pixels per canvas unit.
    float scaleFactor = 1;
    eng::Vec2 selfDefaultPosition;
    eng::Vec2 ctrlDefaultLocalPos;
    bool isStarted = false;
    bool isOnArea = false;
    bool isDragged = false;
    bool isPauseTouchMove = false;
    /// The stick stays at its default place.
    bool locked = false;
    std::int32_t curFingerId = kNoFinger;
    HIDDEN eng::Handle<eng::Canvas> parentCanvas;
    /// Countdown to lifting a pause; negative when none is pending.
    float delaySetPauseTime = -1;

    bool visible() const { return mVisible; }
    void visible(bool value);

    void OnBgTouchDown(const TouchMsg &msg);
    void OnBgTouchDrag(const TouchMsg &msg);
    /// True when the touch was the stick's own.
    bool OnBgTouchUp(const TouchMsg &msg);
    void Reset();
    void PauseJoyStick(bool pause);
    void ResetDelayPauseTime() { delaySetPauseTime = -1; }
    void SetJoyStickActive(bool active);
    /// Shown, dragged and not paused.
    bool IsUsingJoystick() const { return isOnArea && isDragged && !isPauseTouchMove; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    static constexpr float kPauseLiftSeconds = 0.1f;
    static constexpr float kFadeSpeed = 5;  ///< A fade lasts 0.2 s.

    void SetTouchDown(const TouchMsg &msg);
    void ShowStick();
    void TouchUp();
    void MoveStep();
    void FadeStep();
    void StartFade(JoyStickFade to);
    void LiftPause();
    void SetAlpha(float alpha);
    float Alpha() const;
    void PlaceControl(eng::Vec2 local);
    void PlaceBase(eng::Vec2 world);
    void ApplyVisible();

    bool mVisible = true;
};
