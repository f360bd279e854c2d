// The battle side of a character: its skill manager and life bar, the skill hit timelines
// it carries, hits with their numbers, effects, reaction and glow, death, the battle target
// and facing, unscaled time and fading, the morph into another model, buffs with their
// shown effects and action rules, and its skills.

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/hud/damage_effect.h"
#include "actors/hud/life_bar.h"
#include "actors/hud/title_manager.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "actors/shading/actor_shader_manager.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/effect_engine.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/skill.h"
#include "battle/skill_hit_config.h"
#include "battle/skill_library.h"
#include "battle/skill_manager.h"
#include "core/events/event_manager.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "resources/loader/res_manager.h"
#include "world/map/map_manager.h"

namespace {

using BattleClientLib::FsmStateType;
using Brenic::Share::Common::Battle::BuffInfoType;
using Brenic::Share::Common::Battle::BuffType;
using Brenic::Share::Common::Battle::DamageHitType;
using Brenic::Share::Common::Battle::DamageType;
using Brenic::Share::Common::Battle::TargetFilterType;

constexpr const char *kLifeBarTemplate = "UI/Widget/PlayerHud/LifeBar";
constexpr float kHideFadeSeconds = 0.2f;
constexpr float kHideOpacity = 0.3f;

std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// The effect row of a buff's "BuffClientIndex"; none without either row.
std::shared_ptr<DataProperty::Data> BuffEffectRow(std::int32_t buffId) {
    // Two lookups in a row: the buff's own row gives "BuffClientIndex", and that number picks the
    // row in "BuffTypeEffectConfig". Callers get null if either step finds nothing, so they test
    // the result before reading it.
    auto buff = Row("BuffConfig", buffId);
    return buff ? Row("BuffTypeEffectConfig", buff->GetInt("BuffClientIndex")) : nullptr;
}

// Builds the payload for the battle events. The parts {"7", "120"} give "7|120", and listeners
// must read the fields by position.
std::string Text(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string &part : parts) out += (out.empty() ? "" : "|") + part;
    return out;
}

/// A held buff's "ActionType" is one of the given.
bool AnyActionType(const eng::OrderedMap<std::int32_t, std::shared_ptr<BattleClientLib::BuffData>> &buffs,
                   std::initializer_list<std::int32_t> types) {
    for (const auto &[id, buff] : buffs) {
        (void)buff;
        // A held buff without a "BuffConfig" row puts no limit on the character; the search goes
        // on with the next buff.
        auto row = Row("BuffConfig", id);
        if (!row) continue;
        const std::int32_t action = row->GetInt("ActionType");
        for (std::int32_t type : types)
            if (action == type) return true;
    }
    return false;
}

}  // namespace

// ---- Battle set-up and hit points ----

void Actor::InitBattle() { InitSkillManager(); }

// Runs at battle set-up and again after a morph. Each run replaces the manager with a new one, and
// BindSkills has to come after the assignment so that it works with the new manager.
void Actor::InitSkillManager() {
    skillManager = std::make_shared<BattleClientLib::SkillManager>(eng::Handle<Actor>(this));
    BindSkills();
}

void Actor::StartFighting() { isStartFighting = true; }

std::int64_t Actor::GetHp() const { return mInfo ? mInfo->hp : 0; }

std::int64_t Actor::GetMaxHp() const { return mInfo ? mInfo->maxHp : 0; }

// Creates the life bar once; later calls return at the first line. If the template object or its
// LifeBar component can't be had, lifeBar stays empty and the next call tries again. Without
// modelData the title offsets are 0.
void Actor::GetHpFromPool() {
    if (lifeBar) return;
    const float x = modelData ? modelData->GetFloat("title_offset_x") : 0;
    const float y = modelData ? modelData->GetFloat("title_offset_y") : 0;
    auto bar = OBJ::CreateObject(kLifeBarTemplate, TitleManager::ActorTitleNode, true);
    if (!bar) return;
    lifeBar = bar->GetComponent<LifeBar>();
    if (!lifeBar) return;
    lifeBar->Init(eng::Handle<Actor>(this), x, y);
    UpdateTitlePosition();
}

void Actor::SetHitConfig(std::shared_ptr<Battle::SkillHitConfig> config) {
    // The list exists only while there are hits to run: it is made here on first use and dropped
    // again by ProcessSkillConfig when it runs empty. The config is in the list before
    // InitHitConfig runs, so a stop during that call reaches it too.
    if (!config) return;
    if (!curSkillHitConfigList) curSkillHitConfigList.emplace();
    curSkillHitConfigList->push_back(config);
    config->InitHitConfig(eng::Handle<Actor>(this));
}

