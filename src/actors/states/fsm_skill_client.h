#pragma once
/// One cast: start, loop and end animations, effects on the caster and its target, the skill camera, and the
/// hit moments at which the battle applies the skill's damage.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class Skill;

class FsmSkillClient : public FsmBaseState {
public:
    explicit FsmSkillClient(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::SKILL;
    }

    std::shared_ptr<Skill> skill;
    float skillAnimDelay = 0;    ///< Seconds before the start animation plays.
    float skillLeftTime = 0;     ///< Seconds until the state ends.
    float loopAnimLeftTime = 0;  ///< Seconds until the end animation plays.
    std::int32_t skillEffectCount = 0;
    std::int32_t skillEffectCountMax = 0;
    bool loopAnimEnd = false;
    /// Trigger times of the hit entries, seconds; absent without a hit configuration.
    std::optional<std::vector<float>> skillEffectTimeList;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;

private:
    /// When the start animation finishes: the loop animation and its effects.
    void OnStartAnimEnd();
    /// The end action of the skill camera.
    void StartAttackPosCamera();
    void StartEffectsOnCaster(const std::vector<std::int32_t> &ids);
    bool isTurn = false;
};

}  // namespace BattleClientLib
