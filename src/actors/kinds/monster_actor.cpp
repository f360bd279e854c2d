/*
 * Runs a monster from table rows to removal. The build loads the model, weapon, audio and hit
 * bounds, then starts the fight, after which the state machine falls back to the attack idle
 * whenever a fighting state ends. Death has two steps: Dead requests the death state and OnDead
 * hides the monster and takes it out of the registry, while isDelayDead can hold back the first
 * step. Attackers ask for a hit node on their side of the body; these nodes are pooled per monster
 * and should be handed back through RecycleDynamicHit.
 */
#include "actors/kinds/monster_actor.h"
#include "actors/hud/life_bar.h"
#include "actors/kinds/kind_support.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "actors/character_manager.h"
#include "actors/kinds/hit_bounds.h"
#include "actors/records/actor_info.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/effect_engine.h"
#include "battle/battle_types.h"
#include "battle/skill_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/content/template.h"
#include "engine/math/random.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "resources/loader/res_manager.h"

namespace {

using BattleClientLib::FsmStateType;
constexpr const char *kHitBoundsPath = "Character/BasePrefab/HitBounds";
constexpr float kHitRadius = 0.5f;

std::shared_ptr<DataProperty::Data> Row(const std::string &table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

std::shared_ptr<DataProperty::Data> ClientRow(const ActorInfo *info) {
    // A missing record and a missing row both give null, so callers need a single test.
    return info ? Row("MonsterClientConfig", info->baseId) : nullptr;
}

/// A point inside the unit sphere.
eng::Vec3 InsideUnitSphere() {
    while (true) {
        // Draws from the enclosing cube until a point falls inside the sphere, which keeps the
        // spread even. About 52 of 100 draws pass (pi / 6), so the loop ends quickly.
        eng::Vec3 p(eng::Random::Range(-1.0f, 1.0f), eng::Random::Range(-1.0f, 1.0f),
                    eng::Random::Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}

}  // namespace

std::shared_ptr<MonsterInfo> MonsterActor::MonInfo() const {
    return std::dynamic_pointer_cast<MonsterInfo>(mInfo);
}

bool MonsterActor::IsBoss() const { return baseData && baseData->GetInt("IsBoss") == 1; }

bool MonsterActor::IsShowTitle() const {
    auto row = ClientRow(mInfo.get());
    return !row || row->GetBoolean("IsShowTitle");
}

// Sides follow the record type alone: heroes are enemies and monsters are allies. A target of
// another type, or one without a record, is neither.
bool MonsterActor::IsEnemy(eng::Handle<Actor> target) {
    return target && target->mInfo && target->mInfo->type == ActorType::Hero;
}
bool MonsterActor::IsAlly(eng::Handle<Actor> target) {
    return target && target->mInfo && target->mInfo->type == ActorType::Monster;
}

void MonsterActor::InitModelData() {
    if (mInfo) {
        baseData = Row("MonsterConfig", mInfo->baseId);
        auto client = ClientRow(mInfo.get());
        baseClientData = client;
        if (auto monster = MonInfo(); monster && client)
            monster->InitMonsterModelData(client->GetInt("ModelId"));
    }
    // The record has received its ModelId by now, so the base step works with the monster's own
    // model.
    Actor::InitModelData();
    hitOffsetY = modelData ? modelData->GetFloat("hit_offset_y") : 0;
}

void MonsterActor::CreateActorModel() {
    Actor::CreateActorModel();
    auto client = ClientRow(mInfo.get());
    auto model = client ? Row("MonsterModelConfig", client->GetInt("ModelId")) : nullptr;
    eng::Handle<eng::Object> root = GetModelRoot();
    if (!model || !root) return;
    const float scale = model->GetFloat("Scale");
    // Scale multiplies what the root already has, so a root at 1.5 with Scale 2 ends at 3. A Scale
    // of 0 or less leaves the size alone.
    if (scale > 0) root->transform()->localScale(root->transform()->localScale() * scale);
}

void MonsterActor::UpdateCollider() {
    Actor::UpdateCollider();
    auto tree = ResManager::ResLoad<eng::ObjectTree>(kHitBoundsPath);
    // When the template fails to load, the earlier bounds stay in place.
    if (!tree) return;
    // One set of bounds: a body change replaces the old one.
    if (hitBounds) eng::Object::Destroy(hitBounds->object());
    eng::Handle<eng::Object> bounds = eng::Instantiate(*tree);
    bounds->transform()->SetParent(transform(), false);
    hitBounds = bounds->GetComponent<HitBounds>();
    eng::Handle<eng::Transform> colliderNode = transform()->Find("collider");
    auto collider = colliderNode ? colliderNode->object()->GetComponent<eng::BoxCollider>()
                                 : eng::Handle<eng::BoxCollider>();
    if (hitBounds && collider) hitBounds->InitBounds(collider);
}

// The model comes first because the later steps add to it, and OnBuildActorFinish comes last
// because it can start the fight or kill the unit at once.
void MonsterActor::BuildActor() {
    Actor::BuildActor();
    CreateActorModel();
    InitMotion();
    BindWeapon();
    GetHpFromPool();
    InitAudio();
    OnBuildActorFinish();
}

void MonsterActor::OnBuildActorFinish() {
    Actor::OnBuildActorFinish();
    if (mInfo) mInfo->isBorning = false;
    StartFighting();
    // This stays last: a unit that arrives with 0 hit points dies here, after the usual finish
    // steps have run.
    ActorKinds::FinishBattleBuild(*this);
}

void MonsterActor::BindSkills() {
    // The record's skills (and a hero's pet skills) go into the character's skill manager.
    if (skillManager) skillManager->BindSkills();
}

void MonsterActor::Process(float deltaTime) {
    Actor::Process(deltaTime);
    if (ActorKinds::IsLive(lifeBar) && mInfo) lifeBar->UpdateHp(mInfo->hp, mInfo->maxHp);
}

void MonsterActor::PlayIdleAnim() {
    if (!mInfo || !mInfo->isBattleMode) {
        PlayAnim("std", false);
        return;
    }
    // In battle a dizzy monster idles with "swim" instead of "astd".
    PlayAnim(InBuffState(Brenic::Share::Common::Battle::BuffType::Dizziness) ? "swim" : "astd", false);
}

void MonsterActor::SetActorActive(bool active) {
    if (object()->activeSelf() != active) object()->SetActive(active);
    // Hiding switches the title off in every case, while showing it also needs IsShowTitle.
    if (ActorKinds::IsLive(lifeBar) && (!active || IsShowTitle())) lifeBar->SetTitleActive(active);
}

// While death is held back this does nothing and remembers nothing; SetDelayDead checks the hit
// points again on release.
void MonsterActor::Dead() {
    if (isDelayDead) return;
    RemoveAllBuffEffect();
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::DEAD);
    if (mEffEngine) mEffEngine->End(Engine::BreakType::Dead);
}

void MonsterActor::SetDelayDead(bool isDelay) {
    isDelayDead = isDelay;
    // Makes up for a Dead call that was ignored during the delay. A monster with hit points left
    // just carries on.
    if (!isDelay && mInfo && mInfo->hp <= 0) Dead();
}

// Cleans up again without looking at isDelayDead, since buffs or effects may have been added after
// Dead. Removal from the registry comes last, once the monster is hidden.
void MonsterActor::OnDead() {
    RemoveAllBuffEffect();
    if (mEffEngine) mEffEngine->End(Engine::BreakType::Dead);
    SetActorActive(false);
    if (auto registry = CharacterManager::Inst(); registry && mInfo) registry->RemoveActorAsync(mInfo->id);
}

eng::Handle<eng::Object> MonsterActor::GetDynamicHit() {
    if (!dynamicHitCache) dynamicHitCache = std::make_unique<std::deque<eng::Handle<eng::Object>>>();
    eng::Handle<eng::Object> node;
    // Pooled nodes can be destroyed while they wait, so dead handles are dropped until a live one
    // turns up or the queue is empty.
    while (!node && !dynamicHitCache->empty()) {
        node = dynamicHitCache->front();
        dynamicHitCache->pop_front();
    }
    if (!node) {
        static std::uint32_t serial = 0;
        node = eng::Object::Create("DynamicHit_" + std::to_string(++serial));
    }
    if (eng::Handle<eng::Object> root = GetModelRoot())
        node->transform()->SetParent(root->transform(), false);
    // A reused node still has the rotation and scale of its last use. Its position is left for the
    // caller to set.
    node->transform()->localRotation(eng::Quat::identity());
    node->transform()->localScale({1, 1, 1});
    return node;
}

void MonsterActor::RecycleDynamicHit(eng::Handle<eng::Object> obj) {
    if (!obj) return;
    if (!dynamicHitCache) dynamicHitCache = std::make_unique<std::deque<eng::Handle<eng::Object>>>();
    // The queue does not look for duplicates, so a node must be returned once per use; otherwise
    // two attackers would share it.
    dynamicHitCache->push_back(obj);
}

// Falls back by stages: no attacker gives none, an unbuilt monster gives its own transform, and a
// body that is not a monster model gives its fixed "Dummy_Hit". Other bodies get a pooled node
// placed towards the attacker.
eng::Handle<eng::Transform> MonsterActor::GetNearestDummyHit(eng::Handle<BaseActor> attacker) {
    if (!attacker) return {};
    if (!isCreatedActor) return transform();
    if (!IsMonsterModel()) return GetDummyByName("Dummy_Hit");
    auto attackerActor = dynamic_cast<Actor *>(attacker.Get());
    const eng::Vec3 w =
        attackerActor ? attackerActor->GetActorCenterWorldPos() : attacker->transform()->position();
    const eng::Vec3 p = transform()->position();
    eng::Handle<eng::Transform> colliderNode = transform()->Find("collider");
    auto collider = colliderNode ? colliderNode->object()->GetComponent<eng::BoxCollider>()
                                 : eng::Handle<eng::BoxCollider>();
    const eng::Vec3 c = collider ? collider->center : eng::Vec3();
    const eng::Vec3 u = InsideUnitSphere();
    const float cx = p.x + c.x;
    // s is close to +1 or -1 for the attacker's side; 0.01 keeps the division defined when both x
    // values are equal, and s is then 0. With the attacker 2 units to the right, s = 2 / 2.01,
    // about 0.995.
    const float s = std::abs(w.x - cx) / (w.x - cx + 0.01f);
    const float x0 = cx + kHitRadius * s * 0.3f;
    // The random part is made positive and multiplied by s, so it moves the point up to 0.3
    // further towards the attacker and never across the body.
    const float x = x0 + s * std::abs(u.x) * 0.3f;
    const float y = w.y + (p.y + c.y - w.y) * x0 / (cx - w.x + 0.01f) + u.y * 0.2f + hitOffsetY;
    const float z = p.z + c.z - 0.1f;
    eng::Handle<eng::Object> node = GetDynamicHit();
    node->transform()->position({x, y, z});
    return node->transform();
}

void MonsterActor::InitFSM() {
    using enum FsmStateType;
    // A monster requests no first state: its birth and battle play-back choose it.
    fsmManager = ActorKinds::NewStateMachine(
        *this, {IDLE, RUN, ATTACK_IDLE, SKILL, DEAD, MONSTER_BORN, HIT, WAIT_DAMAGE});
}

void MonsterActor::FsmAIUpdate() {
    using enum FsmStateType;
    // DEAD is held, so this choice never brings a dead monster back to idle.
    ActorKinds::FollowEndedState(
        fsmManager.get(), "MonsterActorFSM", {BASE, IDLE, DEAD, ATTACK_IDLE},
        {{IDLE, {RUN, CHASE}}, {ATTACK_IDLE, {SKILL, WAIT_DAMAGE, MONSTER_BORN, HIT}}});
}