void Actor::ProcessSkillConfig(float deltaTime) {
    if (!curSkillHitConfigList) return;
    // Walks from the back so that erasing entry i doesn't shift the entries still to be visited. A
    // config added during a step lands behind the current index and gets its first step on the
    // next call.
    for (std::size_t i = curSkillHitConfigList->size(); i-- > 0;) {
        // A config's step may stop the list (a death ends the character's hits).
        if (!curSkillHitConfigList || i >= curSkillHitConfigList->size()) return;
        // Holds its own shared pointer, because Process may end in StopSkillHitConfig, which
        // empties the list while this config is still running.
        auto config = (*curSkillHitConfigList)[i];
        config->Process(deltaTime);
        // The list and the index are tested again, since Process may have dropped or shortened the
        // list since the check at the top of the loop.
        if (config->IsEnd() && curSkillHitConfigList && i < curSkillHitConfigList->size())
            curSkillHitConfigList->erase(curSkillHitConfigList->begin() + std::ptrdiff_t(i));
    }
    if (curSkillHitConfigList && curSkillHitConfigList->empty()) curSkillHitConfigList.reset();
}

void Actor::StopSkillHitConfig() {
    if (!curSkillHitConfigList) return;
    // The configs are moved out and the member is cleared before a config is broken. A break that
    // calls back into this actor then finds no list, and can't disturb the loop below or break the
    // same config twice.
    auto configs = std::move(*curSkillHitConfigList);
    curSkillHitConfigList.reset();
    for (std::size_t i = configs.size(); i-- > 0;) configs[i]->BreakSkillHitConfig();
}

// ---- Hits and death ----

void Actor::OnHit(std::int64_t damage, std::int32_t casterId, std::int32_t skillId,
                  std::int32_t skillEffectId, DamageType damageType, DamageHitType hitType) {
    (void)skillEffectId;
    using Kind = Engine::DamageEffectType;
    // Sent ahead of the early returns below, so listeners hear of dodged, immune and healing hits
    // as well. Actor 12 taking 350 gives "12|350".
    CustomEventSystem::EventManager::Dispatch(
        "ON_BATTLE_HIT", eng::Value(Text({std::to_string(GetId()), std::to_string(damage)})));
    auto numbers = DamageEffect();
    Kind kind = Kind::NORMAL_DAMAGE;
    // The cases named here only choose which number to show. The skill's target hit effects start
    // in the default branch, so a dodge, an immunity or a block shows none of them.
    switch (hitType) {
        case DamageHitType::Dodge:
            kind = Kind::MISS;
            break;
        case DamageHitType::ImmuneDamage:
            kind = Kind::IMMUNE_DAMAGE;
            break;
        case DamageHitType::ImmuneDead:
            kind = Kind::IMMUNE_DEAD;
            break;
        case DamageHitType::BuffClean:
            kind = Kind::BUFF_CLEAN;
            break;
        case DamageHitType::Block:
            kind = Kind::BLOCK;
            break;
        case DamageHitType::BlockCritical:
            kind = Kind::BLOCK_CRITICAL;
            break;
        default: {
            // Negative damage is healing: -50 is shown as a CURE number and the method returns,
            // with no hit effects and no damage number.
            if (damage < 0) {
                if (numbers) numbers->AddHpEffect(eng::Handle<Actor>(this), damage, Kind::CURE, 0);
                return;
            }
            auto registry = CharacterManager::Inst();
            // With skillId 0 or a caster that is no longer registered, the hit effects are left
            // out, but the damage number below is still shown.
            auto caster = registry && skillId != 0 ? registry->GetActorById(casterId) : eng::Handle<Actor>();
            if (caster)
                if (auto model = BattleClientLib::SkillLibrary::GetSkillModel(skillId))
                    for (std::int32_t id : model->TargetHitEffect)
                        if (auto effect =
                                Engine::EffectFactory::GetEffect(id, eng::Handle<BaseActor>(this))) {
                            // The effect sits on the target but follows the caster's time setting,
                            // so it keeps pace with the skill that caused it.
                            effect->SetUseUnsacleTime(caster->UseUnscaleTime());
                            effect->Start({});
                        }
            // Critical is tested before the damage type, so a critical bleed hit shows as
            // CRI_DAMAGE and not as BLEED_DAMAGE.
            if (hitType == DamageHitType::Critical)
                kind = Kind::CRI_DAMAGE;
            else if (damageType == DamageType::Bleed)
                kind = Kind::BLEED_DAMAGE;
            else if (damageType == DamageType::Poison)
                kind = Kind::POISON_DAMAGE;
            else if (damageType == DamageType::Burn)
                kind = Kind::BURN_DAMAGE;
            break;
        }
    }
    if (!numbers) return;
    numbers->AddDamageEffect(eng::Handle<Actor>(this), damage, kind, 0);
    // A blocked hit shows two entries: the block kind added above, then the amount itself as a
    // normal or critical number.
    if (hitType == DamageHitType::Block)
        numbers->AddDamageEffect(eng::Handle<Actor>(this), damage, Kind::NORMAL_DAMAGE, 0);
    if (hitType == DamageHitType::BlockCritical)
        numbers->AddDamageEffect(eng::Handle<Actor>(this), damage, Kind::CRI_DAMAGE, 0);
}

