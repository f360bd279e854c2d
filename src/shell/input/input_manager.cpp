/*
 * Runs once a frame from Update: CreateTouchMsg drops the touches the world must not see, and
 * ProcessTouch turns the rest into joystick calls or a tap. mTouchWorks remembers which fingers
 * were pressed off the UI, while startTouchDownMsg and isJoystickTouch carry a drag from its press
 * to its release. Tap ends the other path by casting a ray and handing the nearest actor to the
 * game port.
 */
#include "shell/input/input_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/log/log_util.h"
#include "core/settings/constants.h"
#include "core/settings/setting_config.h"
#include "core/util/game_util.h"
#include "engine/input/input.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen_input.h"
#include "shell/ports.h"

namespace {
/// The bit of a layer; none for a layer the content did not name.
int LayerBit(int layer) { return layer >= 0 && layer < 32 ? int(1u << unsigned(layer)) : 0; }
}  // namespace

void InputManager::Start() {
    // A layer number outside 0 to 31 adds no bit: layers 8 and -1 would give the mask 256.
    raycastMask = LayerBit(CameraLayer::ACTOR_LAYER()) | LayerBit(CameraLayer::TOK_LAYER());
}

void InputManager::Update() {
    if (SettingConfig::DarkenOn()) {
        // The idle clock stands still while the screen is dark, and ResetTouchTime zeroes it, so
        // the dimming is applied once per idle stretch and not again every frame.
        if (notTouchTime <= SettingConfig::DarkenWaitTime && !SettingConfig::IsDarken)
            notTouchTime += eng::Time::deltaTime();
        if (notTouchTime > SettingConfig::DarkenWaitTime) ResetTouchTime(true);
    } else if (SettingConfig::IsDarken) {
        ResetTouchTime(false);
    }
    const int count = GetTouchCount();
    if (count > 0) {
        if (SettingConfig::IsDarken) ResetTouchTime(false);
        notTouchTime = 0;
        for (int i = 0; i < count; ++i) ProcessTouch(CreateTouchMsg(i));
    } else if (isJoystickTouch) {
        // With no touch left, a drag whose release never came through ProcessTouch is dropped
        // here, so the next press can start a new one.
        ResetJoystickInput();
    }
}

void InputManager::ResetTouchTime(bool darken) {
    notTouchTime = 0;
    SettingConfig::IsDarken = darken;
    if (darken)
        GameUtil::SetScreenBrightness(SettingConfig::Darkness);
    else
        GameUtil::RecoveryBrightness();
    ShellPorts::Game().CullingMaskHidenEffect(darken);
}

int InputManager::GetTouchCount() const { return ReadTouchCount(); }

void InputManager::ResetJoystickInput() {
    startTouchDownMsg.reset();
    isJoystickTouch = false;
}

bool InputManager::GetTouchMsg(int index, TouchMsg &msg) const {
    std::optional<TouchMsg> read = ReadTouchMsg(index);
    msg = read.value_or(TouchMsg{});
    return read.has_value();
}

bool InputManager::GetTouchByFingerId(int fingerId, TouchMsg &msg) const {
    if (fingerId < 0) return false;
    const int count = GetTouchCount();
    for (int i = 0; i < count; ++i) {
        TouchMsg candidate;
        if (GetTouchMsg(i, candidate) && candidate.fingerId == fingerId) {
            msg = candidate;
            return true;
        }
    }
    return false;
}

bool InputManager::IsTouchHoverUGUI(int fingerId) const {
    // The finger that holds the joystick counts as off the UI even when it slides over a panel;
    // otherwise CreateTouchMsg would drop its moves and the stick would freeze.
    if (isJoystickTouch && startTouchDownMsg && startTouchDownMsg->fingerId == fingerId) return false;
    auto events = eng::EventSystem::current();
    if (!events) return false;
    // Without a touch screen the UI knows the mouse by its own pointer id.
    return events->IsPointerOverGameObject(eng::Input::isMobile() ? fingerId : eng::ScreenInput::kMouse);
}

