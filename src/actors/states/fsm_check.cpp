/*
 * Runs the kick on two clocks: elapsedTime counts up and releases the hits, while animTime counts
 * down to the report and the end. Start looks up the NPC that Update hits and that End sends back
 * to idle. Without an NPC the kick still plays and reports, only the hits have no target.
 */
#include "actors/states/fsm_check.h"

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "core/events/event_manager.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "world/map/camp_map_controller.h"

namespace BattleClientLib {

namespace {
using CustomEventSystem::EventManager;

// A missing row gives an empty string rather than an error.
std::string Setting(const char *name) {
    auto row = DataProperty::DataListManager::Inst().GetData("CommanderClientConfig", name);
    return row ? row->GetString("default") : "";
}
}  // namespace

FSMCheck::FSMCheck(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
    fsmStateType = StateType::CHECK;
    // Parts that don't parse as numbers are dropped: "0.3,x,0.8" gives two hits, at 0.3 s and 0.8
    // s.
    for (const std::string &item : CommonUtility::SplitText(Setting("CheckHitDelay"), ",", false))
        if (auto value = CommonUtility::ReadFloatText(item)) hitDelay.push_back(*value);
    sendCheckTime = CommonUtility::ReadFloatText(Setting("CheckSendMsgTime")).value_or(0);
    hitEffectId = CommonUtility::ReadIntText(Setting("CheckHitEffectId")).value_or(0);
}

void FSMCheck::Start(StateType) {
    hitIndex = 0;
    isSendCheck = false;
    checkNPC = {};
    if (!owner) return;
    animTime = owner->GetAnimLen("kick");
    eng::Handle<Actor> self = owner;
    owner->PlayAnimDelay(
        "kick", 0, nullptr,
        [self] {
            if (self) self->PlayIdleAnim();
        },
        nullptr);
    auto camp = CampMapController::Inst();
    auto characters = CharacterManager::Inst();
    if (camp && characters) checkNPC = characters->GetNPCActor(camp->checkTargetId);
    if (checkNPC && owner) owner->SetForward(eng::Handle<Actor>(checkNPC));
    EventManager::Dispatch("SHOW_PLAYER_CHECK_TIPS", eng::Value("Panel_CommanderMain_12"));
}

void FSMCheck::Update(float deltaTime) {
    elapsedTime += deltaTime;
    animTime -= deltaTime;
    // At most one hit is released per update, in list order. With times 0.3 and 0.5 and a frame
    // that jumps to 0.6, the second hit waits for the next update.
    if (std::size_t(hitIndex) < hitDelay.size() && elapsedTime >= hitDelay[std::size_t(hitIndex)]) {
        ++hitIndex;
        if (eng::Handle<NPCActor> npc = checkNPC) {
            npc->AddEffectDelay(hitEffectId, 0, npc->UseUnscaleTime());
            // The handle is tested again because the effect call comes between the first test and
            // this use.
            if (npc && npc->fsmManager) npc->fsmManager->SetNextFsmStateType(StateType::NPC_HIT, true);
        }
    }
    // Sent once, when the time left has fallen to sendCheckTime: a 1.2 s kick with a setting of
    // 0.4 reports at about 0.8 s. With 0 the report goes out in the update that ends the state.
    if (!isSendCheck && animTime - sendCheckTime <= 0) {
        isSendCheck = true;
        EventManager::Dispatch("PLAYER_CHECK_ANIM_END");
    }
    if (animTime <= 0) isEnd = true;
}

void FSMCheck::End(StateType) {
    if (eng::Handle<NPCActor> npc = checkNPC)
        if (npc->fsmManager) npc->fsmManager->SetNextFsmStateType(StateType::IDLE, false);
    EventManager::Dispatch("SHOW_PLAYER_CHECK_TIPS", eng::Value(""));
}

}  // namespace BattleClientLib