// Unpacks the record for the overload above. The 0 stands in for the skill effect id, which that
// overload ignores.
void Actor::OnHit(std::int32_t casterId, std::int32_t skillId, const BattleClientLib::SkillDamage &damage) {
    OnHit(damage.value, casterId, skillId, 0, DamageType(damage.damageType),
          DamageHitType(damage.damageHitType));
}

void Actor::SetActorHitAnim(DamageHitType hitType, const Battle::HitData &data, bool isLastHit) {
    // A dodge plays only the miss effect, with no hit animation and no glow. It still has to check
    // for death on the last hit, because an earlier hit of the same skill may have used up the hit
    // points.
    if (hitType == DamageHitType::Dodge) {
        if (!data.missEffName.empty()) AddEffectDelay(data.missEffName, 0, UseUnscaleTime());
        if (isLastHit && !IsAlive()) Dead();
        return;
    }
    if (!data.hitEffName.empty()) AddEffectDelay(data.hitEffName, 0, UseUnscaleTime());
    // With a hit animation, Dead isn't called here; isLastHit travels with the hit data into the
    // HIT state. Without one there is no such state to pass through, so the last hit on a
    // character with no hit points left leads straight to Dead.
    if (!data.hitAnimName.empty()) {
        if (fsmManager)
            fsmManager->SetNextFsmStateTypeImmediate(FsmStateType::HIT, true, eng::Value::Box(data),
                                                     eng::Value(isLastHit));
    } else if (isLastHit && !IsAlive()) {
        Dead();
    }
    // The glow needs a strength above 1.0; a value of exactly 1.0 starts nothing.
    if (data.hitGlow > 1.0f && sm)
        sm->StartHitGlow(data.hitColor, data.hitGlow, data.animTime, data.hitGlowTransition);
}

void Actor::CheckDead() {
    if (!IsAlive()) Dead();
}

// Hit points count only on a dungeon map. Anywhere else, or with no map manager, the character is
// alive even at 0 hp, so CheckDead does nothing there. On a dungeon map a character without mInfo
// counts as dead.
bool Actor::IsAlive() {
    auto map = MapManager::Inst();
    if (!map || !map->isDungeonMap) return true;
    return mInfo && mInfo->hp > 0;
}

// Starts the death: the model is made visible first, so that a character hidden at that moment is
// still seen dying, then the DEAD state is requested and the running effects are broken off. The
// actor itself stays active until OnDead.
void Actor::Dead() {
    SetModelRootVisible(true);
    RequestState(FsmStateType::DEAD, false);
    if (mEffEngine) mEffEngine->End(Engine::BreakType::Dead);
}

// Finishes the death by switching the actor off. The effects are ended here as well, which catches
// those started after Dead ran.
void Actor::OnDead() {
    ignoreTargets.clear();
    if (mEffEngine) mEffEngine->End(Engine::BreakType::Dead);
    SetActorActive(false);
}

void Actor::PlaySkillAnim(const std::string &name, float delay, Engine::AnimStart start,
                          Engine::AnimDone done, Engine::AnimDone breakDone) {
    PlayAnimDelay(name, delay, std::move(start), std::move(done), std::move(breakDone));
}

eng::Handle<eng::Transform> Actor::GetNearestDummyHit(eng::Handle<BaseActor> attacker) {
    (void)attacker;
    return GetDummyByName("Dummy_Hit");
}

// ---- Target ----

std::int32_t Actor::GetTargetId() { return curTarget ? curTarget->GetId() : 0; }

eng::Handle<BaseActor> Actor::GetBaseTarget() { return curTarget; }

// Asking for the current target again returns at once and doesn't turn the character. An id that
// isn't registered leaves the old target in place.
void Actor::SetTarget(std::int32_t id) {
    if (curTarget && curTarget->GetId() == id) return;
    auto registry = CharacterManager::Inst();
    if (auto target = registry ? registry->GetActorById(id) : eng::Handle<Actor>()) SetTarget(target, true);
}

// A null or dead target is refused and the old one is kept. Unlike the overload by id, this one
// turns the character even if the target hasn't changed, as long as isForward is set.
void Actor::SetTarget(eng::Handle<Actor> target, bool isForward) {
    if (!target || !target->IsAlive()) return;
    curTarget = target;
    if (isForward) ForwardToTarget();
}

void Actor::ForwardToTarget() {
    if (curTarget) SetBattleForward(curTarget);
}

