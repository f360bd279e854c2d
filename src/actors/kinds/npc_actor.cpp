/*
 * Keeps an NPC's visibility, title, idle and scene gate in step with the local player. Process
 * runs two timers: one calls CheckVisible, which hides or shows the NPC by map, distance and task,
 * and the other calls TransferDoorDetection for visible gates. The build fills the record from
 * table rows, and OnBuildActorFinish must run before the title and idle steps because it settles
 * whether the NPC opens with a dissolve or a display state. Before the model exists, visibility is
 * kept in the record's isVisable.
 */
#include "actors/kinds/npc_actor.h"
#include "actors/hud/hub_target_controller.h"
#include "actors/hud/title_manager.h"
#include "actors/kinds/kind_support.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "actors/character_manager.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/log/composite_format.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/parse.h"
#include "core/texts/text.h"
#include "engine/core/value.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"

namespace {

using BattleClientLib::FsmStateType;

/// 35 and 25 map units, squared.
constexpr float kShowDisPower = 1225;
// Between the two limits an NPC is visible without its title: at 30 units the square is 900, which
// is under 1225 but over 625.
constexpr float kTitleDisPower = 625;
constexpr std::int32_t kTaskMarkerEffect = 1000006;

std::shared_ptr<DataProperty::Data> Row(const std::string &table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// Squared map distance between the local player's world (x, z) and a map position.
float OwnDisPower(const eng::Handle<PCActor> &own, const CommonUtility::Vec2 &pos) {
    eng::Vec3 world = own->transform()->position();
    CommonUtility::Vec2 ownPos(world.x, world.z);
    return CommonUtility::Vec2::DisPower(&ownPos, &pos);
}

/// The scene a gate leads to, through its "TransforMap" row; none without the rows.
std::shared_ptr<DataProperty::Data> GateTransfer(std::int32_t baseId) {
    auto gate = Row("NPCConfig", baseId);
    if (!gate) return nullptr;
    return Row("SceneTransforConfig", gate->GetInt("TransforMap"));
}

bool ParseFloat(const std::string &text, float &value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "1.5" passes, while "1.5f" or " 1.5" with a leading space
    // fails.
    return error == std::errc() && end == text.data() + text.size();
}

std::string Fmt(const std::string &format, const eng::Value::List &args) {
    return core::CompositeFormat(format, args);
}

}  // namespace

std::shared_ptr<NPCInfo> NPCActor::mNPCInfo() {
    // The cast is cached after its first success. With a record of another kind it stays null and
    // is tried again on each call.
    if (!mNpcInfo) mNpcInfo = std::dynamic_pointer_cast<NPCInfo>(mInfo);
    return mNpcInfo;
}

void NPCActor::SetActorInfo(std::shared_ptr<ActorInfo> info) {
    // Without this reset mNPCInfo would keep returning the previous record.
    mNpcInfo.reset();
    Actor::SetActorInfo(std::move(info));
    // kNoHeight marks a record without a height of its own, which leaves the vertical position
    // alone.
    if (auto npc = mNPCInfo(); npc && npc->height != kNoHeight) UpdatePositionY(npc->height);
}

void NPCActor::PlayIdleAnim() {
    std::string name;
    // The first match wins: "daiji", then the idle set for this NPC, then the pair chosen by
    // walking direction, then "astd". The pair is used only when both clips exist, so a turn
    // cannot ask for a missing one.
    if (HasAnim("daiji")) {
        name = "daiji";
    } else if (!NormalIdle.empty()) {
        name = NormalIdle;
    } else if (HasAnim("stdR") && HasAnim("stdF")) {
        name = (moveType == MoveType::Up || moveType == MoveType::Down) ? "stdF" : "stdR";
    } else {
        name = "astd";
    }
    PlayAnim(name, false);
}

void NPCActor::SetActorActive(bool active) {
    auto npc = mNPCInfo();
    if (!isCreatedActor) {
        // There is no model to switch yet, so the wish is stored in the record, where CheckVisible
        // reads it as the previous state.
        if (mInfo) mInfo->isVisable = active;
        return;
    }
    // Repeated calls with the same value stop here, so the regular checks do not restart the idle
    // or the display state.
    if (object()->activeSelf() == active) return;
    object()->SetActive(active);
    if (!active) {
        StopActorCue();
        return;
    }
    BindPosition(true, true);
    // With no NPC record this is false, which also keeps the next test from reading through null.
    const bool campOrTavern = npc && (npc->npcType == NPCType::CampNPC || npc->npcType == NPCType::TavernNPC);
    if (campOrTavern && npc->isDisplay) {
        // The restart flag makes the display play again each time the NPC reappears.
        if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::NPC_HERO_DISPLAY, true);
        return;
    }
    ResetCurAnim();
    PlayIdleAnim();
}

