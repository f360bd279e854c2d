#pragma once
/// A battle character's skills: its own and its pet's by id, the normal attack, the
/// defence skill and the three skill slots; and, for the skill the player is aiming, the
/// candidate targets by the skill's target camp, the default choice by its filter, the
/// touch change of the choice and the chosen ids for the operation request.
/// Built from: the skill manager and target choice.

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/battle_types.h"
#include "battle/skill.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"

class Actor;

namespace BattleClientLib {

class SkillManager {
public:
    using ActorMap = eng::OrderedMap<std::int32_t, eng::Handle<Actor>>;

    explicit SkillManager(eng::Handle<Actor> owner) : owner(owner) {}

    eng::Handle<Actor> owner;
    std::shared_ptr<Skill> SkillAtk1;
    std::shared_ptr<Skill> DefenseSkill;
    eng::OrderedMap<std::int32_t, std::shared_ptr<Skill>> skillList;
    eng::OrderedMap<std::int32_t, std::shared_ptr<Skill>> petSkillList;
    eng::OrderedMap<Brenic::Share::Common::Battle::SkillType, std::int32_t> normalSkillDic;
    std::shared_ptr<Skill> curSkill;
    ActorMap allSkillTargetDic;
    ActorMap curSkillTargetDic;

    const eng::OrderedMap<std::int32_t, std::shared_ptr<Skill>> &SkillList() const { return skillList; }

    /// The owner's skills at level 1; a hero's pet skills too.
    void BindSkills();
    void Add(std::int32_t skillId, std::int32_t level);
    void AddPetSkill(std::int32_t skillId, std::int32_t level);
    void ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId);
    std::shared_ptr<Skill> GetSkill(std::int32_t skillId) const;
    std::shared_ptr<Skill> GetNormalSkill(Brenic::Share::Common::Battle::SkillType skillType) const;
    bool Check(const std::shared_ptr<Skill> &skill) const;
    bool CheckTime() const { return true; }
    bool CheckCommonSkill(const std::shared_ptr<Skill> &skill) const;
    ActorMap GetSkillTargets(std::int32_t skillId) const;
    void SetSkillTarget(std::int32_t skillId, const ActorMap &targets);
    void FilterTargets(std::int32_t skillId);
    void OnChangeSkillTarget(eng::Handle<Actor> target);
    std::vector<std::int32_t> GetSkillTargetIdList();
    bool CheckIsSkillSelectTarget() const;

    /// Starts or stops the pulsing selection glow of a character.
    static void SetSelectGlow(const eng::Handle<Actor> &actor, bool on);

private:
    std::vector<eng::Handle<Actor>> GetOrderSkillTargets(
        Brenic::Share::Common::Battle::TargetFilterType type) const;
    std::vector<eng::Handle<Actor>> GetRandomSkillTargets(std::int32_t count) const;
    void ClearChosen();
    void Choose(const std::vector<eng::Handle<Actor>> &candidates, std::int32_t maxCount);
    bool OwnerInSneer() const;
};

}  // namespace BattleClientLib