void Actor::SetBattleForward(eng::Handle<Actor> target) {
    if (!target) return;
    // Only the x distance decides the facing, and within 0.1 either way the character keeps the
    // one it has, so it doesn't flip back and forth when both stand at nearly the same x. From 3.0
    // to a target at 5.0, dx is 2.0 and FORWARD_LEFT_LOOK_ANGLE is set.
    const float dx = target->mPosition.x - mPosition.x;
    if (dx > 0.1f)
        SetForwardImmediate(FORWARD_LEFT_LOOK_ANGLE);
    else if (dx < -0.1f)
        SetForwardImmediate(FORWARD_RIGHT_LOOK_ANGLE);
}

// ---- Time and fading ----

void Actor::SetActorUnscaleTime(bool useUnscaledTime) {
    // The setting has to reach the body and weapon animators, the running effects and the model's
    // loop effects together; one left out would drift from the others when the time scale changes.
    // Effects started later by SetActorHitAnim read the stored flag.
    UseUnscaleTime(useUnscaledTime);
    const auto mode =
        useUnscaledTime ? eng::AnimatorUpdateMode::UnscaledTime : eng::AnimatorUpdateMode::Normal;
    for (auto *animator : {&mAnimator, &mWeaponAnimtor_L, &mWeaponAnimtor_R})
        if (*animator) (*animator)->updateMode = mode;
    if (mEffEngine) mEffEngine->SetProcessingEffectsUnscaleTime(useUnscaledTime);
    for (auto &effect : modelLoopEffect)
        if (effect) effect->SetUseUnsacleTime(useUnscaledTime);
}

// Fades the model and its running effects over the same time to the same opacity, so that effects
// don't stay bright around a faded character.
void Actor::SetActorFadeTo(float duration, float destOpacity) {
    if (sm) sm->FadeTo(duration, destOpacity, true);
    if (mEffEngine) mEffEngine->SetProcessingEffectsOpacity(duration, destOpacity);
}

// ---- Morph ----

namespace {

/// The "Model" items of a morph row applied to the look's ids, in the order body, hair,
/// mask, head, weapon, back, mount, pet.
void ApplyMorphModels(const std::string &models, std::int32_t ids[8], const ActorInfo *info) {
    // The text is a list of kind and id pairs, items split by "|" and the two numbers by ":". An
    // item with a missing or unreadable number is skipped. A kind that isn't listed keeps its id,
    // and of two items for one kind the later wins.
    for (const std::string &item : CommonUtility::SplitText(models, "|", false)) {
        auto pair = CommonUtility::SplitText(item, ":", false);
        if (pair.size() < 2) continue;
        auto kind = CommonUtility::ReadIntText(pair[0]);
        auto id = CommonUtility::ReadIntText(pair[1]);
        if (!kind || !id) continue;
        switch (FashionModelType(*kind)) {
            case FashionModelType::Mask:
                ids[2] = *id;
                break;
            case FashionModelType::Hair:
                ids[1] = *id;
                break;
            case FashionModelType::Head:
                ids[3] = *id;
                break;
            case FashionModelType::Weapon:
                ids[4] = *id;
                break;
            case FashionModelType::Body:
                // The body id is the one that can be translated: with a record given, it goes
                // through GetFashionMorphModelId, and without one it is taken directly.
                ids[0] = info ? info->GetFashionMorphModelId(*id) : *id;
                break;
            case FashionModelType::Back:
                ids[5] = *id;
                break;
            case FashionModelType::Mount:
                ids[6] = *id;
                break;
            case FashionModelType::Pet:
                ids[7] = *id;
                break;
            default:
                break;
        }
    }
}

/// The morph row of a buff: the second ":" item of its "BuffEvents".
std::shared_ptr<DataProperty::Data> MorphRow(std::int32_t buffId) {
    auto buff = Row("BuffConfig", buffId);
    if (!buff) return nullptr;
    // For "2:305" the row 305 of "MorphConfig" is returned. A missing buff row, a text with fewer
    // than two items or an unreadable number gives null, and both callers then stop before they
    // change anything.
    auto events = CommonUtility::SplitText(buff->GetString("BuffEvents"), ":", true);
    if (events.size() < 2) return nullptr;
    auto id = CommonUtility::ReadIntText(events[1]);
    return id ? Row("MorphConfig", *id) : nullptr;
}

}  // namespace

