#pragma once
/// A player character: the local player's own or another player's, with its player
/// record, hand-held weapon, the move points sent to the server and the places (camp,
/// tavern, guild map, cutscene) where its moves are not reported.

#include <cstdint>
#include <functional>
#include <string>

#include "actors/actor.h"

class PCActor : public Actor {
public:
    bool isInGuildMap = false;

    /// The own character outside barrack mode: the current camera follows it.
    void InitSelfPlayerCamera();
    /// Stops a move, faces 0, goes idle and refreshes the shadow when the map changes.
    void ChangSceneSetState(bool isSendMoveEnd);
    void SetCampMapPlayer();
    void SetZoneMapPlayer();
    void SetTavernMapPlayer();
    void LeaveTavernMapPlayer();
    void SetGuildMapPlayer();
    void LeaveGuildMapPlayer();
    void UpdateFollowState(bool isFollow, std::int64_t followUid);
    void UpdatePCActorGuild(const std::string &guildName);
    /// Which interactive NPC or goods near the player shows its dialog mark.
    void CheckNpcDialogVisible();
    /// Once per cutscene: move points stop and the position is saved.
    void EnterPlot();
    /// Move points resume and the saved position is restored.
    void LeavePlot();
    void UpdatePlotStartPos(float x, float z);
    /// Slides the back ornament aside (true) or back in 0.3 s, then calls the callback;
    /// nothing (and no callback) without an ornament or when it is already so. True when
    /// a slide started.
    bool SetBackDialogState(bool isInDialog, std::function<void()> callback);
};
