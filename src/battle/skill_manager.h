#pragma once
/// A battle character's skills: its own by id, the normal attack, the defence skill and
/// the normal skills by type, and the targets of the skill being aimed.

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

    void ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId) {
        (void)oldSkillId, (void)newSkillId;
    }
    std::shared_ptr<Skill> GetSkill(std::int32_t skillId) const {
        (void)skillId;
        return nullptr;
    }
    std::shared_ptr<Skill> GetNormalSkill(Brenic::Share::Common::Battle::SkillType skillType) const {
        (void)skillType;
        return nullptr;
    }
    bool Check(const std::shared_ptr<Skill> &skill) const { return skill != nullptr; }
    ActorMap GetSkillTargets(std::int32_t skillId) const {
        (void)skillId;
        return {};
    }
    void SetSkillTarget(std::int32_t skillId, const ActorMap &targets) { (void)skillId, (void)targets; }
    void FilterTargets(std::int32_t skillId) { (void)skillId; }
    std::vector<std::int32_t> GetSkillTargetIdList() { return {}; }
    bool CheckIsSkillSelectTarget() const { return false; }
};

}  // namespace BattleClientLib
