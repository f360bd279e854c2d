#pragma once
/// The guild camping quiz: two answer points A and B on the ground and a barbecue
/// shelf, all NPCs; it tells the scripts when the local player walks into or out of an
/// answer point during the answer stage.

#include <cstdint>
#include <memory>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

class NPCActor;
namespace Engine {
class BaseEffect;
}

class REFLECTED GuildBBQManager : public core::Singleton<GuildBBQManager> {
public:
    std::int32_t bbqShelfId = 0;
    std::int32_t pointAId = 0;
    std::int32_t pointBId = 0;
    /// Row of `GuildBBQMapClient` in use; below 0 the quiz is off.
    std::int32_t mSceneId = -1;
    std::int32_t currStage = 0;
    /// The stage in which answers are taken.
    std::int32_t answerStage = 4;
    float radiuspointA = 0;
    float radiuspointB = 0;
    bool isInPointARange = false;
    bool isInPointBRange = false;
    HIDDEN eng::Handle<NPCActor> pointA;
    HIDDEN eng::Handle<NPCActor> pointB;
    HIDDEN std::shared_ptr<Engine::BaseEffect> pointAEff;
    HIDDEN std::shared_ptr<Engine::BaseEffect> pointBEff;

    void SetSceneId(std::int32_t sceneId);
    void SetCurrStage(std::int32_t stage) { currStage = stage; }
    void ResetChooseState();
    void SetPointActive(bool isShow);
    /// The right-answer effect on point 1 (A) or 2 (B), and its sound in every case.
    void ShowCorrectEff(std::int32_t point);
    void ShowBBQEffectByQuality(std::int32_t quality);
    void SetBBQShelfActive(bool isShow);
    /// Tells the scripts of a walk into A (1), into B (2) or out of the point (3).
    void CheckActorChooseState();

protected:
    void Update() override;
};
