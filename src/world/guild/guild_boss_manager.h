#pragma once
/// Shows or hides the boss NPCs of a guild boss event and plays its camera shot.

#include <cstdint>

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"

class REFLECTED GuildBossManager : public core::Singleton<GuildBossManager> {
public:
    void SetBossVisible(std::int32_t npcId, bool visible);
    /// Every NPC leaves the automatic visibility check and is shown or hidden.
    void SetAllNPCVisible(bool isVisible);
    /// The battle camera plays "HuntingBossPos".
    void SetHuntingBossCamera();
};
