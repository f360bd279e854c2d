#pragma once
/// The own character kicks the NPC the camp map has chosen, hitting it at the configured moments and
/// reporting the check before the kick ends.

#include <cstdint>
#include <vector>

#include "actors/fsm_manager.h"

class NPCActor;

namespace BattleClientLib {

class FSMCheck : public FsmBaseState {
public:
    /// Reads the kick's hit times, report time and hit effect from `CommanderClientConfig`.
    explicit FSMCheck(eng::Handle<Actor> owner_);

    float animTime = 0;  ///< Seconds left of the kick.
    std::int32_t hitIndex = 0;
    std::vector<float> hitDelay;  ///< Seconds.
    float sendCheckTime = 0;      ///< Seconds before the kick's end.
    std::int32_t hitEffectId = 0;
    eng::Handle<NPCActor> checkNPC;
    bool isSendCheck = false;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
