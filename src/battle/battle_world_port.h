#pragma once
/// The battle play-back's answers to what the camera animations ask of it: the fixed
/// camera, the battle speed, the current unit action and its dodged hits.

namespace Battle {

/// Installs them as the world's battle port.
void InstallBattleWorldPort();

}  // namespace Battle