void NPCActor::OnDestroyActor() {
    Actor::OnDestroyActor();
    // The player's dialog prompt may still point at this NPC, so it is worked out again.
    if (eng::Handle<PCActor> own = ActorKinds::OwnCharacter()) own->CheckNpcDialogVisible();
}

// The rules run from strongest to weakest: records that opt out, camp and tavern maps, distance,
// task NPCs, gates, then ordinary hiding. Each rule that applies returns, so moving one changes
// which rule wins.
void NPCActor::CheckVisible() {
    eng::Handle<PCActor> own = ActorKinds::OwnCharacter();
    auto npc = mNPCInfo();
    if (!own || !npc || npc->IsSkipCheckVisible()) return;
    if ((npc->npcType == NPCType::CampNPC && own->isInCampMap) ||
        (npc->npcType == NPCType::TavernNPC && own->isInTavernMap)) {
        SetActorActive(true);
        return;
    }
    const float dis = OwnDisPower(own, npc->cPos);
    if (dis > kShowDisPower) {
        SetActorActive(false);
        return;
    }
    if (npc->isTaskNPC) {
        auto registry = CharacterManager::Inst();
        const bool show = registry && registry->curTaskIds && npc->IsShowTaskNPC(*registry->curTaskIds);
        // Read before SetActorActive changes it; the dialog prompt is refreshed only on a real
        // change.
        const bool was = isCreatedActor ? object()->activeSelf() : npc->isVisable;
        SetActorActive(show);
        if (was != show) own->CheckNpcDialogVisible();
        SetNPCTitleActive(dis <= kTitleDisPower);
        return;
    }
    if (npc->npcType == NPCType::TransferDoor) {
        auto transfer = GateTransfer(npc->baseId);
        if (!transfer) return;
        // Without the rows of the gate's target nothing changes.
        auto scene = Row("SceneConfig", transfer->GetInt("SceneId"));
        // The main task must be past the limit, not equal to it: with a limit of 100 the gate is
        // hidden at task 100 and appears at 101.
        if (scene) SetActorActive(scene->GetInt("TransforMainTaskIdLimit") < PLAYER::mainTaskId);
        return;
    }
    if (npc->CheckIsHideNpc()) {
        SetActorActive(false);
        return;
    }
    // Taken before the NPC is shown, so that a fish NPC refreshes the dialog prompt only when it
    // has just appeared.
    const bool wasHidden = isCreatedActor ? !object()->activeSelf() : !npc->isVisable;
    SetActorActive(true);
    SetNPCTitleActive(dis <= kTitleDisPower);
    if (npc->npcType == NPCType::FishNPC && wasHidden) own->CheckNpcDialogVisible();
}

// A gate acts on the second check in a row that finds the player inside, so running through its
// edge does nothing. isCheckTransfor is cleared after a transfer or a refusal and is set again
// only by a check that finds the player outside, which keeps a player who stays inside from
// triggering it over and over.
void NPCActor::TransferDoorDetection() {
    eng::Handle<PCActor> own = ActorKinds::OwnCharacter();
    auto npc = mNPCInfo();
    if (!own || !npc || PLAYER::mapTransforming) return;
    eng::Handle<eng::Transform> colliderNode = transform()->Find("collider");
    eng::Handle<eng::BoxCollider> collider = colliderNode
                                                 ? colliderNode->object()->GetComponent<eng::BoxCollider>()
                                                 : eng::Handle<eng::BoxCollider>();
    if (!collider) return;
    if (!collider->bounds().Contains(own->transform()->position())) {
        isCheckTransfor = true;
        isInTransforArea = false;
        return;
    }
    if (!isInTransforArea) {
        // The player must still be inside at the next check.
        isInTransforArea = true;
        return;
    }
    if (!isCheckTransfor) return;
    auto transfer = GateTransfer(npc->baseId);
    if (!transfer) return;
    PLAYER::tempLookAngle = transfer->GetFloat("BeginAngle");
    auto scene = Row("SceneConfig", transfer->GetInt("SceneId"));
    // A missing scene row sets no level limit and a task limit of 0.
    const std::int32_t levelLimit = scene ? scene->GetInt("TransforLevelLimit") : 0;
    const std::int32_t taskLimit = scene ? scene->GetInt("TransforMainTaskIdLimit") : 0;
    std::string tip;
    // Level is tested before the task, so a player who fails both sees the level tip.
    if (own->mInfo && own->mInfo->level < levelLimit) {
        tip = Fmt(TEXT::FLOAT("map_transforlevellimit"), {levelLimit});
    } else if (taskLimit < PLAYER::mainTaskId) {
        auto ownFsm = own->fsmManager;
        // A player already in the transfer state is not sent into it again. The request carries
        // the gate's baseId.
        if (ownFsm && ownFsm->curFsmState && ownFsm->curFsmState->fsmStateType != FsmStateType::PC_TRANFOR)
            ownFsm->SetNextFsmStateType(FsmStateType::PC_TRANFOR, false, eng::Value(npc->baseId));
        PLAYER::DisableJoystick();
        isCheckTransfor = false;
        isInTransforArea = false;
        return;
    } else {
        // The tip names the task that still has to be passed; without a text row its title is
        // empty.
        auto task = Row("Task_Text", taskLimit);
        tip = Fmt(TEXT::FLOAT("map_transfortasklimit"), {task ? task->GetString("Title") : std::string()});
    }
    CustomEventSystem::EventManager::Dispatch("FLOATING_TIPS", eng::Value(tip));
    isCheckTransfor = false;
}

