// The battle manager's flow: units and refreshes, the acting unit and its casts, held
// cast results, the round end and called monsters, skip, result, speed and leaving.

#include "battle/battle_manager.h"

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/hud/damage_effect.h"
#include "actors/records/actor_info.h"
#include "battle/battle_actors.h"
#include "battle/battle_guide_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "battle/records/battle_records.h"
#include "battle/records/hero_info.h"
#include "battle/skill_library.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/util/game_util.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "online/net_game_res.h"
#include "presentation/sound/sound_manager.h"
#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"
#include "ui/ui.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"

namespace Battle {

namespace {

using BattleClientLib::FindActor;

using BattleClientLib::FsmStateType;
using Brenic::Share::Common::Battle::BuffType;
using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;

constexpr const char *kClass = "BattleManager";
constexpr const char *kNoTarget = "找不到目标 id:{0}";
constexpr std::int32_t kAttackTeam = 1;

void SetHp(Actor &actor, const Message::Model::HPInfo &hp) {
    actor.mInfo->SetHp(hp.Hp(), hp.HpMax());
    actor.mInfo->SetShieldHp(hp.Shield());
}

void DoDamage(Actor &actor, const protocol::MessageList<Message::Model::DamageInfo> &list) {
    using Brenic::Share::Common::Battle::DamageHitType;
    using Brenic::Share::Common::Battle::DamageType;
    for (const auto &info : list)
        actor.OnHit(info.Value(), info.CasterId(), info.SkillId(), info.SkillEffectId(),
                    DamageType(info.DamageType()), DamageHitType(info.HitType()));
}

void ResetBuffTips(Actor &actor) {
    if (auto numbers = actor.DamageEffect()) numbers->ResetBuff();
}

void DoBuff(Actor &actor, const protocol::MessageList<Message::Model::BuffInfo> &add,
            const protocol::MessageList<Message::Model::BuffInfo> &remove) {
    ResetBuffTips(actor);
    std::int32_t morph = actor.mInfo->morphBuffId;
    for (const auto &buff : add) {
        actor.AddBuff(buff.Id(), buff.StackNum(), buff.DuringTime(), buff.AddType());
        if (BattleClientLib::BuffData(buff.Id(), 0, 0).buffType == BuffType::Morph) morph = buff.Id();
    }
    actor.mInfo->morphBuffId = morph;
    for (const auto &buff : remove) actor.RemoveBuff(buff.Id(), buff.StackNum());
}

void RefreshNatureChange(Actor &actor, const protocol::MessageList<Message::Model::NatureUpdateInfo> &list) {
    auto numbers = actor.DamageEffect();
    if (!numbers) return;
    for (const auto &nature : list)
        numbers->AddNatureEffect(eng::Handle<Actor>(&actor),
                                 BattleClientLib::BattleUnitAction::TruncateNature(nature.NatureValue()),
                                 Engine::DamageEffectType::UPDATE_NATURE, nature.NatureType());
}

/// A whole refresh applied at once: hp (when sent), damages, buffs and nature changes.
void ApplyDirect(Actor &actor, const Message::Model::UnitBattleRefresh &refresh) {
    if (auto hp = refresh.Hp()) SetHp(actor, *hp);
    if (!refresh.SkillDamages().empty()) DoDamage(actor, refresh.SkillDamages());
    if (!refresh.OtherDamages().empty()) DoDamage(actor, refresh.OtherDamages());
    DoBuff(actor, refresh.AddBuffList(), refresh.RemoveBuffList());
    RefreshNatureChange(actor, refresh.NatureUpdateList());
}

void ReplaceSkills(Actor &actor, const Message::Model::UnitBattleRefresh &refresh) {
    for (const auto &[oldId, newId] : refresh.SkillChanges()) actor.ReplaceSkill(oldId, newId);
}

}  // namespace

void BattleManager::InitAwake() {
    // Under the managers' object, which lives for the whole process.
    sceneCameraAnimNode = eng::Object::Create("SceneCameraAnim", object());
    if (!battleCamera)
        if (auto cameras = CameraController::Inst()) battleCamera = cameras->BattleCamera();
}

void BattleManager::InitBattle(std::int32_t dungeonId) {
    (void)dungeonId;
    if (isInitBattle) return;
    netActionState = ActionState::None;
    isChargeEndBeginAction_ = false;
    curInstanceId = 0;
    isInitBattle = true;
    curEnemyRound = 1;
    msgRoundEnd.reset();
    cacheCastSkillEndMsgList.clear();
    AddListeners();
}

void BattleManager::AddListeners() {
    if (listening_) return;
    listening_ = true;
    EventManager::AddListener("ON_SET_ACTION_ACTOR",
                              Listener::Method(this, &BattleManager::OnSetActionActor));
    EventManager::AddListener("ON_SELECT_SKILL_TARGET",
                              Listener::Method(this, &BattleManager::OnSelectSkillTarget));
    EventManager::AddListener("ON_OPEN_ACTORINFO", Listener::Method(this, &BattleManager::OnOpenActorInfo));
    EventManager::AddListener("ON_CLOSE_ACTORINFO", Listener::Method(this, &BattleManager::OnCloseActorInfo));
}

void BattleManager::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    EventManager::RemoveListener("ON_SET_ACTION_ACTOR",
                                 Listener::Method(this, &BattleManager::OnSetActionActor));
    EventManager::RemoveListener("ON_SELECT_SKILL_TARGET",
                                 Listener::Method(this, &BattleManager::OnSelectSkillTarget));
    EventManager::RemoveListener("ON_OPEN_ACTORINFO",
                                 Listener::Method(this, &BattleManager::OnOpenActorInfo));
    EventManager::RemoveListener("ON_CLOSE_ACTORINFO",
                                 Listener::Method(this, &BattleManager::OnCloseActorInfo));
}

