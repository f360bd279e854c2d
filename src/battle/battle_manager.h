#pragma once
/// The play-back of one battle that the server resolves: it keeps the battle's units and
/// the unit action being played, applies the server's rounds, operations and cast results
/// to the characters, holds back what must wait (cast results for a unit still taking
/// damage, a round end, called monsters), sets the play-back speed, places and animates
/// the battle camera at the battle's fixed moments, lets a touch re-target the acting
/// unit's skill, and answers each finished step. Battle videos are played through the
/// same steps.
/// Built from: the battle manager, with its camera cues and target touch.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/battle_types.h"
#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/time/routine.h"
#include "platform/debug/touch_msg.h"

class BattleCameraController;
namespace eng {
class Object;
}
namespace Message {
class MsgCallMonsters;
class MsgCastSkill;
class MsgCastSkillEnd;
class MsgRoundEnd;
}  // namespace Message
namespace Message::Model {
class UnitBattleInfo;
class UnitBattleRefresh;
}  // namespace Message::Model
namespace BattleClientLib {
class BattleUnitAction;
class BattleUnitInfo;
}  // namespace BattleClientLib

namespace Battle {

/// The state of a dungeon when it was entered.
enum class DungeonState : std::int32_t { Created = 0, Open = 1, Started = 2, Stopped = 3, Closed = 4 };

class REFLECTED BattleManager : public core::Singleton<BattleManager> {
public:
    using ActionState = Brenic::Share::Common::Battle::NetActionState;
    using TargetCampType = Brenic::Share::Common::Battle::TargetCampType;
    using UnitList = eng::OrderedMap<std::int32_t, std::shared_ptr<BattleClientLib::BattleUnitInfo>>;
    using Refresh = std::shared_ptr<Message::Model::UnitBattleRefresh>;
    using RefreshList = std::vector<Refresh>;

    static constexpr float kRoundEndWait = 0.2f;     ///< Seconds of game time.
    static constexpr float kCallMonsterWait = 1.0f;  ///< Seconds of game time, twice.
    static constexpr float kTouchRayLength = 300;

    eng::Handle<BattleCameraController> battleCamera;
    /// The unit whose operation is being played; 0 when none.
    std::int32_t curInstanceId = 0;
    std::shared_ptr<BattleClientLib::BattleUnitAction> curUnitAction;
    /// The cast-skill-end message whose casts are played; its list stays after the end.
    std::shared_ptr<Message::MsgCastSkillEnd> curCastSkillList;
    std::int32_t curCastSkillIndex = 0;
    bool isAutoBattle = false;
    std::shared_ptr<Message::MsgRoundEnd> msgRoundEnd;
    bool isInitBattle = false;
    /// Between a shown round end and its answer; seconds of game time.
    float waitRoundEnd = 0.2f;
    float battleSpeed = 1;
    bool isFixedCamera = false;
    eng::Handle<eng::Object> sceneCameraAnimNode;
    /// Target camp to target count to the ids last chosen.
    std::map<TargetCampType, std::map<std::int32_t, std::vector<std::int32_t>>> saveSkillTargetDic;
    /// The attacking side's units (team 1) and all others, by instance id.
    UnitList atkList;
    UnitList defList;
    /// Cast results held back for one acting unit; empty when none.
    std::vector<std::shared_ptr<Message::MsgCastSkillEnd>> cacheCastSkillEndMsgList;
    std::shared_ptr<Message::MsgCallMonsters> msgCall;

    PROPERTY bool IsChargeEndBeginAction() const { return isChargeEndBeginAction_; }
    void SetIsWaitChargeEnd(bool wait) { isChargeEndBeginAction_ = wait; }
    DungeonState InitDungeonState() const { return initDungeonState; }
    void InitDungeonState(DungeonState state) { initDungeonState = state; }
    ActionState NetActionState() const { return netActionState; }
    void NetActionState(ActionState state) { netActionState = state; }
    PROPERTY bool IsWaitCallMonster() const { return isWaitCallMonster_; }
    /// The call sequence of the monsters is running (between its first and last wait).
    bool IsCallingMonsters() const { return bool(callRoutine_); }
    bool IsVideo() const { return isVideo; }
    void IsVideo(bool on) { isVideo = on; }
    std::int32_t CurEnemyRound() const { return curEnemyRound; }
    void CurEnemyRound(std::int32_t round) { curEnemyRound = round; }
    bool IsInputSwitch() const { return isInputSwitch; }
    void IsInputSwitch(bool on) { isInputSwitch = on; }
    PROPERTY float BattleSpeed() const { return battleSpeed; }
    PROPERTY bool IsBattleSpeedUp() const { return battleSpeed > 1; }

    void InitAwake() override;
    void InitBattle(std::int32_t dungeonId);
    void LeaveBattleScene();

