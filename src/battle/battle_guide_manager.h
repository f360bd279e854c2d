#pragma once
/// The guided (tutorial) battle: it holds the triggers of the guide's row, checks them
/// every frame while the battle runs, plays the guide's scene camera effect with its two
/// timed sounds, and lets the scripts show, hide and place the player's heroes.
/// Built from: the battle guide and plot triggers.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

namespace eng {
class Object;
}
namespace DataProperty {
class Data;
}

namespace Battle {

class BasePlotTrigger;

class REFLECTED BattleGuideManager : public core::Singleton<BattleGuideManager> {
public:
    static constexpr float kFirstSoundTime = 3.13f;  ///< Seconds after the effect starts.
    static constexpr float kSecondSoundTime = 4.8f;

    bool isStartBattle = false;
    std::shared_ptr<DataProperty::Data> guideBattleData;
    std::vector<std::shared_ptr<BasePlotTrigger>> triggerList;
    eng::Handle<eng::Object> battleSceneEff;
    eng::Handle<eng::Object> sceneEffect;
    /// 1 waits for the first sound, 2 for the second.
    std::int32_t playSoundStage = 1;
    float playSoundTimer = 0;  ///< Seconds.
    bool isPlaySound = false;

    /// Takes the guide's row and makes the triggers of its "Triggers" list.
    void InitBattleGuideConfig(std::shared_ptr<DataProperty::Data> guideBattleData);
    void OnStartBattle() { isStartBattle = true; }
    void OnLeaveBattle();
    void PlayCameraAnim(std::int32_t cameraId, std::int32_t duration);
    void OnCameraAnimStop();
    void SetHeroShow(bool isShow, std::int32_t id);
    void SetHeroPos(std::int32_t heroId, float x, float y);
    bool IsPlayerHero(std::int32_t id) const;
    /// A monster of that id was born into the running battle (a called monster): the
    /// monster-born triggers hear of it.
    HIDDEN void OnMonsterBorn(std::int32_t monsterId);
    // The guide's operations that do nothing in this client.
    void SetPlayerShow(bool) {}
    void SetHeroStopFight(bool, std::int32_t) {}
    void SetHeroMovePos(std::int32_t, float, float) {}
    void PauseBattle(bool) {}
    void SetSkillEnergyFull(std::int32_t, std::int32_t) {}
    void DoSkill(std::int32_t, std::int32_t) {}

protected:
    void Update() override;
};

}  // namespace Battle
