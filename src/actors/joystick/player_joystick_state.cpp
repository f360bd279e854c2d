// The local player's reach to its move stick.

#include "actors/joystick/joystick.h"
#include "actors/player.h"
#include "engine/core/error.h"
#include "world/map/map_manager.h"

bool PLAYER::IsUsingJoystick() { return mJoystickScript && mJoystickScript->IsUsingJoystick(); }

// Ends a held touch with a release built from the stick's own finger id and last position, so it
// passes through the stick's own release handler. Without a held touch it does nothing.
void PLAYER::DisableJoystick() {
    if (!mJoystickScript || !mJoystickScript->isOnArea) return;
    TouchMsg release;
    release.Type = TouchType::Up;
    release.fingerId = mJoystickScript->curFingerId;
    release.Position = {mJoystickScript->touchPosition.x, mJoystickScript->touchPosition.y, 0};
    mJoystickScript->OnBgTouchUp(release);
}

void PLAYER::PauseJoystick(bool pause) {
    if (mJoystickScript) mJoystickScript->PauseJoyStick(pause);
}

void PLAYER::SetJoyStickEnable(bool enable) {
    if (!mJoystickScript) return;
    // The stick never shows on a dungeon map.
    auto map = MapManager::Inst();
    // Hiding is passed on for any map; without a map manager, enable stands as given.
    if (enable && map && map->isDungeonMap) enable = false;
    mJoystickScript->SetJoyStickActive(enable);
}