void BattleManager::Update() {
    // The action may end and be replaced inside its own step: hold it for the call.
    if (auto action = curUnitAction) action->Process(eng::Time::deltaTime());
    ProcessInput();
}

void BattleManager::LeaveBattleScene() {
    curInstanceId = 0;
    curUnitAction.reset();
    cacheCastSkillEndMsgList.clear();
    SetBattleSpeedInternal(1);
    isVideo = false;
    isInitBattle = false;
    RemoveListeners();
    saveSkillTargetDic.clear();
    UI::ChangeMainUIPos(true, true);
    isWaitCallMonster_ = false;
    // Waits still running would answer or create monsters in the next scene.
    if (roundEndRoutine_) StopRoutine(roundEndRoutine_);
    if (callRoutine_) StopRoutine(callRoutine_);
    roundEndRoutine_ = {};
    callRoutine_ = {};
    msgCall.reset();
}

// ---- Units ----

void BattleManager::RestoreTeamList() {
    atkList = {};
    defList = {};
}

void BattleManager::InitBattleInfo(const Message::Model::UnitBattleInfo &info) {
    auto record = std::make_shared<BattleClientLib::BattleUnitInfo>(info);
    // Records go to the scripts by value, which they read as their record class.
    EventManager::Dispatch("ON_REFRESH_UNIT_BATTLE_INFO", eng::Value::Box(*record));
    (record->teamType == kAttackTeam ? atkList : defList).insert_or_assign(record->instanceId, record);
}

void BattleManager::UpdateActorInfo(const Message::Model::UnitBattleInfo &info) {
    auto unit = info.UnitInfo();
    auto actor = unit ? FindActor(unit->InstanceId()) : eng::Handle<Actor>();
    EventManager::Dispatch("ON_REFRESH_UNIT_BATTLE_INFO",
                           eng::Value::Box(BattleClientLib::BattleUnitInfo(info)));
    if (!unit)
        BrenicLog::LogUtil::ErrorFormat(kClass, "UpdateActorInfo", "单位 {0} 缺少 UnitInfo",
                                        {info.InstanceId()});
    if (!actor || !actor->mInfo) return;
    if (auto hp = unit->Hp()) SetHp(*actor, *hp);
    ResetBuffTips(*actor);
    for (const auto &buff : info.BuffList())
        actor->AddBuff(buff.Id(), buff.StackNum(), buff.DuringTime(), buff.AddType());
    actor->CheckDead();
}

