/*
 * Runs one cast from its skill model. Start sets up the camera, animations, effects and hit times
 * and works out how long the state lasts. Update counts those times down, plays the end animation
 * and calls DoSkillEffect on the battle's current unit action when a hit is due. End restores the
 * pet or closes the action, by a separate path for pet skills, heroes and other units.
 */
#include "actors/states/fsm_skill_client.h"

#include <algorithm>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "battle/skill.h"
#include "battle/skill_hit_config.h"
#include "core/events/event_manager.h"
#include "core/settings/res_ext.h"
#include "presentation/shading/pet_shader_manager.h"
#include "resources/loader/res_manager.h"
#include "world/camera_anim/camera_animation_data.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

namespace BattleClientLib {

namespace {
constexpr const char *kPetSkill = "pet_skill";
constexpr float kPetHideSeconds = 0.8f;
constexpr float kPetShowSeconds = 0.4f;
constexpr float kEndMargin = 0.2f;  ///< Seconds the state outlasts its animation or camera.

using CustomEventSystem::EventManager;

// Replaces every {0} with name and every {1} with field: for "A" and "B" the camera pattern
// becomes Camera/CameraAnim/Skill/A/A_B_Camera. Each search begins again at the front, so neither
// value may contain its own placeholder.
std::string Fill(std::string pattern, const std::string &name, const std::string &field) {
    for (std::size_t at; (at = pattern.find("{0}")) != std::string::npos;) pattern.replace(at, 3, name);
    for (std::size_t at; (at = pattern.find("{1}")) != std::string::npos;) pattern.replace(at, 3, field);
    return pattern;
}

}  // namespace

void FsmSkillClient::Start(StateType) {
    skill = ParamAs<Skill>(startParam) ? std::const_pointer_cast<Skill>(ParamAs<Skill>(startParam)) : nullptr;
    if (!skill || !skill->skillModel || !owner || !owner->mInfo) {
        isEnd = true;
        return;
    }
    const SkillModelClient &model = *skill->skillModel;
    ActorInfo &info = *owner->mInfo;
    auto fighting = FightingManager::Inst();
    // A flying actor is shown for its start animation; OnStartAnimEnd hides its object again.
    if (fighting && fighting->IsFlyActor(owner->GetId())) {
        owner->SetActorActive(true);
        owner->SetActorObjectActive(true);
    }
    // A morph left from an earlier cast is undone first. The skill list is refilled from
    // skillReplaceIds, or stays empty without them, before the skill manager is set up again.
    if (info.isHeroMorph) {
        info.isHeroMorph = false;
        info.skillIds.clear();
        if (info.skillReplaceIds) info.skillIds = *info.skillReplaceIds;
        owner->InitSkillManager();
    }
    skillAnimDelay = 0;
    // Zero also means that no camera has set the time; the fallback to the animation length below
    // tests for it.
    skillLeftTime = 0;
    skillEffectTimeList.reset();

    auto battle = Battle::BattleManager::Inst();
    isTurn = battle && battle->IsTurnBattleCamera(owner->GetId());
    if (!model.CameraAnim.empty()) {
        auto cameras = CameraController::Inst();
        eng::Handle<BaseCamera> camera = cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>();
        std::string path =
            Fill("Camera/CameraAnim/Skill/{0}/{0}_{1}_Camera", owner->GetSkillHitName(), model.CameraAnim);
        if (auto anim = camera ? camera->GetSkillAnim(path) : nullptr) {
            camera->PlayCameraAnim(anim, isTurn, Later(&FsmSkillClient::StartAttackPosCamera));
            // The start animation waits for the camera's delay, and the camera's skill time takes
            // precedence over the animation's length.
            skillAnimDelay = anim->delayTime;
            skillLeftTime = anim->skillTime;
        }
    }
    if (!model.StartAnim.empty()) {
        if (model.StartAnim == kPetSkill)
            if (eng::Handle<PetShaderManager> pet = owner->MPetShaderManager()) {
                // The callback keeps its own handle and tests it, because the actor may be gone by
                // the time the fade finishes.
                eng::Handle<Actor> caster = owner;
                pet->FadeTo(kPetHideSeconds, 0, owner->UseUnscaleTime(), [caster] {
                    if (caster) caster->SetPetIsShow(false);
                });
            }
        owner->PlaySkillAnim(model.StartAnim, skillAnimDelay, nullptr, Later(&FsmSkillClient::OnStartAnimEnd),
                             nullptr);
    }
    // A camera time of 2 s gives a state of 2.2 s once the margin is added. Without a camera time,
    // an animation of 1.5 s gives 1.7 s.
    if (skillLeftTime == 0) skillLeftTime = owner->GetAnimLen(model.StartAnim);
    loopAnimEnd = false;
    loopAnimLeftTime = model.EndAnimTime;

    StartEffectsOnCaster(model.SelfEffect);
    if (!model.TargetEffect.empty()) {
        auto characters = CharacterManager::Inst();
        eng::Handle<Actor> target =
            characters ? characters->GetActorById(skill->castParam.TargetId) : eng::Handle<Actor>();
        for (std::int32_t id : model.TargetEffect) {
            if (!target || !owner) break;
            target->AddEffectDelay(owner->GetFashionSkillEffectId(id), 0, owner->UseUnscaleTime());
        }
    }
    if (!model.HitConfig.empty() && owner) {
        std::string path =
            Fill("Effect/SkillHitConfig/{0}/{0}_{1}_HitConfig", owner->GetSkillHitName(), model.HitConfig);
        // A hit configuration is a data asset; its own type has no extension of its own.
        if (auto config =
                ResManager::ResLoad<Battle::SkillHitConfig>(path, std::string(ResExt::SERILIZER_OBJECT))) {
            owner->SetHitConfig(config);
            // An empty hit list leaves the optional unset, so Update fires one single hit instead
            // of none.
            if (!config->hitData.empty()) {
                skillEffectTimeList.emplace();
                for (const Battle::HitData &hit : config->hitData)
                    skillEffectTimeList->push_back(hit.triggerTime);
            }
        }
    }
    float morphTime = 0;
    if (model.IsMorphSkill && owner && owner->OnActorMorphSkill(morphTime)) {
        // A morph can lengthen the state but not shorten it: 1.5 s left and a morph of 2 s give 2
        // s.
        skillLeftTime = std::max(skillLeftTime, morphTime);
        if (owner->mInfo->type == ActorType::Hero) {
            // The next cast's Start reads this flag to restore the skill ids. For a hero the morph
            // is the whole cast, so the state is marked as ended here.
            owner->mInfo->isHeroMorph = true;
            isEnd = true;
        }
    }
    skillEffectCount = 0;
    skillEffectCountMax = skillEffectTimeList ? std::int32_t(skillEffectTimeList->size()) : 0;
    skillLeftTime += kEndMargin;
}

void FsmSkillClient::StartEffectsOnCaster(const std::vector<std::int32_t> &ids) {
    for (std::int32_t id : ids) {
        if (!owner) return;
        owner->AddEffectDelay(owner->GetFashionSkillEffectId(id), 0, owner->UseUnscaleTime());
    }
}

void FsmSkillClient::OnStartAnimEnd() {
    // The callback can come after the state is marked as ended; the loop animation must not start
    // then.
    if (isEnd || !owner || !skill || !skill->skillModel) return;
    const SkillModelClient &model = *skill->skillModel;
    if (model.LoopAnim.empty()) {
        owner->PlayIdleAnim();
    } else {
        owner->PlayAnimDelay(model.LoopAnim, 0, nullptr, nullptr, nullptr);
        StartEffectsOnCaster(model.SkillLoopEffect);
    }
    auto fighting = FightingManager::Inst();
    if (owner && fighting && fighting->IsFlyActor(owner->GetId())) owner->SetActorObjectActive(false);
}

void FsmSkillClient::StartAttackPosCamera() {
    auto battle = Battle::BattleManager::Inst();
    if (!battle || !owner || !owner->mInfo) return;
    bool isHero = owner->mInfo->type == ActorType::Hero && owner->IsHeroModel();
    battle->StartAttackPosCameraAnim(isHero, isTurn, std::int32_t(owner->mInfo->attackType));
}

void FsmSkillClient::Update(float deltaTime) {
    elapsedTime += deltaTime;
    // Runs during the animation delay too, so the state's length counts from Start, while
    // loopAnimLeftTime begins to fall only after the delay.
    skillLeftTime -= deltaTime;
    if (skillAnimDelay > 0) {
        skillAnimDelay -= deltaTime;
        return;
    }
    if (!skill || !skill->skillModel || !owner) {
        isEnd = true;
        return;
    }
    const SkillModelClient &model = *skill->skillModel;
    loopAnimLeftTime -= deltaTime;
    // The flag lets the end animation and its effects start once. With an EndAnimTime of 0 they
    // start at the first update that gets past the delay.
    if (loopAnimLeftTime <= 0 && !loopAnimEnd) {
        loopAnimEnd = true;
        if (!model.EndAnim.empty()) {
            eng::Handle<Actor> caster = owner;
            owner->PlayAnimDelay(
                model.EndAnim, 0, nullptr,
                [caster] {
                    if (caster) caster->PlayIdleAnim();
                },
                nullptr);
        }
        StartEffectsOnCaster(model.SkillEndEffect);
    }
    // At most one hit fires per update, in list order, and a later entry waits for the ones before
    // it. With times 0.2 and 0.5 and a first check at 0.6 s, the first fires now and the second at
    // the next update. Without a list, one hit fires at the first update past the delay, as index
    // 1 with a maximum of 0.
    bool fire = skillEffectTimeList
                    ? skillEffectCount < skillEffectCountMax &&
                          (*skillEffectTimeList)[skillEffectCount] <= elapsedTime + skillAnimDelay
                    : skillEffectCount == 0;
    if (fire) {
        auto battle = Battle::BattleManager::Inst();
        if (!battle || !battle->curUnitAction) {
            isEnd = true;
            return;
        }
        // Counted first: the hit moment may reach code that reads the count.
        std::int32_t index = ++skillEffectCount;
        // The local pointer keeps the action alive even if the call replaces the battle's current
        // one.
        std::shared_ptr<BattleUnitAction> action = battle->curUnitAction;
        action->DoSkillEffect(index, skillEffectCountMax);
    }
    if (skillLeftTime <= 0) isEnd = true;
}

void FsmSkillClient::End(StateType) {
    skillEffectTimeList.reset();
    if (!owner || !owner->mInfo) return;
    ActorInfo &info = *owner->mInfo;
    auto battle = Battle::BattleManager::Inst();
    // This branch returns early, so OnCastSkillEnd and the hero's way back below are not reached
    // after a pet's active skill.
    if (info.isHavePetActiveSkill) {
        if (skill && skill->skillModel && skill->skillModel->StartAnim == kPetSkill) {
            if (eng::Handle<PetShaderManager> pet = owner->MPetShaderManager())
                pet->FadeTo(kPetShowSeconds, 1, owner->UseUnscaleTime(), nullptr);
            owner->SetPetIsShow(true);
            owner->ResetCurAnim();
            owner->PlayIdleAnim();
        }
        info.isHavePetActiveSkill = false;
        // EndAction is called here just for an enemy. Any other unit becomes the action actor
        // again, gets the action UI unless the battle is a video, and starts its charge.
        if (!info.IsEnemy()) {
            EventManager::Dispatch("REQ_CLIENT_ACTION_END");
            EventManager::Dispatch("ON_SET_ACTION_ACTOR", eng::Value(owner->GetId()));
            if (!battle || !battle->IsVideo()) EventManager::Dispatch("ON_SHOW_ACTION_UI", eng::Value(0));
            if (battle) battle->CurActionActorStartCharge();
        } else if (battle) {
            battle->EndAction(owner->GetId());
        }
        return;
    }
    if (battle && battle->curUnitAction) {
        std::shared_ptr<BattleUnitAction> action = battle->curUnitAction;
        action->OnCastSkillEnd();
    }
    if (!owner) return;
    // A hero still has to walk back, so the default camera and EndAction are left out on this
    // path.
    if (info.type == ActorType::Hero) {
        // Inside the switch this replaces the pending follow-up.
        if (owner->fsmManager) owner->fsmManager->SetNextFsmStateType(StateType::HERO_BACK, true);
        return;
    }
    if (battle) {
        battle->StartDefaultCameraAnim();
        battle->EndAction(owner->GetId());
    }
}

}  // namespace BattleClientLib