bool Actor::OnActorMorphSkill(float &aniTime) {
    // Set first so that a false return leaves the caller with a time of 0. The morph to perform is
    // the one noted in mInfo->morphBuffId; values below 1 mean that none is waiting.
    aniTime = 0;
    if (!mInfo || mInfo->morphBuffId < 1) return false;
    auto morph = MorphRow(mInfo->morphBuffId);
    if (!morph) return false;
    const ActorModelData &look = mInfo->modelData;
    // The order has to match the indexes in ApplyMorphModels and the argument order of
    // InitActorModelData below; swapping two entries would put one part's id in another's place.
    std::int32_t ids[8] = {look.bodyId,   look.hairId, look.maskId,  look.headId,
                           look.weaponId, look.backId, look.mountId, look.petId};
    // A new model starts from nothing but the hair id at index 1, and the morph row then fills in
    // the parts it lists. Otherwise the morph is laid over the present look.
    if (morph->GetBoolean("IsNewModel")) {
        RemoveAllModelComponent();
        for (int i = 0; i < 8; ++i)
            if (i != 1) ids[i] = 0;
    }
    ApplyMorphModels(morph->GetString("Model"), ids, mInfo.get());
    ActorModelData data;
    data.InitActorModelData(mInfo->baseId, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]);
    // Comes after InitActorModelData so that this value is the one that stands: a monster's body
    // model id is taken straight from the morph.
    if (mInfo->IsMonster()) data.bodyModelId = ids[0];
    ChangeActorModel(data, false);

    // Both skill lists are cleared and refilled before InitSkillManager runs, so the new manager
    // is never built while the record still lists the former skills. Items that aren't numbers are
    // dropped.
    mInfo->skillIds.clear();
    for (const std::string &item : CommonUtility::SplitText(morph->GetString("SkillList"), "|", false))
        if (auto id = CommonUtility::ReadIntText(item)) mInfo->skillIds.push_back(*id);
    // From here on the replacement list exists, even if "ClientSkillList" is empty; after a morph
    // it is then an empty list and not an absent one.
    if (!mInfo->skillReplaceIds) mInfo->skillReplaceIds.emplace();
    mInfo->skillReplaceIds->clear();
    for (const std::string &item : CommonUtility::SplitText(morph->GetString("ClientSkillList"), "|", false))
        if (auto id = CommonUtility::ReadIntText(item)) mInfo->skillReplaceIds->push_back(*id);
    InitSkillManager();

    std::string anim = morph->GetString("PlayAnim");
    if (anim.empty()) anim = "astd";
    PlayAnimDelay(anim, 0, {}, {}, {});
    // The length belongs to the same animation that was just started, including the "astd"
    // fallback, so the caller can wait for it.
    aniTime = GetAnimLen(anim);
    // Marks the morph as done before the event goes out. A second call, also one made by a
    // listener, then returns false and doesn't morph again.
    mInfo->morphBuffId = -1;
    CustomEventSystem::EventManager::Dispatch("ON_BATTLE_ACTOR_MORPH", eng::Value::Box(mInfo));
    return true;
}

// Changes the look only: skills, animation and the waiting morphBuffId are left alone and no event
// is sent. Parts the morph row doesn't list keep their present ids.
void Actor::OnActorMorph(std::int32_t buffId) {
    if (!mInfo) return;
    auto morph = MorphRow(buffId);
    if (!morph) return;
    const ActorModelData &look = mInfo->modelData;
    std::int32_t ids[8] = {look.bodyId,   look.hairId, look.maskId,  look.headId,
                           look.weaponId, look.backId, look.mountId, look.petId};
    // On a build the body id of the morph is used as it stands.
    ApplyMorphModels(morph->GetString("Model"), ids, nullptr);
    ActorModelData data;
    data.InitActorModelData(mInfo->baseId, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]);
    if (mInfo->IsMonster()) data.bodyModelId = ids[0];
    ChangeActorModel(data, false);
}

// Returns true with the id of the first morph buff found, or false with buffId set to -1, so the
// caller's variable is written either way.
bool Actor::IsMorph(std::int32_t &buffId) const {
    for (const auto &[id, buff] : buffIdDict)
        if (buff && buff->buffType == BuffType::Morph) {
            buffId = id;
            return true;
        }
    buffId = -1;
    return false;
}

// ---- Buffs ----

void Actor::AddBuff(std::int32_t buffId, std::int32_t stackNum, std::int32_t duringTime,
                    std::int32_t addState) {
    using Kind = Engine::DamageEffectType;
    // A resisted buff only shows its tip. It is not stored, changes no count and sends no
    // "ON_ADD_BUFF".
    if (addState == int(BuffInfoType::Resist)) {
        if (auto numbers = DamageEffect())
            numbers->AddBuffTips(eng::Handle<Actor>(this), buffId, Kind::IMMUNE_BUFF);
        return;
    }
    // A buff already held only gets its new stack number. The type count and the dizzy and hide
    // reactions belong to a new id, so restacking doesn't start them again.
    if (auto held = buffIdDict.find(buffId); held != buffIdDict.end()) {
        held->second->UpdateStackNum(stackNum);
    } else {
        auto buff = std::make_shared<BattleClientLib::BuffData>(buffId, stackNum, duringTime);
        // Counts buff ids of a type, not stacks. Two different Defense buffs make 2, and
        // InBuffState stays true until both are removed.
        buffTypeDict[buff->buffType] += 1;
        buffIdDict[buffId] = buff;
        if (buff->buffType == BuffType::Dizziness) SetActorInDizzins(true);
        if (buff->buffType == BuffType::Hide) SetActorInHideBuff(true);
    }
    if (Engine::DamageEffectTool::IsFloat(buffId))
        if (auto numbers = DamageEffect()) numbers->AddBuffTips(eng::Handle<Actor>(this), buffId, Kind::BUFF);
    CustomEventSystem::EventManager::Dispatch(
        "ON_ADD_BUFF", eng::Value(Text({std::to_string(GetId()), std::to_string(buffId),
                                        std::to_string(stackNum), std::to_string(duringTime)})));
}

