#pragma once
/// Shows or hides the boss NPCs of a hunting-boss scene and plays its camera shot.

#include <cstdint>

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"

class REFLECTED HuntingBossManager : public core::Singleton<HuntingBossManager> {
public:
    /// The NPC leaves the automatic visibility check, then is shown or hidden.
    void SetBossVisible(std::int32_t npcId, bool visible);
    /// The battle camera plays "HuntingBossPos".
    void SetHuntingBossCamera();
};
