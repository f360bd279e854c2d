/*
 * Holds a battle character's skills and works out whom the aimed skill may hit. Binding fills the
 * id maps and the slots from the skill library, and later lookups go through those maps. Aiming
 * sets curSkill, collects the candidates into allSkillTargetDic and puts a default choice into
 * curSkillTargetDic; a touch can then change that choice if the touched actor is a candidate.
 * These three members belong together, so FilterTargets or SetSkillTarget has to run for a skill
 * before OnChangeSkillTarget can accept a touch for it.
 */
#include "battle/skill_manager.h"

#include <algorithm>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "battle/battle_actors.h"
#include "battle/battle_manager.h"
#include "battle/fighting_manager.h"
#include "battle/skill_library.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/core/error.h"
#include "engine/math/random.h"

namespace BattleClientLib {

namespace {

using Brenic::Share::Common::Battle::BuffType;
using Brenic::Share::Common::Battle::SkillType;
using Brenic::Share::Common::Battle::TargetCampType;
using Brenic::Share::Common::Battle::TargetFilterType;

bool IsFly(std::int32_t id) {
    auto fighting = FightingManager::Inst();
    return fighting && fighting->IsFlyActor(id);
}

std::int64_t OwnerUid(const eng::Handle<Actor> &owner) {
    return owner && owner->mInfo ? owner->mInfo->uid : 0;
}

}  // namespace

void SkillManager::SetSelectGlow(const eng::Handle<Actor> &actor, bool on) {
    // The character's material control glows while it can be chosen.
    if (!actor || !actor->sm) return;
    if (on)
        actor->sm->StartSelectGlow();
    else
        actor->sm->StopSelectGlow();
}

// Does nothing for an owner without a record. Pet ids go to a map of their own through
// AddPetSkill, so they take no slot and cannot replace the normal attack.
void SkillManager::BindSkills() {
    if (!owner || !owner->mInfo) return;
    const auto info = owner->mInfo;
    for (std::int32_t id : info->skillIds) Add(id, 1);
    if (info->IsHero())
        for (std::int32_t id : info->petSkillIds) AddPetSkill(id, 1);
}

// Registers the skill by id first and then by its type. A repeated id is logged and keeps the
// entry bound before, level included; an id the library does not know changes nothing.
void SkillManager::Add(std::int32_t skillId, std::int32_t level) {
    auto model = SkillLibrary::GetSkillModel(skillId);
    if (!model) {
        BrenicLog::LogUtil::ErrorFormat("SkillManager", "Add",
                                        "player {0} skill manager bind skill id {1} failed: not in skill lib",
                                        {OwnerUid(owner), skillId});
        return;
    }
    if (skillList.contains(skillId)) {
        BrenicLog::LogUtil::ErrorFormat("SkillManager", "Add", "skill id {0} is already bound", {skillId});
        return;
    }
    auto skill = std::make_shared<Skill>(model, level);
    skillList[skillId] = skill;
    // The normal attack and the defence skill are single pointers, so a later skill of that type
    // replaces the earlier one. The three slots keep the first: if 101 and 102 are both of type
    // Skill1, normalSkillDic stays at 101, while 102 is still found by id in skillList.
    switch (model->Type) {
        case SkillType::NormalAtk:
            SkillAtk1 = skill;
            break;
        case SkillType::Defense:
            DefenseSkill = skill;
            break;
        case SkillType::Skill1:
        case SkillType::Skill2:
        case SkillType::Skill3:
            if (normalSkillDic.contains(model->Type)) {
                BrenicLog::LogUtil::ErrorFormat("SkillManager", "Add", "skill slot {0} is already bound",
                                                {std::int32_t(model->Type)});
                break;
            }
            normalSkillDic[model->Type] = skillId;
            break;
        default:
            break;
    }
}

void SkillManager::AddPetSkill(std::int32_t skillId, std::int32_t level) {
    auto model = SkillLibrary::GetSkillModel(skillId);
    if (!model) {
        BrenicLog::LogUtil::ErrorFormat("SkillManager", "AddPetSkill",
                                        "player {0} skill manager bind skill id {1} failed: not in skill lib",
                                        {OwnerUid(owner), skillId});
        return;
    }
    if (petSkillList.contains(skillId)) {
        BrenicLog::LogUtil::ErrorFormat("SkillManager", "AddPetSkill", "pet skill id {0} is already bound",
                                        {skillId});
        return;
    }
    petSkillList[skillId] = std::make_shared<Skill>(model, level);
}

// The slot comes from the new skill's type, not from the old id, and unlike in Add an occupied
// slot is overwritten. The old entry stays in skillList: with 101 in Skill1, a change to 205 of
// the same type leaves both ids bound and the slot at 205.
void SkillManager::ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId) {
    (void)oldSkillId;
    auto model = SkillLibrary::GetSkillModel(newSkillId);
    if (!model) {
        BrenicLog::LogUtil::ErrorFormat("SkillManager", "ReplaceSkill",
                                        "replace skill id {1} failed: not in skill lib",
                                        {OwnerUid(owner), newSkillId});
        return;
    }
    // A skill changed back (A to B to A) finds its entry still there: reuse it.
    std::shared_ptr<Skill> skill;
    if (auto *existing = skillList.get(newSkillId)) {
        skill = *existing;
    } else {
        skill = std::make_shared<Skill>(model, 1);
        skillList[newSkillId] = skill;
    }
    if (model->Type == SkillType::NormalAtk)
        SkillAtk1 = skill;
    else
        normalSkillDic.insert_or_assign(model->Type, newSkillId);
}