void NPCActor::OnDissolutionShow() {
    auto npc = mNPCInfo();
    if (!npc || !npc->isDissolutionShow) return;
    SetActorActive(false);
    // The NPC is hidden first, and the show state is then requested to bring it in.
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::NPC_HERO_SHOW, true, eng::Value(true));
}

void NPCActor::SetNPCTitleActive(bool isShow) {
    if (ActorKinds::IsLive(mTitleManager)) mTitleManager->SetNPCTitleVisible(isShow);
}

void NPCActor::SetNpcTaskTip(std::int32_t taskId, TaskTipState state) {
    // The record is updated before the title, which is then told to refresh its task marks.
    if (auto npc = mNPCInfo()) npc->SetTaskTip(taskId, state);
    if (ActorKinds::IsLive(mTitleManager)) mTitleManager->SetNPCTitleTaskTipsState();
}

void NPCActor::UpdateDialogState(bool isShow) {
    auto npc = mNPCInfo();
    // taskEff doubles as the flag that the marker is on, so repeated calls neither stack nor
    // remove it twice. An NPC without a positive radius gets no marker.
    if (isShow && !taskEff) {
        if (npc && npc->showTaskEffRadius > 0) taskEff = AddEffectDelay(kTaskMarkerEffect, 0, false);
    } else if (!isShow && taskEff) {
        RemoveEff(kTaskMarkerEffect);
        taskEff.reset();
    }
}

void NPCActor::InitFSM() {
    using enum FsmStateType;
    fsmManager = ActorKinds::NewStateMachine(
        *this, {IDLE, NPC_HIT, RUN, NPC_HERO_DISPLAY, NPC_HERO_LEAVE, NPC_HERO_SHOW});
    // Unlike a monster, an NPC asks for its first state itself.
    fsmManager->SetNextFsmStateType(IDLE);
}

void NPCActor::FsmAIUpdate() {
    using enum FsmStateType;
    // Whichever state ends, the NPC goes back to IDLE; BASE and IDLE wait for a request from
    // elsewhere.
    ActorKinds::FollowEndedState(fsmManager.get(), "NPCActor", {BASE, IDLE},
                                 {{IDLE, {RUN, NPC_HIT, NPC_HERO_DISPLAY, NPC_HERO_LEAVE, NPC_HERO_SHOW}}});
}

void NPCActor::Process(float deltaTime) {
    Actor::Process(deltaTime);
    npcCheckStartTime += deltaTime;
    gateCheckStartTime += deltaTime;
    if (npcCheckStartTime > npcCheckTime) {
        // The timer restarts from 0 and drops the excess, so checks are always more than
        // npcCheckTime apart and a long frame causes one check, not several.
        npcCheckStartTime = 0;
        CheckVisible();
    }
    if (gateCheckStartTime > gateCheckTime) {
        gateCheckStartTime = 0;
        auto npc = mNPCInfo();
        // A hidden gate is not tested, so its limits in CheckVisible also keep it from moving the
        // player.
        if (npc && npc->npcType == NPCType::TransferDoor && object()->activeSelf()) TransferDoorDetection();
    }
}

void NPCActor::ProcessCustomComponent(float deltaTime) {
    // A watch that gave up its target stays still until a new pick enables it.
    if (ActorKinds::IsLive(hubController) && hubController->enabled) hubController->Process(deltaTime);
}

// ---- Model and build ----

