#pragma once
/// A player character: the local player's own or another player's, with its player
/// record, hand-held weapon, the move points sent to the server and the places (camp,
/// tavern, guild map, cutscene) where its moves are not reported.

#include <cstdint>

#include "actors/actor.h"

class PCActor : public Actor {
public:
    /// Attaches the hand-held weapon model of that id.
    void BindWeaponById(std::int32_t id);
    void RemoveCurWeapon();
    /// Re-evaluates which NPC or goods near the player shows its dialog mark.
    void CheckNpcDialogVisible();
};
