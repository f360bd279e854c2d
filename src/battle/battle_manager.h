#pragma once
/// The play-back of one battle that the server resolves: it keeps the battle's units and
/// the unit action being played, applies the server's rounds, operations and cast results
/// to the characters, holds back what must wait (cast results for a unit still taking
/// damage, a round end, called monsters), sets the play-back speed, and answers each
/// finished step. Battle videos are played through the same steps.
/// Built from: the battle manager, with its camera cues and target touch.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/battle_types.h"
#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/value.h"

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

class BattleManager : public core::Singleton<BattleManager> {
public:
    using ActionState = Brenic::Share::Common::Battle::NetActionState;
    using UnitList = std::map<std::int32_t, std::shared_ptr<BattleClientLib::BattleUnitInfo>>;

    eng::Handle<BattleCameraController> battleCamera;
    /// The unit whose operation is being played; 0 when none.
    std::int32_t curInstanceId = 0;
    std::shared_ptr<BattleClientLib::BattleUnitAction> curUnitAction;
    std::shared_ptr<const std::vector<std::shared_ptr<Message::MsgCastSkill>>> curCastSkillList;
    std::int32_t curCastSkillIndex = 0;
    bool isAutoBattle = false;
    std::shared_ptr<Message::MsgRoundEnd> msgRoundEnd;
    bool isInitBattle = false;
    float battleSpeed = 1;
    bool isFixedCamera = false;
    eng::Handle<eng::Object> sceneCameraAnimNode;
    /// The attacking side's units (team 1) and all others, by instance id.
    UnitList atkList;
    UnitList defList;
    std::vector<std::shared_ptr<Message::MsgCastSkillEnd>> cacheCastSkillEndMsgList;
    std::shared_ptr<Message::MsgCallMonsters> msgCall;

    bool IsChargeEndBeginAction() const { return isChargeEndBeginAction_; }
    void SetIsWaitChargeEnd(bool wait) { isChargeEndBeginAction_ = wait; }
    DungeonState InitDungeonState() const { return initDungeonState_; }
    void InitDungeonState(DungeonState state) { initDungeonState_ = state; }
    ActionState NetActionState() const { return netActionState_; }
    void NetActionState(ActionState state) { netActionState_ = state; }
    bool IsWaitCallMonster() const { return isWaitCallMonster_; }
    bool IsVideo() const { return isVideo_; }
    void IsVideo(bool on) { isVideo_ = on; }
    std::int32_t CurEnemyRound() const { return curEnemyRound_; }
    void CurEnemyRound(std::int32_t round) { curEnemyRound_ = round; }
    bool IsInputSwitch() const { return isInputSwitch_; }
    float BattleSpeed() const { return battleSpeed; }
    bool IsBattleSpeedUp() const { return battleSpeed > 1; }

    void InitAwake() override;
    void InitBattle(std::int32_t dungeonId);
    void LeaveBattleScene();

    // ---- Units ----
    void RestoreTeamList();
    void InitBattleInfo(const Message::Model::UnitBattleInfo &info);
    void UpdateActorInfo(const Message::Model::UnitBattleInfo &info);
    void RefreshBattleUnitInfo(const Message::Model::UnitBattleRefresh &refresh);
    void SetSkipBattleUnitInfo(std::int32_t id, std::int64_t hp);

    // ---- Operations and casts ----
    void OnSetActionActor(const eng::Value &param);
    void CurActionActorStartCharge();
    void SetCurOperationInstanceId(std::int32_t id) { curInstanceId = id; }
    std::int32_t GetCurOperationInstanceId() const { return curInstanceId; }
    /// Ends the current unit action when it belongs to that instance.
    void EndAction(std::int32_t instanceId);
    /// The same, reached from a death.
    void OnEndAction(std::int32_t actorId);
    bool CheckIsLastAction() const;
    void SetCacheCastSkillEndMsg(std::shared_ptr<Message::MsgCastSkillEnd> msg);
    bool IsCacheCastSkillEndMsg(std::int32_t instanceId) const;
    void UseCacheCastSkillEndMsg();

    // ---- Round end and called monsters ----
    void SetRoundEndMsg(std::shared_ptr<Message::MsgRoundEnd> msg);
    bool IsLastActorInRound() const;
    void SetMsgCallMonsters(std::shared_ptr<Message::MsgCallMonsters> msg);
    void OnStartCallMonsters();
    bool IsCallMonsterActionState() const;

    // ---- Speed, camera and end ----
    void SetIsAutoBattle(bool on) { isAutoBattle = on; }
    void SetBattleSpeed(float speed);
    void ResetBattleSpeed();
    void OnBattleSkip();
    void OnBattleResult(bool isWin);
    /// The battle camera and positions are mirrored for that unit (team 2).
    bool IsTurnBattleCamera(std::int32_t instanceId) const;
    void StartAttackPosCameraAnim(bool isHero, bool isTurn, std::int32_t attackType);
    void StartDefaultCameraAnim();
    /// The targets remembered for a target camp and count, or none.
    const std::vector<std::int32_t> *GetSaveSkillTargets(std::int32_t targetCamp,
                                                         std::int32_t targetCount) const;
    void SaveSkillTargets(std::int32_t targetCamp, std::int32_t targetCount, std::vector<std::int32_t> ids);

private:
    bool isChargeEndBeginAction_ = false;
    DungeonState initDungeonState_ = DungeonState::Created;
    ActionState netActionState_ = ActionState::None;
    bool isWaitCallMonster_ = false;
    bool isVideo_ = false;
    std::int32_t curEnemyRound_ = 0;
    bool isInputSwitch_ = false;
};

}  // namespace Battle