void Actor::RemoveBuff(std::int32_t buffId, std::int32_t stackNum) {
    if (auto held = buffIdDict.find(buffId); held != buffIdDict.end()) {
        // The type is copied out first, because the erase on the next line makes the iterator
        // unusable and the type is needed for the steps below.
        const BuffType type = held->second->buffType;
        buffIdDict.erase(buffId);
        auto count = buffTypeDict.find(type);
        // The shown effect belongs to the type, so it goes only with the type's last buff. With a
        // count of 2 the first removal leaves 1 and the effect stays; the second reaches 0, drops
        // the entry and destroys the effect.
        if (count != buffTypeDict.end() && --count->second <= 0) {
            buffTypeDict.erase(count);
            if (auto shown = buffTypeEffDic.find(type); shown != buffTypeEffDic.end()) {
                if (shown->second) shown->second->DestroyEffect();
                buffTypeEffDic.erase(shown);
                curBuffEffectId = -1;
                // With the shown effect gone, another held buff may take its place.
                if (!buffTypeDict.empty()) RefreshBuffEffect();
            }
        }
        if (type == BuffType::Defense || type == BuffType::Dizziness) PlayIdleAnim();
        if (type == BuffType::Hide) SetActorInHideBuff(false);
    }
    CustomEventSystem::EventManager::Dispatch(
        "ON_REMOVE_BUFF",
        eng::Value(Text({std::to_string(GetId()), std::to_string(buffId), std::to_string(stackNum)})));
}

// Returns -1 without an effect row; CreateBuffEffect treats 0 and below as nothing to show.
// Players, heroes and NPCs share one column, and other characters use the big or the ordinary
// monster column by their model's "isBigEffect".
std::int32_t Actor::GetBuffEffect(std::int32_t buffId) const {
    auto effect = BuffEffectRow(buffId);
    if (!effect) return -1;
    if (IsPlayerModel() || IsHeroModel() || IsNPCModel()) return effect->GetInt("HeroEffectId");
    const bool big = modelData && modelData->GetBoolean("isBigEffect");
    return effect->GetInt(big ? "MonBigEffectId" : "MonEffectId");
}

bool Actor::IsHaveBuffEffect(std::int32_t buffId) const { return BuffEffectRow(buffId) != nullptr; }

bool Actor::IsReplaceBuffEffect(std::int32_t oldId, std::int32_t newId) const {
    auto newBuff = Row("BuffConfig", newId);
    if (!newBuff) return false;
    auto oldBuff = Row("BuffConfig", oldId);
    if (!oldBuff) return true;
    auto newEffect = Row("BuffTypeEffectConfig", newBuff->GetInt("BuffClientIndex"));
    if (!newEffect) return false;
    auto oldEffect = Row("BuffTypeEffectConfig", oldBuff->GetInt("BuffClientIndex"));
    if (!oldEffect) return true;
    // The new effect needs a strictly higher "Order": 3 replaces 2, while 2 against 2 keeps what
    // is shown. The checks above settle missing rows: without rows of its own the new buff never
    // wins, and against an old one without rows it does.
    return oldEffect->GetInt("Order") < newEffect->GetInt("Order");
}

// Works only for a buff already in buffIdDict, so AddBuff has to come first. Nothing is shown for
// a dead character, or if the buff's type already has an entry in buffTypeEffDic.
void Actor::AddBuffEffect(std::int32_t buffId) {
    auto held = buffIdDict.find(buffId);
    if (held == buffIdDict.end() || !IsHaveBuffEffect(buffId) || IsDead()) return;
    if (buffTypeEffDic.contains(held->second->buffType)) return;
    if (IsReplaceBuffEffect(curBuffEffectId, buffId)) CreateBuffEffect(buffId);
}