// The owner's skills are searched first, so an id bound in both maps gives the owner's entry. Null
// means the id is not bound.
std::shared_ptr<Skill> SkillManager::GetSkill(std::int32_t skillId) const {
    if (const auto *skill = skillList.get(skillId)) return *skill;
    if (const auto *skill = petSkillList.get(skillId)) return *skill;
    return nullptr;
}

std::shared_ptr<Skill> SkillManager::GetNormalSkill(SkillType skillType) const {
    const std::int32_t *id = normalSkillDic.get(skillType);
    if (!id) return nullptr;
    const auto *skill = skillList.get(*id);
    return skill ? *skill : nullptr;
}

bool SkillManager::Check(const std::shared_ptr<Skill> &skill) const {
    if (!skill || !owner) return false;
    if (skill->IsNormalAttack()) return owner->CanCastNormalAttack();
    return owner->CanCastSkill();
}

bool SkillManager::CheckCommonSkill(const std::shared_ptr<Skill> &skill) const {
    (void)skill;
    return owner && owner->CanCastSkill();
}

bool SkillManager::OwnerInSneer() const { return owner && owner->InBuffState(BuffType::Sneer); }

// Walks the living actors and keeps those that fit the skill's target camp. The result is empty
// when the owner has no hero record or the id is not in skillList, which leaves out pet skills.
SkillManager::ActorMap SkillManager::GetSkillTargets(std::int32_t skillId) const {
    ActorMap targets;
    const auto *skill = skillList.get(skillId);
    auto ownerHero = HeroRecord(owner);
    auto registry = CharacterManager::Inst();
    if (!skill || !*skill || !ownerHero || !registry) return targets;
    const auto &model = *(*skill)->skillModel;
    bool ignoreHide = owner->InBuffState(BuffType::IgnoreHide);
    auto actors = registry->mActorList;
    for (const auto &[id, actor] : actors) {
        if (!actor || !actor->mInfo || actor->IsDead()) continue;
        const auto &info = *actor->mInfo;
        auto hero = HeroRecord(actor);
        switch (model.SkillTargetCamp) {
            case TargetCampType::Enemy: {
                // Hiding works against skills that hit fewer than two targets: with TargetMaxCount
                // 1 a hidden enemy is dropped unless the owner has IgnoreHide, with 3 it stays a
                // candidate. The break leaves the switch, and the walk goes on with the next
                // actor.
                bool hidden = actor->InBuffState(BuffType::Hide) && !ignoreHide && model.TargetMaxCount < 2;
                if (hidden) break;
                if (info.IsMonster())
                    targets[id] = actor;
                else if (info.IsHero() && hero && !IsFly(id) && hero->teamType != ownerHero->teamType)
                    targets[id] = actor;
                break;
            }
            case TargetCampType::Self:
                // One match is enough, so the search ends at the owner. Dead actors were passed
                // over above, so a dead owner gives an empty map.
                if (info.id == owner->mInfo->id) {
                    targets[id] = actor;
                    return targets;
                }
                break;
            // Every battle hero carries the local role as owner, the enemy's too: the team
            // tells the sides apart.
            case TargetCampType::SelfCamp:
                if (info.IsHero() && hero && !IsFly(id) && hero->ownUid == ownerHero->ownUid &&
                    hero->teamType == ownerHero->teamType)
                    targets[id] = actor;
                break;
            case TargetCampType::Ally:
                if (info.IsHero() && hero && !IsFly(id) && hero->ownUid == ownerHero->ownUid &&
                    hero->teamType == ownerHero->teamType && info.uid != ownerHero->uid)
                    targets[id] = actor;
                break;
            default:
                return targets;
        }
    }
    return targets;
}

