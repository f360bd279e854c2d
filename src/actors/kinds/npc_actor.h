#pragma once
/// A zone NPC: its look from the NPC model table, its visibility by distance to the local
/// player, by task, by plot, by gate conditions and by the camp and tavern maps, the gate
/// check that starts a scene transfer, the task marker effect, its idle animation and its
/// display and dissolve entries.

#include <memory>

#include "actors/actor.h"

class NPCInfo;
enum class TaskTipState : std::int32_t;
namespace Engine {
class BaseEffect;
}

class REFLECTED NPCActor : public Actor {
public:
    /// The gate may start a transfer on the next check.
    bool isCheckTransfor = true;
    float gateCheckStartTime = 0;
    float gateCheckTime = 0.1f;  ///< Seconds between gate checks.
    /// The local player stood inside the gate's collider at the last check.
    bool isInTransforArea = false;
    float npcCheckStartTime = 0;
    float npcCheckTime = 1.0f;  ///< Seconds between visibility checks.
    HIDDEN std::shared_ptr<Engine::BaseEffect> taskEff;

    /// The record as an NPC record, cached on first read.
    PROPERTY std::shared_ptr<NPCInfo> mNPCInfo();

    void BuildActor() override;
    void OnBuildActorFinish() override;
    void InitModelData() override;
    void CreateActorModel() override;
    void SetActorActive(bool active) override;
    void OnDestroyActor() override;
    void PlayIdleAnim() override;
    void SetActorInfo(std::shared_ptr<ActorInfo> info) override;
    void InitFSM() override;
    void FsmAIUpdate() override;
    void Process(float deltaTime) override;
    void ProcessCustomComponent(float deltaTime) override;

    /// The NPC's visibility rule.
    void CheckVisible();
    /// The gate check: the player inside the gate's collider for two checks transfers.
    void TransferDoorDetection();
    void OnDissolutionShow();
    void SetNPCTitleActive(bool isShow);
    void SetNpcTaskTip(std::int32_t taskId, TaskTipState state);
    /// Shows or removes the task marker effect.
    void UpdateDialogState(bool isShow);

private:
    std::shared_ptr<NPCInfo> mNpcInfo;
};