bool InputManager::TakeWork(int fingerId) {
    auto at = std::find(mTouchWorks.begin(), mTouchWorks.end(), fingerId);
    if (at == mTouchWorks.end()) return false;
    mTouchWorks.erase(at);
    return true;
}

std::optional<TouchMsg> InputManager::CreateTouchMsg(int i) {
    if (i >= kMaxTouches) return std::nullopt;
    try {
        TouchMsg msg;
        if (!GetTouchMsg(i, msg)) return std::nullopt;
        msg.isTouchUI = IsTouchHoverUGUI(msg.fingerId);
        switch (msg.Type) {
            case TouchType::Down:
                // An id left over from a press whose release was missed is taken out first, so
                // this press cannot list the finger twice.
                TakeWork(msg.fingerId);
                if (msg.isTouchUI) return std::nullopt;
                mTouchWorks.push_back(msg.fingerId);
                return msg;
            case TouchType::Up:
                // The world sees the end of a touch only when it saw the beginning.
                if (!TakeWork(msg.fingerId)) return std::nullopt;
                // A release passes even over the UI, so a finger pressed on the world and lifted
                // on a panel still ends its drag.
                return msg;
            default:
                if (msg.isTouchUI) return std::nullopt;
                return msg;
        }
    } catch (const std::exception &error) {
        BrenicLog::LogUtil::Error("InputManager", "CreateTouchMsg", std::string(error.what()));
        return std::nullopt;
    }
}

void InputManager::ProcessTouch(const std::optional<TouchMsg> &touchMsg) {
    if (!touchMsg) return;
    const TouchMsg &msg = *touchMsg;
    switch (msg.Type) {
        case TouchType::Up:
            if (isJoystickTouch) {
                // The drag state is cleared only when the port accepts this release; on false the
                // drag goes on.
                if (ShellPorts::Ui().JoystickTouchUp(msg)) ResetJoystickInput();
            } else {
                Tap(msg);
            }
            break;
        case TouchType::Move:
            if (msg.isTouchUI || !startTouchDownMsg) break;
            if (!isJoystickTouch) {
                const float dx = std::fabs(msg.Position.x - startTouchDownMsg->Position.x);
                const float dy = std::fabs(msg.Position.y - startTouchDownMsg->Position.y);
                // One axis is enough: 8 pixels across and 6 up starts the drag because 6 > 5,
                // while exactly 10 and 5 does not.
                if (!(dx > kDragX || dy > kDragY)) break;
                isJoystickTouch = true;
                // The joystick is placed where the finger went down, not where it crossed the
                // threshold; the current move then follows as the first drag.
                ShellPorts::Ui().JoystickTouchDown(*startTouchDownMsg);
            }
            ShellPorts::Ui().JoystickTouchDrag(msg);
            break;
        case TouchType::Down:
            // A second finger pressed during a drag must not replace the message that
            // IsTouchHoverUGUI uses to recognise the joystick's finger.
            if (!isJoystickTouch) startTouchDownMsg = msg;
            break;
        case TouchType::None:
            break;
    }
}

void InputManager::Tap(const TouchMsg &touchMsg) {
    auto ray = ShellPorts::Game().TapRay(touchMsg.Position);
    if (!ray) return;
    const auto hits = eng::Physics::RaycastAll(*ray, kTapDistance, raycastMask);
    if (hits.empty()) return;
    eng::Handle<eng::Component> target;
    float nearest = 10000;
    for (const eng::RaycastHit &hit : hits) {
        auto transform = hit.transform();
        if (!transform || !transform->object()->parent()) continue;
        auto actor = ShellPorts::Game().ActorOn(transform->object()->parent());
        // The order of the hits is not relied on: distances 12, 7 and 9 leave the actor at 7. The
        // starting value of 10000 lies far beyond the 60 units of the ray.
        if (!actor || !(hit.distance < nearest)) continue;
        nearest = hit.distance;
        target = actor;
    }
    // When the ray hit something but no actor, the empty target is still passed on; a ray that
    // hits nothing has returned earlier without this call.
    ShellPorts::Game().SetPlayerInput(target);
}
