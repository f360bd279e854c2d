/*
 * Makes an NPC visible, starts its show effect and holds the state until the effect's life plus a
 * margin has run out and no dissolve is under way. When the start parameter is true, Start also
 * chooses an animation by NPC type: an entry of the display row for camp and tavern NPCs, idle for
 * normal and fish NPCs. End queues the display loop for an NPC marked as displayed.
 */
#include "actors/states/fsm_npc_show.h"

#include "actors/actor.h"
#include "actors/records/actor_info.h"
#include "actors/states/npc_display_rows.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/effect_info.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"

namespace BattleClientLib {

namespace {
constexpr float kEffectMargin = 0.2f;

void StartShowEffect(Actor &npc, const NPCInfo &info) {
    if (!info.showEffect.empty()) npc.AddEffectDelay(info.showEffect, 0, npc.UseUnscaleTime());
}
}  // namespace

void FSMNPCShow::Start(StateType) {
    if (!owner) return;
    owner->SetActorActive(true);
    owner->SetActorObjectActive(true);
    std::string showName = "Eff_" + owner->GetBaseModelName() + "_show";
    // The table is asked first, so a model without a show row adds no effect here and effectTime
    // stays 0. An effect with a life of 1 s gives 1.2 s.
    if (DataProperty::DataListManager::Inst().GetData("BattleEffect", showName)) {
        auto effect = owner->AddEffectDelay(showName, 0, owner->UseUnscaleTime());
        if (effect && effect->mInfo) effectTime = effect->mInfo->Life + kEffectMargin;
    }
    auto info = owner ? std::dynamic_pointer_cast<NPCInfo>(owner->mInfo) : nullptr;
    if (!startParam.AsBool(false) || !info || !owner) return;
    switch (info->npcType) {
        case NPCType::CampNPC:
        case NPCType::TavernNPC: {
            auto row = NpcDisplayRow(*info);
            // A missing row leads to the error log below, while an empty animation list skips just
            // the animation and still starts the NPC's own effect.
            if (!row) break;
            auto anims = NpcDisplayAnimations(*row);
            if (!anims.empty() && owner->isCreatedActor)
                owner->PlayAnimDelay(anims[std::size_t(PickDisplayIndex(anims.size()))], 0, nullptr, nullptr,
                                     nullptr);
            if (owner) StartShowEffect(*owner, *info);
            return;
        }
        case NPCType::Normal:
        case NPCType::FishNPC:
            owner->PlayIdleAnim();
            if (owner) StartShowEffect(*owner, *info);
            return;
        default:
            break;
    }
    BrenicLog::LogUtil::Error("FSMNPCShow", "Start", eng::Value(std::int64_t(owner->GetId())));
}

void FSMNPCShow::Update(float deltaTime) {
    effectTime -= deltaTime;
    if (effectTime <= 0 && owner && !owner->deadDissolution) isEnd = true;
}

void FSMNPCShow::End(StateType) {
    auto info = owner ? std::dynamic_pointer_cast<NPCInfo>(owner->mInfo) : nullptr;
    if (info && info->isDisplay && owner->fsmManager)
        owner->fsmManager->SetNextFsmStateType(StateType::NPC_HERO_DISPLAY, true);
}

}  // namespace BattleClientLib