void BattleManager::RefreshBattleUnitInfo(const Message::Model::UnitBattleRefresh &refresh) {
    RefreshBattleInfo(refresh);
    ParseBattleInfo(refresh);
}

void BattleManager::RefreshBattleInfo(const Message::Model::UnitBattleRefresh &refresh) {
    EventManager::Dispatch("ON_REFRESH_UNIT_BATTLE_INFO",
                           eng::Value::Box(BattleClientLib::BattleRefreshInfo(refresh)));
}

void BattleManager::ParseBattleInfo(const Message::Model::UnitBattleRefresh &refresh) {
    auto actor = FindActor(refresh.InstanceId());
    if (!actor || !actor->mInfo) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "ParseBattleInfo", kNoTarget, {refresh.InstanceId()});
        return;
    }
    // Without hp information the hit points stay; the rest is applied.
    if (auto hp = refresh.Hp()) SetHp(*actor, *hp);
    if (!refresh.SkillDamages().empty()) DoDamage(*actor, refresh.SkillDamages());
    if (!refresh.OtherDamages().empty()) {
        DoDamage(*actor, refresh.OtherDamages());
        actor->mInfo->isWaitingDamage = true;
    }
    DoBuff(*actor, refresh.AddBuffList(), refresh.RemoveBuffList());
    RefreshNatureChange(*actor, refresh.NatureUpdateList());
    if (actor->mInfo->isWaitingDamage && actor->fsmManager)
        actor->fsmManager->SetNextFsmStateType(
            FsmStateType::WAIT_DAMAGE, true,
            eng::Value::Box(std::make_shared<Message::Model::UnitBattleRefresh>(refresh)));
    ReplaceSkills(*actor, refresh);
}

void BattleManager::RefreshBattleRoundUnitInfo(const RefreshList &list, bool isRoundStart) {
    (void)isRoundStart;
    for (const auto &refresh : list)
        if (refresh) RefreshBattleUnitInfo(*refresh);
}

void BattleManager::RefreshBattleUnitInfo(const RefreshList &list) {
    for (const auto &refresh : list) {
        if (!refresh) continue;
        auto actor = FindActor(refresh->InstanceId());
        if (!actor || !actor->mInfo) {
            BrenicLog::LogUtil::ErrorFormat(kClass, "DoDamage", kNoTarget, {refresh->InstanceId()});
            continue;
        }
        ApplyDirect(*actor, *refresh);
    }
    if (isVideo) EventManager::Dispatch("REQ_CLIENT_ACTION_END");
}

void BattleManager::SetSkipBattleUnitInfo(std::int32_t id, std::int64_t hp) {
    auto actor = FindActor(id);
    if (!actor || !actor->mInfo || !actor->IsAlive()) return;
    actor->mInfo->SetHp(hp, actor->mInfo->maxHp);
    actor->mInfo->SetShieldHp(0);
    actor->CheckDead();
}

// ---- The acting unit and its casts ----

void BattleManager::OnSetActionActor(const eng::Value &param) {
    std::int32_t id =
        param.kind() == eng::Value::Kind::Text ? OKTUtil::ToInt(param.AsText()) : std::int32_t(param.AsInt());
    auto action = std::make_shared<BattleClientLib::BattleUnitAction>();
    action->Init(id);
    curUnitAction = action;
}

void BattleManager::CurActionActorStartCharge() {
    if (auto action = curUnitAction) action->Charge();
}

void BattleManager::SetCurActorAction(const Refresh &refresh) {
    if (curUnitAction && curUnitAction->curActor && curUnitAction->actorId == refresh->InstanceId()) {
        curUnitAction->SetCurActorAction(refresh);
        return;
    }
    OnSetActionActor(eng::Value(refresh->InstanceId()));
    auto action = curUnitAction;
    action->Charge();
    action->SetCurActorAction(refresh);
}

BattleManager::RefreshList BattleManager::CastUnits(std::int32_t index) const {
    RefreshList units;
    if (!curCastSkillList || index < 0 || index >= std::int32_t(curCastSkillList->CastSkills().size()))
        return units;
    auto &cast = curCastSkillList->CastSkills()[std::size_t(index)];
    for (std::size_t i = 0; i < cast.UnitList().size(); ++i)
        units.push_back(Refresh(curCastSkillList, &cast.UnitList()[i]));
    return units;
}