void Actor::CreateBuffEffect(std::int32_t buffId) {
    const std::int32_t effectId = GetBuffEffect(buffId);
    // Left before anything is destroyed, so a buff without a usable effect id doesn't take away
    // the effect now showing.
    if (effectId <= 0) return;
    // Removes the effect of the current buff, found through that buff's type, before the new one
    // is made, so the two don't show on top of each other.
    if (auto current = buffIdDict.find(curBuffEffectId); current != buffIdDict.end())
        if (auto shown = buffTypeEffDic.find(current->second->buffType); shown != buffTypeEffDic.end()) {
            if (shown->second) shown->second->DestroyEffect();
            buffTypeEffDic.erase(shown);
        }
    // If the buff isn't held, a temporary BuffData is built from the id just to learn its type.
    auto held = buffIdDict.find(buffId);
    const BuffType type =
        held != buffIdDict.end() ? held->second->buffType : BattleClientLib::BuffData(buffId, 0, 0).buffType;
    // One shown effect a type: a new one replaces what the type showed.
    if (auto shown = buffTypeEffDic.find(type); shown != buffTypeEffDic.end()) {
        if (shown->second) shown->second->DestroyEffect();
        buffTypeEffDic.erase(shown);
    }
    buffTypeEffDic[type] = AddEffectDelayNotIsDarken(effectId, 0, false);
    curBuffEffectId = buffId;
}

// Held buffs without an effect row, or with an "Order" below 1, are passed over. If none is left,
// nothing is created.
void Actor::RefreshBuffEffect() {
    std::int32_t chosen = -1;
    for (const auto &[id, buff] : buffIdDict) {
        (void)buff;
        auto effect = BuffEffectRow(id);
        if (effect && effect->GetInt("Order") >= 1) chosen = id;
    }
    if (chosen >= 0) CreateBuffEffect(chosen);
}

// Clears what is shown but not the buffs, which stay held and keep limiting actions. With
// curBuffEffectId at -1 the next AddBuffEffect has no earlier effect to beat.
void Actor::RemoveAllBuffEffect() {
    for (auto &[type, effect] : buffTypeEffDic) {
        (void)type;
        if (effect) effect->DestroyEffect();
    }
    buffTypeEffDic.clear();
    curBuffEffectId = -1;
}

// Fades the model to 0.3 opacity, or back to 1.0, within 0.2 seconds. Unlike SetActorFadeTo it
// leaves the running effects as they are.
void Actor::SetActorInHideBuff(bool isInHide) {
    if (sm) sm->FadeTo(kHideFadeSeconds, isInHide ? kHideOpacity : 1.0f, false);
}

void Actor::SetActorInDizzins(bool isDizzins) {
    if (isDizzins)
        PlayAnimDelay("swim", 0, {}, {}, {});
    else
        PlayIdleAnim();
}

// The presence of the key is enough, because RemoveBuff erases a type as soon as its count reaches
// 0.
bool Actor::InBuffState(BuffType type) const { return buffTypeDict.contains(type); }

bool Actor::IsInDefenseState() const { return InBuffState(BuffType::Defense); }

// These four tests share the "ActionType" numbers. Type 1 blocks everything, 2 only attacks, 3
// only defence, 4 only skills, and 5 both skills and defence. A character holding a type 5 buff
// can still act and attack.
bool Actor::IsCanAction() const { return !AnyActionType(buffIdDict, {1}); }

bool Actor::IsCanCastSkill() const { return !AnyActionType(buffIdDict, {1, 4, 5}); }

bool Actor::IsCanAtk() const { return !AnyActionType(buffIdDict, {1, 2}); }

bool Actor::IsCanDef() const { return !AnyActionType(buffIdDict, {1, 3, 5}); }

// ---- Skills ----

std::int32_t Actor::GetAtkSkillId() const {
    // 0 means that there is no such skill, here and in the two getters below.
    return skillManager && skillManager->SkillAtk1 ? skillManager->SkillAtk1->Id : 0;
}

std::int32_t Actor::GetNormalSkillId(std::int32_t skillType) const {
    if (!skillManager) return 0;
    auto skill = skillManager->GetNormalSkill(Brenic::Share::Common::Battle::SkillType(skillType));
    return skill ? skill->Id : 0;
}

std::int32_t Actor::GetDefenceSkillId() const {
    return skillManager && skillManager->DefenseSkill ? skillManager->DefenseSkill->Id : 0;
}

void Actor::ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId) {
    if (!mInfo) return;
    auto found = std::find(mInfo->skillIds.begin(), mInfo->skillIds.end(), oldSkillId);
    // An id the record does not hold has no entry to write; the list is left alone.
    if (found != mInfo->skillIds.end()) *found = newSkillId;
    if (skillManager) skillManager->ReplaceSkill(oldSkillId, newSkillId);
}

bool Actor::CastSkill(std::int32_t skillId, std::int32_t targetId) {
    if (!skillManager) return false;
    auto skill = skillManager->GetSkill(skillId);
    if (!skill || !skillManager->Check(skill)) return false;
    // The cast parameters are set before the skill is handed to the SKILL state, which works with
    // this same skill object.
    skill->InitCastParam(targetId);
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::SKILL, true, eng::Value::Box(skill));
    return true;
}

