#pragma once
/// The camp and tavern NPCs' loop through the display animations of their table row.

#include <cstdint>
#include <string>
#include <vector>

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMNPCHeroDisplay : public FsmBaseState {
public:
    explicit FSMNPCHeroDisplay(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::NPC_HERO_DISPLAY;
    }

    std::vector<std::string> animList;
    std::int32_t curPlayAniIndex = 0;
    float randomTime = 0;  ///< Seconds a looping animation is held.
    float changeTime = 0;  ///< Seconds until the next animation.
    bool isPlayCurAni = false;
    /// Clip lengths of the list's names, seconds, 0 for a missing clip; filled once per start.
    std::vector<float> clipLengths;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;

private:
    void PlayCurrent();
    void ComputeChangeTime();
};

}  // namespace BattleClientLib
