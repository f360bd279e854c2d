#pragma once
/// The camp and tavern NPCs' loop through the display animations of their table row.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/fsm_manager.h"

namespace eng {
class AnimationClip;
}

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
    /// The NPC's clip of each name of the list, none for a missing one; filled once per start.
    std::vector<std::shared_ptr<eng::AnimationClip>> aniClips;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;

private:
    void PlayCurrent();
    void ComputeChangeTime();
};

}  // namespace BattleClientLib
