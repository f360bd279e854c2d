/*
 * Turns one finger's touches into a stick that appears, follows and fades. A touch down starts a
 * countdown, Update runs it out and calls ShowStick, and from then on drags store the finger's
 * position, which MoveStep turns into a knob offset and a direction once per frame. Release, pause
 * and Reset all put the knob back at its default place. Start must have recorded the default
 * positions and the canvas scale before these steps give sensible places.
 */
#include "actors/joystick/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

// A static inside a function is built at its first use, so installing a source does not depend on
// the order in which globals are set up.
std::shared_ptr<JoystickTouchSource> &Source() {
    static std::shared_ptr<JoystickTouchSource> source;
    return source;
}

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.y}; }

}  // namespace

// The stick shares ownership of the source. Installing null removes it, and LiftPause then simply
// ends the pause.
void JoystickTouchSource::Install(std::shared_ptr<JoystickTouchSource> source) {
    Source() = std::move(source);
}
JoystickTouchSource *JoystickTouchSource::Installed() { return Source().get(); }

// ---- Creation and showing ----

void Joystick::Start() {
    // The stick is made before it is parented under the UI root: read the canvas now.
    if (joystickBg) {
        canvasGroup = joystickBg->GetComponent<eng::CanvasGroup>();
        if (!canvasGroup) canvasGroup = joystickBg->AddComponent<eng::CanvasGroup>();
        SetAlpha(0);
        selfDefaultPosition = Flat(joystickBg->transform()->position());
    }
    parentCanvas = object()->GetComponentInParent<eng::Canvas>();
    if (parentCanvas) scaleFactor = parentCanvas->scaleFactor();
    // MoveStep divides by this factor, so zero or less is replaced by 1.
    if (scaleFactor <= 0) scaleFactor = 1;
    if (control) ctrlDefaultLocalPos = Flat(control->transform()->localPosition());
    // Must be set before ApplyVisible, which does nothing until the stick has started; a value
    // given to visible earlier takes effect here.
    isStarted = true;
    ApplyVisible();
    if (touchBg)
        if (auto graphic = touchBg->GetComponent<eng::Graphic>()) graphic->raycastTarget = false;
}

void Joystick::visible(bool value) {
    mVisible = value;
    ApplyVisible();
}

void Joystick::ApplyVisible() {
    if (!isStarted) return;
    for (const auto &node : {joystickBg, control})
        if (node)
            if (auto image = node->GetComponent<eng::UIImage>()) image->enabled(mVisible);
}

void Joystick::SetJoyStickActive(bool active) {
    Reset();
    object()->SetActive(active);
}

// Before Start the default places are still zero, so a reset then would move the knob and base to
// the origin.
void Joystick::OnDisable() {
    if (isStarted) Reset();
}

// ---- Touches ----

void Joystick::OnBgTouchDown(const TouchMsg &msg) {
    // The finger is noted even during a pause, so that LiftPause can look it up and take over a
    // touch that began while paused.
    curFingerId = msg.fingerId;
    if (isPauseTouchMove || isOnArea) return;
    SetTouchDown(msg);
}

// Starts the appearance delay and drops a pending pause lift, which would otherwise fire in the
// middle of the new touch.
void Joystick::SetTouchDown(const TouchMsg &msg) {
    touchDownStartTime = touchDownTime;
    touchPosition = Flat(msg.Position);
    delaySetPauseTime = -1;
}

void Joystick::OnBgTouchDrag(const TouchMsg &msg) {
    // Drags during the appearance delay are ignored as well, so touchPosition stays at the first
    // contact and the stick appears there.
    if (msg.fingerId != curFingerId || !isOnArea) return;
    isDragged = true;
    touchPosition = Flat(msg.Position);
}

bool Joystick::OnBgTouchUp(const TouchMsg &msg) {
    if (msg.fingerId != curFingerId) return false;
    StartFade(JoyStickFade::FadeOut);
    touchPosition = Flat(msg.Position);
    TouchUp();
    // A pending pause lift is left to finish: cancelling it here would leave the stick
    // paused for good after a release shortly after unpausing.
    return true;
}

// OnTouchUp fires last, when the flags, finger and knob are already back at rest, so listeners see
// a released stick. It fires too when the finger lifts before the stick has appeared.
void Joystick::TouchUp() {
    isOnArea = false;
    isDragged = false;
    touchDownStartTime = -1;
    curFingerId = kNoFinger;
    PlaceControl(ctrlDefaultLocalPos);
    OnTouchUp.Invoke();
}

void Joystick::ShowStick() {
    StartFade(JoyStickFade::FadeIn);
    isOnArea = true;
    // A locked stick measures from the knob's own place on the screen, so a touch beside it gives
    // a direction at once. A free stick measures from the contact point and moves its base there.
    if (locked) {
        if (control) {
            const eng::UICamera *camera = parentCanvas ? parentCanvas->worldCamera().get() : nullptr;
            touchOrigin =
                eng::RectTransformUtility::WorldToScreenPoint(camera, control->transform()->position());
        }
    } else {
        touchOrigin = touchPosition;
        auto area = touchBg ? touchBg->GetComponent<eng::RectTransform>() : eng::Handle<eng::RectTransform>();
        auto base =
            joystickBg ? joystickBg->GetComponent<eng::RectTransform>() : eng::Handle<eng::RectTransform>();
        const eng::UICamera *camera = parentCanvas ? parentCanvas->worldCamera().get() : nullptr;
        eng::Vec2 local;
        // The touch is in screen pixels and the base is placed in the zone's local units, hence
        // the conversion; if it fails, the base stays where it is.
        if (area && base &&
            eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, touchPosition, camera,
                                                                          local))
            base->anchoredPosition(local);
    }
    OnTouchDown.Invoke();
}

