/*
 * Runs a hero from build to death: model, weapon and mount come first, then the fighting setup and
 * pet if the record is in battle mode. Names for hit data and sounds are taken from the flying
 * mount, then the pet, then the base character. Death has two stages: Dead stops effects and
 * queues the DEAD state, while OnDead hides the hero, asks the registry to remove it and announces
 * it.
 */
#include "actors/kinds/hero_actor.h"
#include "actors/hud/life_bar.h"
#include "actors/kinds/kind_support.h"
#include "actors/shading/actor_shader_manager.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/effect_engine.h"

#include "actors/character_manager.h"
#include "actors/kinds/bind_animation.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_types.h"
#include "battle/fighting_manager.h"
#include "battle/records/hero_info.h"
#include "battle/skill_manager.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"

namespace {
using BattleClientLib::FsmStateType;
using Brenic::Share::Common::Battle::BuffType;
}  // namespace

std::shared_ptr<BattleClientLib::HeroInfo> HeroActor::heroInfo() {
    // Once the cast succeeds the result is kept; a record that is not a hero record gives null and
    // is tried again on the next call.
    if (!mHeroInfo) mHeroInfo = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(mInfo);
    return mHeroInfo;
}

eng::Handle<PCActor> HeroActor::Owner() {
    auto hero = heroInfo();
    // A failed search is not remembered, so an owner who registers later is found by a later call.
    // Without a positive ownUid there is no search.
    if (!owner && hero && hero->ownUid > 0) {
        if (auto registry = CharacterManager::Inst()) {
            eng::Handle<Actor> found = registry->GetActorByUid(hero->ownUid);
            if (found) owner = eng::Handle<PCActor>(dynamic_cast<PCActor *>(found.Get()));
        }
    }
    return owner;
}

std::int64_t HeroActor::GetOwnerUid() {
    // Read from the record, so the answer does not depend on the owner's character being present.
    auto hero = heroInfo();
    return hero ? hero->ownUid : 0;
}

bool HeroActor::IsMyHero() {
    auto hero = heroInfo();
    return hero && hero->ownUid == PLAYER::uid;
}

namespace {

/// The piece's bound name (hit data or sound), or the piece object's name when empty.
std::string PieceName(eng::Handle<eng::Object> piece, bool audio) {
    auto bind = piece->GetComponent<BindAnimation>();
    const std::string name = bind ? (audio ? bind->baseAudioName : bind->baseSkillHitName) : std::string();
    return name.empty() ? piece->name : name;
}

}  // namespace

bool HeroActor::IsFlyingInBattle() {
    // A hero without a mount object never counts as flying, so callers may use mMountObject as
    // soon as this returns true.
    if (!mMountObject || !mInfo) return false;
    auto fighting = BattleClientLib::FightingManager::Inst();
    return fighting && fighting->IsFlyActor(mInfo->id);
}

namespace {

bool IsTurned(std::int32_t id) {
    auto battle = Battle::BattleManager::Inst();
    return battle && battle->IsTurnBattleCamera(id);
}

}  // namespace

void HeroActor::StartHeroCharge(float speed) {
    auto fighting = BattleClientLib::FightingManager::Inst();
    if (!fighting || !mInfo) return;
    // The charge point is chosen by attack type, whereas the way back uses the hero's own position
    // index. Destination and speed are both set before the move starts.
    SetDestination(fighting->GetHeroChargePos(std::int32_t(mInfo->attackType), IsTurned(mInfo->id)));
    SetSpeed(speed);
    OnMoveStart(RunType::Charge);
}

void HeroActor::StartHeroBackPos(float speed) {
    auto fighting = BattleClientLib::FightingManager::Inst();
    if (!fighting || !mInfo) return;
    SetDestination(fighting->GetHeroPosByIndex(mInfo->originPosIndex, IsTurned(mInfo->id)));
    SetSpeed(speed);
    OnMoveStart(RunType::Back);
}

std::string HeroActor::GetSkillHitName() {
    if (IsFlyingInBattle()) {
        // Only the mount's name is stored in skillHitName; the pet's name is returned without
        // touching it.
        skillHitName = PieceName(mMountObject, false);
        return skillHitName;
    }
    if (mInfo && mInfo->isHavePetActiveSkill && mPetObject) {
        // A pet's bound hit name stands even when empty; only a pet without one goes by its name.
        auto bind = mPetObject->GetComponent<BindAnimation>();
        return bind ? bind->baseSkillHitName : mPetObject->name;
    }
    return Actor::GetSkillHitName();
}

std::string HeroActor::GetAudioModelNmae() {
    if (IsFlyingInBattle()) return PieceName(mMountObject, true);
    // Unlike the hit name, an empty pet sound name falls back to the pet object's name.
    if (mInfo && mInfo->isHavePetActiveSkill && mPetObject) return PieceName(mPetObject, true);
    return Actor::GetAudioModelNmae();
}

