#pragma once
/// The small steps that the backdrop scenes' Show and Close operations are made of: the
/// settings rows of each kind, and what they do to the local player, the camera rigs and
/// the main UI.

#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace BackdropSteps {

/// The "default" cell of the table's row of that name; "" without it.
std::string Setting(const std::string &table, const std::string &row);
/// The text split at the separator; an empty text gives no items.
std::vector<std::string> Split(const std::string &text, char separator);
/// "Character_Enter_Pos" as x, z: whole numbers (0 for what is not one) or floats.
eng::Vec2 EnterPos(const std::string &table, bool integers);

/// The local player's machine goes to IDLE at once.
void PlayerToIdle();
/// The current rig follows the local player's character again.
void CameraBackOnPlayer();
/// The current rig lets go of its target.
void CameraDropTarget();
/// The zone camera's pinch zoom on or off.
void SetGestures(bool enabled);
/// The layer "PlayerActor" in the zone camera's or the battle camera's culling mask.
void ShowPlayerOnZoneCamera(bool show);
void ShowPlayerOnBattleCamera(bool show);
/// The player's model goes to its record position.
void SnapPlayer();
void PlayerHeightZero();
void FacePlayer(float angle);
void ShowMainUI(bool show);
void ResetZoneCameraOffset();
/// The zone camera stays within the backdrop's box: top 17, bottom 12, left and right.
void ZoneBoundariesOn(float left, float right);
void ZoneBoundariesOff();

}  // namespace BackdropSteps