// ---- Each frame ----

void Joystick::Update() {
    FadeStep();
    const float dt = eng::Time::deltaTime();
    // Zero counts as running, so a touchDownTime of 0 shows the stick at the next Update; a
    // negative value means no countdown.
    if (touchDownStartTime >= 0) {
        touchDownStartTime -= dt;
        if (touchDownStartTime <= 0) {
            touchDownStartTime = -1;
            ShowStick();
        }
    }
    // isDragged stays set while the finger rests, so the direction is reported on each frame and
    // not just when the finger moves.
    if (isDragged) MoveStep();
    if (delaySetPauseTime > 0) {
        delaySetPauseTime -= dt;
        if (delaySetPauseTime <= 0) {
            delaySetPauseTime = -1;
            LiftPause();
        }
    }
}

void Joystick::MoveStep() {
    if (!isOnArea || isPauseTouchMove) return;
    // Pixels become canvas units here. A finger 450 pixels to the right at a scale of 1.5 is 300
    // units away: the knob stops at a controlRadius of 200, and the direction sent is (1, 0). How
    // far the finger is out does not reach the listeners.
    const eng::Vec2 offset = (touchPosition - touchOrigin) / scaleFactor;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // A finger on the origin has no direction; leaving here sends no event and avoids dividing by
    // a length near zero.
    if (length < 0.01f) return;
    const eng::Vec2 direction = length > 1e-5f ? offset / length : eng::Vec2{};
    PlaceControl(ctrlDefaultLocalPos + direction * std::min(length, controlRadius));
    OnTouchMove.Invoke(direction);
}

void Joystick::PlaceControl(eng::Vec2 local) {
    if (control) control->transform()->localPosition({local.x, local.y, 0});
}

void Joystick::PlaceBase(eng::Vec2 world) {
    // The base keeps its depth on the canvas plane: at world z 0 it would stand behind
    // the camera canvas, under the zone's picture.
    if (!joystickBg) return;
    const eng::Vec3 at = joystickBg->transform()->position();
    joystickBg->transform()->position({world.x, world.y, at.z});
}

// ---- Fades ----

float Joystick::Alpha() const { return canvasGroup ? canvasGroup->alpha() : 0; }
void Joystick::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha(alpha);
}

// Starts from the present alpha, so a fade that interrupts another goes on without a jump.
void Joystick::StartFade(JoyStickFade to) {
    fade = to;
    startAlpha = Alpha();
    fadeStartTime = eng::Time::time();
}

void Joystick::FadeStep() {
    if (fade == JoyStickFade::None) return;
    const float target = fade == JoyStickFade::FadeIn ? 1.0f : 0.0f;
    // Uses elapsed time, not a step per frame. A fade-in begun at alpha 0.4 has t = 0.5 after 0.1
    // s and so an alpha of 0.7.
    const float t = std::clamp((eng::Time::time() - fadeStartTime) * kFadeSpeed, 0.0f, 1.0f);
    const float alpha = startAlpha + (target - startAlpha) * t;
    SetAlpha(alpha);
    if (fade == JoyStickFade::FadeIn && alpha >= 0.98f) {
        SetAlpha(1);
        fade = JoyStickFade::None;
    } else if (fade == JoyStickFade::FadeOut && alpha <= 0.02f) {
        SetAlpha(0);
        fade = JoyStickFade::None;
        OnFadeOutEnd.Invoke();
        // A free base goes home once it is invisible, so the move is not seen; this comes after
        // the OnFadeOutEnd listeners have run.
        if (!locked) PlaceBase(selfDefaultPosition);
    }
}

// ---- Pause and reset ----

void Joystick::PauseJoyStick(bool pause) {
    // Both countdowns are cancelled in either case: a stick about to appear does not, and a new
    // pause overrides a lift still waiting. Repeated unpausing starts the 0.1 s again.
    touchDownStartTime = -1;
    delaySetPauseTime = -1;
    if (!pause) {
        delaySetPauseTime = kPauseLiftSeconds;
        return;
    }
    PlaceControl(ctrlDefaultLocalPos);
    StartFade(JoyStickFade::FadeOut);
    isPauseTouchMove = true;
}

// If the finger is still down, its present touch is handled as a new contact: isOnArea is cleared,
// the appearance delay starts again, and the input source takes this point as the start of the
// touch. The stick then returns under the finger without a new press.
void Joystick::LiftPause() {
    TouchMsg touch;
    JoystickTouchSource *source = JoystickTouchSource::Installed();
    if (curFingerId != kNoFinger && source && source->GetTouchByFingerId(curFingerId, touch)) {
        isOnArea = false;
        SetTouchDown(touch);
        source->UpdateStartTouchMsg(touch);
    }
    isPauseTouchMove = false;
}

// Goes straight to the hidden rest state without a fade, and raises neither OnTouchUp nor
// OnFadeOutEnd.
void Joystick::Reset() {
    isOnArea = false;
    isDragged = false;
    isPauseTouchMove = false;
    curFingerId = kNoFinger;
    touchDownStartTime = -1;
    PlaceControl(ctrlDefaultLocalPos);
    if (!locked) PlaceBase(selfDefaultPosition);
    fade = JoyStickFade::None;
    SetAlpha(0);
}