void NPCActor::InitModelData() {
    auto npc = mNPCInfo();
    // Filled only while no body is set, so parts already in the record are kept.
    if (npc && npc->modelData.bodyId == 0) {
        if (auto row = Row("NPCModelConfig", npc->npcModelId)) {
            const std::int32_t whole = row->GetInt("ModelId");
            if (whole > 0) {
                // A positive ModelId is one complete body and the part columns are ignored.
                npc->modelData.bodyModelId = whole;
            } else {
                // Negative part ids become 0, so -1 in "HairModelId" is passed on as 0. The body
                // id is passed as it stands.
                auto part = [&](const char *column) { return std::max(0, row->GetInt(column)); };
                npc->modelData.InitActorModelData(-1, row->GetInt("BodyModelId"), part("HairModelId"),
                                                  part("MaskModelId"), part("HeadModelId"),
                                                  part("WeaponModelId"), part("BackModelId"), -1, -1);
            }
        }
    }
    Actor::InitModelData();
}

void NPCActor::CreateActorModel() {
    Actor::CreateActorModel();
    auto npc = mNPCInfo();
    auto row = npc ? Row("NPCModelConfig", npc->npcModelId) : nullptr;
    if (!row) return;
    const float scale = row->GetFloat("Scale");
    // Multiplies the current scale; a Scale of 0 or less changes nothing.
    if (scale > 0 && mObject) mObject->transform()->localScale(mObject->transform()->localScale() * scale);
    npc->modelData.isUseMirror = !row->GetBoolean("NoMirror");
}

void NPCActor::BuildActor() {
    Actor::BuildActor();
    CreateActorModel();
    InitMotion();
    BindWeapon();
    OnBuildActorFinish();
    auto npc = mNPCInfo();
    if (!npc) return;
    if (ActorKinds::IsLive(mTitleManager)) {
        if (npc->npcType == NPCType::TavernNPC) {
            // A tavern NPC's name takes its quality's colour, and its job shows as an icon.
            mTitleManager->CreateTitle(TitleType::Title_DrawCard_NPC);
            mTitleManager->SetNameColor(npc->quality);
            mTitleManager->UpdateJobImage(npc->jobAtlas, npc->jobIconName);
        } else
            mTitleManager->CreateTitle(TitleType::Title_NPC);
        mTitleManager->SetNPCTitleTaskTipsState();
    }
    // Display and dissolve NPCs had their opening state requested in OnBuildActorFinish, and an
    // idle here would play over it.
    if (!npc->isDisplay && !npc->isDissolutionShow) PlayIdleAnim();
    if (eng::Handle<PCActor> own = ActorKinds::OwnCharacter()) own->CheckNpcDialogVisible();
    // A gate is checked at once so that a locked one does not stand visible until the first timer
    // check.
    if (npc->npcType == NPCType::TransferDoor) CheckVisible();
    // Plot NPCs that skip the regular check get their visibility from the record. Nothing later in
    // the build overrides it.
    if (npc->plotId > 0 && npc->IsSkipCheckVisible()) SetActorActive(npc->isNormalActive);
}

void NPCActor::OnBuildActorFinish() {
    Actor::OnBuildActorFinish();
    auto npc = mNPCInfo();
    if (!npc) return;
    if (auto row = Row("NPCConfig", npc->baseId)) {
        // An idle that was already set wins over the table.
        if (NormalIdle.empty()) NormalIdle = row->GetString("IdleAnim");
        const std::string angle = row->GetString("AngleXZ");
        if (!angle.empty()) {
            // Two numbers turn the NPC; the record's facing then applies.
            auto parts = CommonUtility::StringSplit::GetArrayContainNune(",", angle);
            float x = 0, z = 0;
            // "0,1" gives forward x = 0 and z = 1. With any other count of parts, or text that is
            // not a number, the facing stays as it is.
            if (parts.size() == 2 && ParseFloat(parts[0], x) && ParseFloat(parts[1], z)) {
                forward.x = x;
                forward.z = z;
                SetForward(float(npc->lookAngle));
            }
        }
        // Must be set before OnDissolutionShow, which reads it.
        npc->isDissolutionShow = row->GetBoolean("IsDissolutionShow");
    }
    OnDissolutionShow();
    // When both openings are asked for, the dissolve wins and the display state is not requested.
    if (npc->isDisplay && !npc->isDissolutionShow) {
        UpdateTitlePosition();
        if (fsmManager) fsmManager->SetNextFsmStateTypeImmediate(FsmStateType::NPC_HERO_DISPLAY, true);
    }
}