bool Actor::CastSkill(std::int32_t skillId, eng::Handle<Actor> target) {
    if (!skillManager || !target) return false;
    auto skill = skillManager->GetSkill(skillId);
    const bool ok = skillManager->Check(skill);
    if (!ok) return false;
    const eng::Vec3 look = target->transform()->forward();
    // This overload passes the target's forward direction on x and z and its position along with
    // the id, where the one above passes the id alone.
    skill->InitCastParam(look.x, look.z, target->mPosition.x, target->mPosition.y, target->GetId());
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::SKILL, true, eng::Value::Box(skill));
    return ok;
}

void Actor::UpdateSkillTarget(std::int32_t skillId) {
    if (!skillManager) return;
    auto model = BattleClientLib::SkillLibrary::GetSkillModel(skillId);
    auto battle = Battle::BattleManager::Inst();
    if (model && battle) {
        // The saved choice is looked up by camp and target count, the same pair SaveSkillTargets
        // stores it under, and not by skill. Skills that agree in both share one choice.
        auto saved = battle->GetSaveSkillTargets(std::int32_t(model->SkillTargetCamp), model->TargetMaxCount);
        // In auto battle a saved choice counts only for skills whose filter is Target; otherwise
        // the filter picks. A Sneer buff sets the saved choice aside in either mode.
        const bool manual =
            !battle->isAutoBattle || model->AutoBattleTargetFilter == TargetFilterType::Target;
        if (saved && !saved->empty() && manual && !InBuffState(BuffType::Sneer)) {
            auto candidates = skillManager->GetSkillTargets(skillId);
            bool all = true;
            // The saved choice is used whole or not at all. With 3 and 5 saved and only 3 and 7
            // possible now, 5 is missing and FilterTargets chooses afresh.
            for (std::int32_t id : *saved) all = all && candidates.contains(id);
            if (all) {
                eng::OrderedMap<std::int32_t, eng::Handle<Actor>> chosen;
                for (std::int32_t id : *saved) chosen[id] = candidates[id];
                skillManager->SetSkillTarget(skillId, chosen);
                return;
            }
        }
    }
    skillManager->FilterTargets(skillId);
}

void Actor::FilterTargets(std::int32_t skillId) {
    if (skillManager) skillManager->FilterTargets(skillId);
}

void Actor::SaveSkillTargets(std::int32_t skillId) {
    auto model = BattleClientLib::SkillLibrary::GetSkillModel(skillId);
    auto battle = Battle::BattleManager::Inst();
    if (!model || !battle || !skillManager) return;
    // Stores the targets the manager holds at this moment, so the choice has to be made before
    // this call.
    battle->SaveSkillTargets(std::int32_t(model->SkillTargetCamp), model->TargetMaxCount,
                             skillManager->GetSkillTargetIdList());
}

std::vector<std::int32_t> Actor::GetSkillTargetIdList() {
    return skillManager ? skillManager->GetSkillTargetIdList() : std::vector<std::int32_t>{};
}

std::int32_t Actor::GetSkillTargetCountBySkillId(std::int32_t skillId) {
    // Counts the targets the skill could take now, not the ones already chosen.
    return skillManager ? std::int32_t(skillManager->GetSkillTargets(skillId).size()) : 0;
}

bool Actor::CheckIsSkillSelectTarget() { return skillManager && skillManager->CheckIsSkillSelectTarget(); }

std::int32_t Actor::GetFashionSkillEffectId(std::int32_t effId) {
    if (!mInfo || mInfo->modelData.heroFashionId <= 0) return effId;
    if (!fashionSkillEffectDic) fashionSkillEffectDic.emplace();
    auto cached = fashionSkillEffectDic->find(effId);
    if (cached != fashionSkillEffectDic->end()) return cached->second;
    (*fashionSkillEffectDic)[effId] = effId;
    // The effect's own id was stored just above as the default, so an effect without a matching
    // row is remembered too and the table is searched once for each id. If a row has EffectId 100,
    // the worn fashion and NewEffect 180, then 100 becomes 180; the first match wins.
    if (auto table = DataProperty::DataListManager::Inst().GetDataList("FashionSkillEffect"))
        for (const auto &[rowId, row] : table->GetEnumerator())
            if (row && row->GetInt("EffectId") == effId &&
                row->GetInt("FashionId") == mInfo->modelData.heroFashionId) {
                (*fashionSkillEffectDic)[effId] = row->GetInt("NewEffect");
                break;
            }
    return (*fashionSkillEffectDic)[effId];
}

std::string Actor::GetFashionSkillEffectName(const std::string &effName) {
    if (!mInfo || mInfo->modelData.heroFashionId <= 0) return effName;
    auto &tables = DataProperty::DataListManager::Inst();
    auto row = tables.GetData("BattleEffect", effName);
    if (!row) return effName;
    // Goes from name to id, maps the id for the worn fashion and reads the name of the resulting
    // row. If a step finds nothing, the name passed in is returned, so the caller still has an
    // effect to play.
    auto mapped = tables.GetData("BattleEffect", GetFashionSkillEffectId(row->ID()));
    return mapped && mapped->Name() ? *mapped->Name() : effName;
}