void BattleManager::RefreshBattleUnitInfo(std::int32_t instanceId,
                                          std::shared_ptr<Message::MsgCastSkillEnd> casts) {
    curCastSkillList = std::move(casts);
    isInputSwitch = false;
    curInstanceId = instanceId;
    if (!curCastSkillList || curCastSkillList->CastSkills().empty()) return;
    curCastSkillIndex = 0;
    BeginAction(0);
}

void BattleManager::BeginAction(std::int32_t index) {
    isChargeEndBeginAction_ = false;
    auto units = CastUnits(index);
    for (const auto &refresh : units) {
        auto cast = refresh->CastSkill();
        if (!cast || cast->SkillId() <= 0) continue;
        if (auto caster = FindActor(refresh->InstanceId()); caster && caster->mInfo)
            caster->mInfo->isSkipBattleAction = false;
        else
            BrenicLog::LogUtil::ErrorFormat(kClass, "BeginAction", "找不到行动角色 id:{0}",
                                            {refresh->InstanceId()});
        SetCurActorAction(refresh);
        break;
    }
    for (const auto &refresh : units) {
        if (auto actor = FindActor(refresh->InstanceId()); actor && actor->mInfo) {
            if (auto hp = refresh->Hp()) SetHp(*actor, *hp);
            ReplaceSkills(*actor, *refresh);
        }
        RefreshBattleInfo(*refresh);
        if (curUnitAction) curUnitAction->SetBattleInfo(refresh);
    }
    if (auto action = curUnitAction) {
        auto actor = action->curActor;
        if (actor && actor->mInfo && actor->mInfo->isWaitingDamage) return;
        auto hero = actor ? std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(actor->mInfo) : nullptr;
        if (actor && actor->mInfo && actor->mInfo->IsHero() && actor->IsCanAction() && hero &&
            !hero->isInAttackPos)
            isChargeEndBeginAction_ = true;
        else
            action->BeginAction();
        return;
    }
    for (const auto &refresh : units)
        if (auto actor = FindActor(refresh->InstanceId()); actor && actor->mInfo)
            ApplyDirect(*actor, *refresh);
    OnEndAction(curInstanceId);
}

void BattleManager::OnEndAction(std::int32_t actorId) {
    // An empty cast list began nothing, so nothing of it ends.
    if (!curCastSkillList || curCastSkillList->CastSkills().empty()) return;
    std::int32_t last = std::int32_t(curCastSkillList->CastSkills().size()) - 1;
    if (curCastSkillIndex < last) {
        curUnitAction.reset();
        ++curCastSkillIndex;
        BeginAction(curCastSkillIndex);
        return;
    }
    EventManager::Dispatch("ON_ACTOR_ACTION_END", eng::Value(actorId));
    if (msgRoundEnd) ShowRoundEnd();
    curUnitAction.reset();
    isChargeEndBeginAction_ = false;
}

void BattleManager::EndAction(std::int32_t instanceId) {
    if (auto action = curUnitAction; action && action->CheckActorAction(instanceId)) action->EndAction();
}

bool BattleManager::IsKeepIntervenePosition(std::int32_t actorId) const {
    if (!curCastSkillList || CheckIsLastAction()) return false;
    for (const auto &refresh : CastUnits(curCastSkillIndex + 1)) {
        auto cast = refresh->CastSkill();
        if (cast && cast->SkillId() > 0) return refresh->InstanceId() == actorId;
    }
    return false;
}

bool BattleManager::CheckIsLastAction() const {
    return curCastSkillList && curCastSkillIndex == std::int32_t(curCastSkillList->CastSkills().size()) - 1;
}

bool BattleManager::IsCurUnitActionEnd() const { return !curUnitAction || curUnitAction->isEndAction; }

void BattleManager::BreakCurBattleAction() {
    if (curUnitAction && !curUnitAction->isEndAction && curUnitAction->curActor)
        curUnitAction->curActor->StopSkillHitConfig();
}

// ---- Held cast results ----

