// The local player's reach to its move stick.

#include "actors/joystick/joystick.h"
#include "actors/player.h"
#include "engine/core/error.h"
#include "world/map/map_manager.h"

bool PLAYER::IsUsingJoystick() { return joystick && joystick->IsUsingJoystick(); }

void PLAYER::DisableJoystick() {
    if (!joystick || !joystick->isOnArea) return;
    TouchMsg release;
    release.Type = TouchType::Up;
    release.fingerId = joystick->curFingerId;
    release.Position = {joystick->touchPosition.x, joystick->touchPosition.y, 0};
    joystick->OnBgTouchUp(release);
}

void PLAYER::PauseJoystick(bool pause) {
    if (joystick) joystick->PauseJoyStick(pause);
}

void PLAYER::SetJoyStickEnable(bool enable) {
    if (!joystick) return;
    // The stick never shows on a dungeon map.
    auto map = MapManager::Inst();
    if (enable && map && map->isDungeonMap) enable = false;
    joystick->SetJoyStickActive(enable);
}