bool HeroActor::IsEnemy(eng::Handle<Actor> target) {
    return target && target->mInfo && target->mInfo->type == ActorType::Monster;
}
// Judged by type alone, so a hero is also its own ally. A target that is null or has no record is
// neither ally nor enemy.
bool HeroActor::IsAlly(eng::Handle<Actor> target) {
    return target && target->mInfo && target->mInfo->type == ActorType::Hero;
}

void HeroActor::InitModelData() {
    if (mInfo) {
        baseData = DataProperty::DataListManager::Inst().GetData("UnitConfig", mInfo->baseId);
        // The job is appended, so entries already in the record stay.
        if (baseData) mInfo->job.push_back(JobType(baseData->GetInt("Job")));
    }
    Actor::InitModelData();
}

void HeroActor::BuildActor() {
    Actor::BuildActor();
    CreateActorModel();
    InitMotion();
    InitAudio();
    BindWeapon();
    BindMount();
    // A hero outside battle gets no pet, no hit points from the pool and no fighting start.
    if (mInfo && mInfo->isBattleMode) {
        GetHpFromPool();
        InitDungeonForward();
        StartFighting();
        BindPet();
    }
    OnBuildActorFinish();
}

void HeroActor::OnBuildActorFinish() {
    Actor::OnBuildActorFinish();
    ActorKinds::FinishBattleBuild(*this);
}

void HeroActor::BindSkills() {
    // The record's skills (and a hero's pet skills) go into the character's skill manager.
    if (skillManager) skillManager->BindSkills();
}

void HeroActor::SetActorObjectActive(bool active) { ActorKinds::SetModelRootActive(*this, active); }

void HeroActor::PlayIdleAnim() {
    if (!mInfo || !mInfo->isBattleMode) {
        PlayAnim("astd", false);
        return;
    }
    // Dizziness is tested first: a hero who is both dizzy and defending plays "swim", not "def".
    if (InBuffState(BuffType::Dizziness))
        PlayAnim("swim", false);
    else if (IsIntervene() || InBuffState(BuffType::Defense))
        PlayAnim("def", false);
    else
        PlayAnim("standby", false);
}

void HeroActor::Dead() {
    // A hidden model is shown again first, so that the DEAD state has a visible body to work on.
    if (eng::Handle<eng::Object> root = GetModelRoot(); root && !root->activeSelf())
        SetModelRootVisible(true);
    RemoveAllBuffEffect();
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::DEAD);
    if (mEffEngine) mEffEngine->End(Engine::BreakType::Dead);
}

void HeroActor::OnDead() {
    // Clears buffs and effects again, which covers those started since Dead and an OnDead that
    // comes without it.
    RemoveAllBuffEffect();
    if (mEffEngine) mEffEngine->End(Engine::BreakType::Dead);
    SetActorActive(false);
    // The removal and the event both need ids from the record, so without one the hero is only
    // hidden.
    if (!mInfo) return;
    if (auto registry = CharacterManager::Inst()) registry->RemoveActorAsync(mInfo->id);
    // The event carries the UnitConfig row id, not the character id, so two heroes of one row send
    // the same value.
    CustomEventSystem::EventManager::Dispatch("ON_HERO_DEAD", eng::Value(mInfo->baseId));
}

void HeroActor::Process(float deltaTime) {
    Actor::Process(deltaTime);
    // The bar is refreshed on every step, so code that changes hp does not have to notify it.
    if (ActorKinds::IsLive(lifeBar) && mInfo) lifeBar->UpdateHp(mInfo->hp, mInfo->maxHp);
}

void HeroActor::InitFSM() {
    using enum FsmStateType;
    // Apart from BASE, the states named in FsmAIUpdate are all in this list, so keep the two in
    // step when adding one. BORN is created here but has no entry there.
    fsmManager =
        ActorKinds::NewStateMachine(*this, {IDLE, BORN, ATTACK_IDLE, DEAD, HERO_CHARGE, HERO_BACK, SKILL, RUN,
                                            HIT, HERO_INTERVENE, WIN_POSE, CELEDR, WAIT_DAMAGE});
    fsmManager->SetNextFsmStateType(IDLE);
}

void HeroActor::FsmAIUpdate() {
    using enum FsmStateType;
    ActorKinds::FollowEndedState(fsmManager.get(), "HeroActorFSM", {BASE, IDLE, DEAD, CELEDR, ATTACK_IDLE},
                                 {{IDLE, {RUN, WIN_POSE, HERO_CHARGE, HERO_BACK, HERO_INTERVENE}},
                                  {ATTACK_IDLE, {SKILL, WAIT_DAMAGE, HIT}}});
}
