#pragma once
/// A player character: the local player's own or another player's, with its player
/// record, the move points sent to the server (so that their echoes do not drag the own
/// character back), the places (camp, tavern, guild map, cutscene) where its moves are not
/// reported, guild-defence following, the task-dialog button test and its idle and walk
/// animations.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "actors/actor.h"
#include "engine/scene/object.h"

class PlayerInfo;
class HeroActor;

class REFLECTED PCActor : public Actor {
public:
    /// The model template of player characters in battle scenes.
    static inline std::string playerModelPath = "Character/Player/Player_Blank/Player_Blank";
    /// Sent points kept for the echo filter.
    static constexpr std::size_t kStorePathSize = 20;

    bool isDownButtonSkill = false;
    float timer = 0;  ///< Seconds since the last task-dialog test.
    float mapTransformingTime = 0.2f;
    CommonUtility::Vec2 savePosInZoneMap;
    /// The paced move report may send.
    bool isSendMovePoint = true;
    CommonUtility::Vec2 movementTempPos;
    bool isInTavernMap = false;
    bool isInGuildMap = false;
    bool isInPlot = false;
    CommonUtility::Vec2 savePosEnterPlot;
    /// The NPC or goods whose task-dialog button is offered; -1 for none.
    std::int32_t curNpcId = -1;
    float curDis = 0;  ///< Squared distance to it.
    bool isNpc = true;
    HIDDEN std::function<void()> backDialogCallBack;
    eng::Vec3 backTargetPos;
    MoveType backDialogMoveType = MoveType::Right;
    bool isBackDialog = false;

    /// The record as a player record, taken on first use.
    PROPERTY std::shared_ptr<PlayerInfo> playerInfo();
    eng::Handle<HeroActor> OwnHeroActor;
    PROPERTY float Radius() const { return 1; }

    void PlayActorCue(const std::string &animID) override { (void)animID; }
    void SetActorObjectActive(bool active) override;
    void SetActorActiveByLimit(bool active) override;
    void ForwardToTarget() override;
    void BuildActor() override;
    void CreateActorTitle() override;
    void CreateActorModel() override;
    void OnBuildActorFinish() override;
    void BindWeaponById(std::int32_t id) { BindWeapon(id); }
    void RemoveCurWeapon() { RemoveWeapon(); }
    bool CheckIsHaveBack() const { return bool(mBackObject); }
    /// Turns the back piece to its dialog pose (or back) in 0.3 s, then calls the action;
    /// nothing (and no action) without a back piece or when it is already so. True when the
    /// turn started.
    bool SetBackDialogState(bool isDialog, std::function<void()> action);
    eng::Vec3 GetBackModePos();

    void InitSelfPlayerCamera();
    void InitK7Camera();
    void ResetFollowState();
    /// In the guild defence scene: follows the member listed before this role, if any.
    void InitGuildDefenceFollowState();
    void UpdateFollowState(bool followState, std::int64_t targetUid);
    void PlayIdleAnim() override;
    void PlayRunAnim();
    void Process(float deltaTime) override;
    void ProcessCustomComponent(float deltaTime) override;

    void SetupMovement(float posX, float posY, float destX, float destY, bool isForceBind) override;
    void ResetMovement(float destX, float destY);
    /// Called by the network sender for each move report it writes, also from I/O callbacks.
    void SaveSyncPath(float x, float y);
    void ClearSyncPath();
    bool IsSendMovePoint() const { return isSendMovePoint; }

    bool IsInCampMap() const { return isInCampMap; }
    void SetCampMapPlayer();
    void SetZoneMapPlayer();
    void ChangSceneSetState(bool isSendMoveEnd);
    bool IsInTavernMap() const { return isInTavernMap; }
    void SetTavernMapPlayer();
    void LeaveTavernMapPlayer();
    bool IsInGuildMap() const { return isInGuildMap; }
    void SetGuildMapPlayer();
    void LeaveGuildMapPlayer();
    void EnterPlot();
    void LeavePlot();
    bool IsInPlot() const { return isInPlot; }
    void UpdatePlotStartPos(float x, float y) { savePosEnterPlot = {x, y}; }

    /// Offers the dialog button of the nearest interactive NPC or goods in reach.
    void CheckNpcDialogVisible();
    void UpdatePCActorGuild(const std::string &guildName);

    void InitFSM() override;
    void FsmAIUpdate() override;

    /// Whether a sent point equals the position, both coordinates exactly.
    bool IsSentPoint(float x, float y);

private:
    static constexpr float kBackDialogSeconds = 0.3f;
    static constexpr float kBackDialogOffset = 1.2f;
    static constexpr float kBackDialogYaw = 135;

    void OnBackDialogArrived();

    std::shared_ptr<PlayerInfo> mPlayerInfo;
    std::mutex storeGuard_;
    std::deque<CommonUtility::Vec2> mStorePath;
};