void BattleManager::SetCacheCastSkillEndMsg(std::shared_ptr<Message::MsgCastSkillEnd> msg) {
    if (!msg) {
        cacheCastSkillEndMsgList.clear();
        return;
    }
    if (cacheCastSkillEndMsgList.empty() ||
        msg->CurOperationInstanceId() == cacheCastSkillEndMsgList.front()->CurOperationInstanceId())
        cacheCastSkillEndMsgList.push_back(std::move(msg));
}

bool BattleManager::IsCacheCastSkillEndMsg(std::int32_t instanceId) const {
    return !cacheCastSkillEndMsgList.empty() &&
           cacheCastSkillEndMsgList.front()->CurOperationInstanceId() == instanceId;
}

void BattleManager::UseCacheCastSkillEndMsg() {
    auto held = std::move(cacheCastSkillEndMsgList);
    cacheCastSkillEndMsgList.clear();
    for (auto &msg : held) NET::GAME_RES::SetMsgCastSkillEnd(msg);
}

// ---- Round end and called monsters ----

void BattleManager::ShowRoundEnd() {
    auto msg = std::move(msgRoundEnd);
    msgRoundEnd.reset();
    RefreshList units;
    for (std::size_t i = 0; i < msg->UnitList().size(); ++i)
        units.push_back(Refresh(msg, &msg->UnitList()[i]));
    RefreshBattleRoundUnitInfo(units, false);
    if (roundEndRoutine_) StopRoutine(roundEndRoutine_);
    roundEndRoutine_ = StartRoutine(RoundEndDelay());
}

eng::Routine BattleManager::RoundEndDelay() {
    co_await eng::Seconds(waitRoundEnd);
    roundEndRoutine_ = {};
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
}

void BattleManager::SetMsgCallMonsters(std::shared_ptr<Message::MsgCallMonsters> msg) {
    isWaitCallMonster_ = true;
    if (msg) curEnemyRound = msg->CurEnemyRound();
    msgCall = std::move(msg);
}

void BattleManager::OnStartCallMonsters() {
    // One sequence at a time: a second action end while it runs must not start another.
    if (callRoutine_) return;
    callRoutine_ = StartRoutine(OnCallMonsters());
}

eng::Routine BattleManager::OnCallMonsters() {
    co_await eng::Seconds(kCallMonsterWait);
    if (auto msg = std::move(msgCall)) {
        msgCall.reset();
        auto fighting = BattleClientLib::FightingManager::Inst();
        for (const auto &unit : msg->UnitList()) {
            InitBattleInfo(unit);
            if (fighting) fighting->CreateActor(unit);
            // A guided battle's triggers hear of each monster born into it.
            auto actor = FindActor(unit.InstanceId());
            if (actor && actor->mInfo && actor->mInfo->IsMonster())
                if (auto guide = BattleGuideManager::Inst()) guide->OnMonsterBorn(actor->mInfo->baseId);
        }
    }
    EventManager::Dispatch("ON_CALL_MONSTERS");
    callRoutine_ = StartRoutine(OnCallMonstersEnd());
}

eng::Routine BattleManager::OnCallMonstersEnd() {
    co_await eng::Seconds(kCallMonsterWait);
    isWaitCallMonster_ = false;
    callRoutine_ = {};
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
}

// ---- Speed and end ----

void BattleManager::SetBattleSpeed(float speed) {
    battleSpeed = speed;
    SetBattleSpeedInternal(speed);
}

void BattleManager::SetBattleSpeedInternal(float speed) {
    eng::Time::timeScale(speed);
    if (auto sound = SoundManager::Inst()) sound->SetAudioPitch(speed);
}

void BattleManager::OnBattleSkip() {
    SetBattleSpeedInternal(1);
    StartDefaultCameraAnim();
}

void BattleManager::OnBattleResult(bool isWin) {
    SetBattleSpeedInternal(1);
    if (!isWin) return;
    auto fighting = BattleClientLib::FightingManager::Inst();
    auto attackers = atkList;
    for (const auto &[id, record] : attackers) {
        auto actor = FindActor(id);
        if (!actor || actor->IsDead() || (fighting && fighting->IsFlyActor(id)) || !actor->fsmManager)
            continue;
        actor->fsmManager->SetNextFsmStateType(FsmStateType::CELEDR);
    }
}

}  // namespace Battle
