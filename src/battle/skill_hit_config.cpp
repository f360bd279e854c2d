// The hit configuration's binding, its frame step (scene colours and hit moments), its
// break and its end test.

#include "battle/skill_hit_config.h"

#include "actors/actor.h"
#include "actors/actor_shadow_ctrl.h"
#include "actors/character_manager.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "core/settings/anim_id.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_manager.h"

namespace Battle {

std::vector<std::string> HitData::GetHitAnimNames() {
    auto names = AnimID::GetHitAnimArr();
    return {names.begin(), names.end()};
}

// Binding and rewinding go together, so a config that has already played starts again from its
// first step for the new caster.
void SkillHitConfig::InitHitConfig(eng::Handle<Actor> caster) {
    actor = caster;
    Reset();
}

void SkillHitConfig::Reset() {
    // A running ground light step is not dropped.
    startTime = 0;
    curSceneColorIndex = 0;
    curHitAnimIndex = 0;
    curSkillLightIndex = 0;
}

// Time advances first, so all three tracks compare their triggers with the same clock. A step with
// triggerTime 0 therefore fires on the first call after binding.
void SkillHitConfig::Process(float deltaTime) {
    startTime += deltaTime;
    ProcessSceneColor();
    ProcessHitAnim();
    if (!lightData.empty()) ProcessSkillLight(deltaTime);
}

// Either advances the running step or waits for the next one, never both in one call. Steps do not
// overlap: if one runs until 1.2 s and the next triggers at 1.0 s, the next starts on the call
// after the first has ended.
void SkillHitConfig::ProcessSkillLight(float deltaTime) {
    auto map = MapManager::Inst();
    if (curSkillLightData) {
        curSkillLightData->Process(deltaTime);
        if (!curSkillLightData->IsEnd()) return;
        curSkillLightData.reset();
        // With more steps to come the ground stays visible between them. Only the end of the last
        // step hides it and restores the default shadow.
        if (curSkillLightIndex < std::int32_t(lightData.size())) return;
        if (map) map->SetMapGroundVisible(false);
        if (auto shadows = map ? map->GetActorShadowCtrl() : eng::Handle<ActorShadowCtrl>())
            shadows->SetDefaultShadow();
        return;
    }
    if (curSkillLightIndex >= std::int32_t(lightData.size())) return;
    const SkillLightData &authored = lightData[std::size_t(curSkillLightIndex)];
    if (startTime < authored.triggerTime) return;
    // The ground is switched on once, by the first step; later steps rely on it still being on.
    if (curSkillLightIndex == 0 && map) map->SetMapGroundVisible(true);
    // The running step is a fresh copy: the asset is shared by every caster of its model.
    curSkillLightData = std::make_shared<SkillLightData>(authored);
    bool applyColour = true;
    auto battle = BattleManager::Inst();
    auto action = battle ? battle->GetCurBattleUnitAction() : nullptr;
    // The battle's current action may belong to another unit, so its hit results count only when
    // it is this caster's action.
    bool ownAction = action && actor && actor->mInfo && action->CheckActorAction(actor->mInfo->id);
    // A light that belongs to a dodged hit keeps its colour off.
    if (authored.linkHitIndex > 0 && ownAction) applyColour = !action->IsHitMiss(authored.linkHitIndex);
    // The position has to be set before InitStartData, which reads inputWorldPos to place the
    // light's centre. The new step gets no time in this call; its first Process comes with the
    // next one.
    SetSkillLightInputWorldPos(*curSkillLightData);
    curSkillLightData->InitStartData(applyColour);
    ++curSkillLightIndex;
}

// Resolves where the light is centred, once, when the step starts; the light does not follow a
// target or caster that moves later. A hit-target light falls back to its authored position when
// the current action is not this caster's.
void SkillHitConfig::SetSkillLightInputWorldPos(SkillLightData &step) const {
    switch (step.lightPosType) {
        case SkillLightPosType::HIT_TARGET_POS: {
            auto battle = BattleManager::Inst();
            auto action = battle ? battle->GetCurBattleUnitAction() : nullptr;
            bool own = action && actor && actor->mInfo && action->CheckActorAction(actor->mInfo->id);
            step.inputWorldPos = own ? action->GetTargetCentrePos() : step.lightWorldPos;
            break;
        }
        case SkillLightPosType::CASTER_POS:
            // Without a caster the result is the zero vector, which InitStartData takes as unset
            // and replaces with the authored lightWorldPos.
            step.inputWorldPos = actor ? actor->transform()->position() : eng::Vec3{0, 0, 0};
            break;
        case SkillLightPosType::NORMAL_POS:
            step.inputWorldPos = step.lightWorldPos;
            break;
        default:
            step.inputWorldPos = eng::Vec3{0, 0, 0};
            break;
    }
}

// Steps play strictly in list order, so an entry waits behind the one before it even if its own
// trigger is earlier. After a long frame they catch up one per call: with triggers 0.2 and 0.5 and
// the clock at 0.6, the first plays now and the second on the next call.
void SkillHitConfig::ProcessSceneColor() {
    if (curSceneColorIndex >= std::int32_t(sceneColorConfig.size())) return;
    const SceneColorConfig &step = sceneColorConfig[std::size_t(curSceneColorIndex)];
    if (startTime < step.triggerTime) return;
    if (auto map = MapManager::Inst()) map->SetMapColor(step.mapDarkColor, step.effectOpacity, step.time);
    if (auto opa = OpaCameraController::Inst()) opa->SetOpaMaterialColor(step.time, step.mapDarkColor);
    ++curSceneColorIndex;
}

void SkillHitConfig::ProcessHitAnim() {
    if (curHitAnimIndex >= std::int32_t(hitData.size())) return;
    const HitData &hit = hitData[std::size_t(curHitAnimIndex)];
    if (startTime < hit.triggerTime) return;
    // The index moves on even when no action of this caster plays the moment.
    std::int32_t moment = ++curHitAnimIndex;
    auto battle = BattleManager::Inst();
    auto action = battle ? battle->GetCurBattleUnitAction() : nullptr;
    if (action && actor && actor->mInfo && action->CheckActorAction(actor->mInfo->id))
        action->SetTargetHitAnim(moment, hit);
}

// Besides rewinding, this undoes what the steps may have changed in the scene, whichever of them
// had played. The caster stays bound, and each manager is tested because it may not exist.
void SkillHitConfig::BreakSkillHitConfig() {
    startTime = 0;
    curSceneColorIndex = 0;
    curHitAnimIndex = 0;
    curSkillLightIndex = 0;
    constexpr float kRecoverSeconds = 0.1f;
    const eng::Color white{1, 1, 1, 1};
    if (auto map = MapManager::Inst()) {
        map->SetMapColor(white, 1, kRecoverSeconds);
        if (auto colour = map->GetMapColorController()) {
            colour->SetMapGroundDefault();
            colour->SetMapGroundVisible(false);
        }
        if (auto shadows = map->GetActorShadowCtrl()) shadows->SetDefaultShadow();
    }
    if (auto opa = OpaCameraController::Inst()) opa->SetOpaMaterialColor(kRecoverSeconds, white);
    // The break resets the time scale even while the battle runs faster.
    eng::Time::timeScale(1);
    if (auto registry = CharacterManager::Inst()) {
        // The loop runs over a copy, so a change to the registry's list while idle animations
        // start cannot invalidate the iteration.
        auto actors = registry->mActorList;
        for (const auto &[id, character] : actors)
            if (character && !character->IsDead()) character->PlayIdleAnim();
    }
}

// An empty list counts as finished, so a config without any steps is at its end as soon as it is
// bound. The end depends on the steps having been played, not on a total duration.
bool SkillHitConfig::IsEnd() const { return IsHitEnd() && IsSkillLightEnd() && IsSceneColorEnd(); }

bool SkillHitConfig::IsSceneColorEnd() const {
    return curSceneColorIndex >= std::int32_t(sceneColorConfig.size());
}

bool SkillHitConfig::IsHitEnd() const { return curHitAnimIndex >= std::int32_t(hitData.size()); }

// The index already passes the last entry when that step starts, so the running copy must be gone
// too before the light track is over.
bool SkillHitConfig::IsSkillLightEnd() const {
    return !curSkillLightData && curSkillLightIndex >= std::int32_t(lightData.size());
}

}  // namespace Battle