// The glow has to go off before the map is emptied, since the map is the record of which actors
// were lit.
void SkillManager::ClearChosen() {
    for (const auto &[id, actor] : curSkillTargetDic) SetSelectGlow(actor, false);
    curSkillTargetDic.clear();
}

// Takes over a ready choice instead of computing one, and does not check the given targets against
// the candidates.
void SkillManager::SetSkillTarget(std::int32_t skillId, const ActorMap &targets) {
    allSkillTargetDic = GetSkillTargets(skillId);
    curSkill = GetSkill(skillId);
    ClearChosen();
    curSkillTargetDic = targets;
    for (const auto &[id, actor] : curSkillTargetDic) SetSelectGlow(actor, true);
}

// Adds candidates in the order given. A limit of 1 stops after the first, so the order decides who
// is picked; another limit takes the whole list. The records are read unchecked because
// GetSkillTargets lets no actor without one through.
void SkillManager::Choose(const std::vector<eng::Handle<Actor>> &candidates, std::int32_t maxCount) {
    for (const auto &actor : candidates) {
        SetSelectGlow(actor, true);
        curSkillTargetDic[actor->mInfo->id] = actor;
        if (maxCount == 1) return;
    }
}

// Resets the aim to this skill and makes the default choice. The candidates are refreshed before
// the early exits, so in auto battle the choice stays empty while allSkillTargetDic is current.
// Under Sneer the hit point filters still choose, the others do not.
void SkillManager::FilterTargets(std::int32_t skillId) {
    curSkill = GetSkill(skillId);
    allSkillTargetDic = GetSkillTargets(skillId);
    ClearChosen();
    auto battle = Battle::BattleManager::Inst();
    if (battle && battle->isAutoBattle) return;
    if (!curSkill || !curSkill->skillModel) return;
    auto filter = curSkill->skillModel->AutoBattleTargetFilter;
    std::int32_t n = curSkill->skillModel->TargetMaxCount;
    if (filter == TargetFilterType::Target) {
        if (OwnerInSneer()) return;
        std::vector<eng::Handle<Actor>> all;
        for (const auto &[id, actor] : allSkillTargetDic) all.push_back(actor);
        Choose(all, n);
    } else if (filter == TargetFilterType::HpMax || filter == TargetFilterType::HpMin ||
               filter == TargetFilterType::HpRatioMin) {
        Choose(GetOrderSkillTargets(filter), n);
    } else {
        if (OwnerInSneer()) return;
        // Every drawn candidate is taken, as many as the skill hits.
        for (const auto &actor : GetRandomSkillTargets(n)) {
            SetSelectGlow(actor, true);
            curSkillTargetDic[actor->mInfo->id] = actor;
        }
    }
}

