#pragma once
/// A player character: the local player's own or another player's, with its player
/// record, hand-held weapon, the move points sent to the server and the places (camp,
/// tavern, guild map, cutscene) where its moves are not reported.

#include <string>

#include "actors/actor.h"

class PCActor : public Actor {
public:
    bool isInGuildMap = false;

    void UpdatePCActorGuild(const std::string &guildName);
    /// The own character outside barrack mode: the current camera follows it.
    void InitSelfPlayerCamera();
};