    // ---- Units ----
    void RestoreTeamList();
    void InitBattleInfo(const Message::Model::UnitBattleInfo &info);
    void UpdateActorInfo(const Message::Model::UnitBattleInfo &info);
    void RefreshBattleUnitInfo(const Message::Model::UnitBattleRefresh &refresh);
    /// The direct variant for a check-end message: no script record, no waiting state.
    void RefreshBattleUnitInfo(const RefreshList &list);
    void RefreshBattleRoundUnitInfo(const RefreshList &list, bool isRoundStart);
    void SetSkipBattleUnitInfo(std::int32_t id, std::int64_t hp);

    // ---- Operations and casts ----
    void OnSetActionActor(const eng::Value &param);
    void CurActionActorStartCharge();
    void SetCurOperationInstanceId(std::int32_t id) { curInstanceId = id; }
    std::int32_t GetCurOperationInstanceId() const { return curInstanceId; }
    /// Plays the casts of a cast-skill-end message one after the other.
    void RefreshBattleUnitInfo(std::int32_t instanceId, std::shared_ptr<Message::MsgCastSkillEnd> casts);
    /// Ends the current unit action when it belongs to that instance.
    void EndAction(std::int32_t instanceId);
    /// The unit action of that unit has ended: the next cast, or the end of the operation.
    void OnEndAction(std::int32_t actorId);
    bool IsKeepIntervenePosition(std::int32_t actorId) const;
    bool CheckIsLastAction() const;
    const std::shared_ptr<BattleClientLib::BattleUnitAction> &GetCurBattleUnitAction() const {
        return curUnitAction;
    }
    bool IsCurUnitActionEnd() const;
    void BreakCurBattleAction();
    void SetCacheCastSkillEndMsg(std::shared_ptr<Message::MsgCastSkillEnd> msg);
    bool IsCacheCastSkillEndMsg(std::int32_t instanceId) const;
    void UseCacheCastSkillEndMsg();

    // ---- Round end and called monsters ----
    void SetRoundEndMsg(std::shared_ptr<Message::MsgRoundEnd> msg) { msgRoundEnd = std::move(msg); }
    bool IsLastActorInRound() const { return msgRoundEnd != nullptr; }
    void SetMsgCallMonsters(std::shared_ptr<Message::MsgCallMonsters> msg);
    void OnStartCallMonsters();
    bool IsCallMonsterActionState() const { return isWaitCallMonster_; }

    // ---- Speed and end ----
    void SetIsAutoBattle(bool on) { isAutoBattle = on; }
    void SetBattleSpeed(float speed);
    void ResetBattleSpeed() { SetBattleSpeedInternal(1); }
    void OnBattleSkip();
    void OnBattleResult(bool isWin);

    // ---- Camera ----
    void SetBattleStartCamera();
    void StartEnterBattleCameraAnim();
    void StartDefaultCameraAnim();
    void StartAttackPosCameraAnim(bool isHero, bool isTurn, std::int32_t attackType);
    void StartSelectAllyCameraAnim();
    void StartCurActorAttckPosCameraAnim();
    bool IsCurAnim(const std::string &animName) const;
    /// The battle camera and positions are mirrored for that unit (team 2).
    bool IsTurnBattleCamera(std::int32_t instanceId) const;
    void SetBattleCameraIsFixed(bool isFixed);
    bool IsSkipCameraAnim() const { return isFixedCamera; }
    eng::Handle<eng::Object> GetSceneCameraNode() const { return sceneCameraAnimNode; }
    void OnOpenActorInfo(const eng::Value &param);
    void OnCloseActorInfo(const eng::Value &param);

    // ---- Touch ----
    void ProcessInput();
    int GetTouchCount(bool realTouch) const;
    void OnSelectTouch(int touchCnt);
    bool GetTouchMsg(int index, TouchMsg &msg) const;
    void OnSelectSkillTarget(const eng::Value &param);

    // ---- Remembered targets ----
    /// The targets remembered for a target camp and count, or none.
    const std::vector<std::int32_t> *GetSaveSkillTargets(std::int32_t targetCamp,
                                                         std::int32_t targetCount) const;
    void SaveSkillTargets(std::int32_t targetCamp, std::int32_t targetCount, std::vector<std::int32_t> ids);

protected:
    void Update() override;

private:
    void RefreshBattleInfo(const Message::Model::UnitBattleRefresh &refresh);
    void ParseBattleInfo(const Message::Model::UnitBattleRefresh &refresh);
    void BeginAction(std::int32_t index);
    void SetCurActorAction(const Refresh &refresh);
    void ShowRoundEnd();
    void SetBattleSpeedInternal(float speed);
    void AddListeners();
    void RemoveListeners();
    /// The owned refreshes of one cast, sharing the message's life.
    RefreshList CastUnits(std::int32_t index) const;
    eng::Routine RoundEndDelay();
    eng::Routine OnCallMonsters();
    eng::Routine OnCallMonstersEnd();

    bool isChargeEndBeginAction_ = false;
    DungeonState initDungeonState = DungeonState::Created;
    ActionState netActionState = ActionState::None;
    bool isWaitCallMonster_ = false;
    bool isVideo = false;
    std::int32_t curEnemyRound = 0;
    bool isInputSwitch = false;
    bool listening_ = false;
    eng::RoutineId roundEndRoutine_;
    eng::RoutineId callRoutine_;
};

}  // namespace Battle