// The stable sort leaves equal values in map order, so the same state gives the same pick. By
// ratio, 60 of 240 hp (0.25) comes before 50 of 100 (0.5), whereas HpMin puts the 50 first.
std::vector<eng::Handle<Actor>> SkillManager::GetOrderSkillTargets(TargetFilterType type) const {
    std::vector<eng::Handle<Actor>> order;
    for (const auto &[id, actor] : allSkillTargetDic) order.push_back(actor);
    auto ratio = [](const eng::Handle<Actor> &a) {
        // Avoids a division by zero; an actor with no maximum sorts to the front with ratio 0.
        return a->mInfo->maxHp == 0 ? 0.0f : float(a->mInfo->hp) / float(a->mInfo->maxHp);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const eng::Handle<Actor> &a, const eng::Handle<Actor> &b) {
                         switch (type) {
                             case TargetFilterType::HpMax:
                                 return a->mInfo->hp > b->mInfo->hp;
                             case TargetFilterType::HpMin:
                                 return a->mInfo->hp < b->mInfo->hp;
                             default:
                                 return ratio(a) < ratio(b);
                         }
                     });
    return order;
}

// Draws without repeats, as a drawn actor leaves the pool. A count of 3 with two candidates gives
// both, in random order.
std::vector<eng::Handle<Actor>> SkillManager::GetRandomSkillTargets(std::int32_t count) const {
    std::vector<eng::Handle<Actor>> pool, drawn;
    for (const auto &[id, actor] : allSkillTargetDic) pool.push_back(actor);
    while (std::int32_t(drawn.size()) < count && !pool.empty()) {
        int index = eng::Random::Range(0, int(pool.size()));
        drawn.push_back(pool[std::size_t(index)]);
        pool.erase(pool.begin() + index);
    }
    return drawn;
}

// A touch on an actor that is not a candidate is ignored, as is one made under Sneer. Touching an
// actor already chosen leaves the choice alone but still saves and announces it.
void SkillManager::OnChangeSkillTarget(eng::Handle<Actor> target) {
    if (!target || !target->mInfo || !curSkill || !curSkill->skillModel) return;
    std::int32_t id = target->mInfo->id;
    if (!allSkillTargetDic.contains(id) || OwnerInSneer()) return;
    if (!curSkillTargetDic.contains(id)) {
        if (std::int32_t(curSkillTargetDic.size()) >= curSkill->skillModel->TargetMaxCount) {
            for (const auto &[chosenId, actor] : curSkillTargetDic) SetSelectGlow(actor, false);
            if (!curSkillTargetDic.empty()) {
                std::int32_t last = (curSkillTargetDic.end() - 1)->first;
                if (last > 0) curSkillTargetDic.erase(last);
            }
        }
        SetSelectGlow(target, true);
        curSkillTargetDic[id] = target;
    }
    owner->SaveSkillTargets(curSkill->Id);
    CustomEventSystem::EventManager::Dispatch("ON_SELECT_SKILL_TARGET");
}

// Not const, because an empty choice makes it run FilterTargets for the current skill first. The
// list can still be empty, for example in auto battle, where that call chooses nobody.
std::vector<std::int32_t> SkillManager::GetSkillTargetIdList() {
    if (curSkillTargetDic.empty() && curSkill) FilterTargets(curSkill->Id);
    std::vector<std::int32_t> ids;
    for (const auto &[id, actor] : curSkillTargetDic) ids.push_back(id);
    return ids;
}

// A skill on the owner itself leaves nothing to pick, and one with a larger maximum is not a
// single pick, so both give false.
bool SkillManager::CheckIsSkillSelectTarget() const {
    return curSkill && curSkill->skillModel &&
           curSkill->skillModel->SkillTargetCamp != TargetCampType::Self &&
           curSkill->skillModel->TargetMaxCount == 1;
}

}  // namespace BattleClientLib
