#pragma once
/// A skill as the client plays it: the shared model built from the skill tables (its
/// type, targets, animations, camera and hit configuration names, effects) and one unit's
/// skill over it with its level and the parameters of its next cast.
/// Built from: skill models, skills and buff records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "core/math/vec2.h"

namespace BattleClientLib {

/// Built once per skill id from `SkillConfig` and `SkillClientEffect`; shared, unchanged.
class SkillModelClient {
public:
    using SkillType = Brenic::Share::Common::Battle::SkillType;
    using TargetCampType = Brenic::Share::Common::Battle::TargetCampType;
    using FilterType = Brenic::Share::Common::Battle::TargetFilterType;

    std::int32_t Id = 0;
    std::int32_t SkillGroup = 0;
    SkillType Type = SkillType::NormalAtk;
    TargetCampType SkillTargetCamp = TargetCampType::Enemy;
    FilterType TargetFilterType = FilterType::Target;
    FilterType AutoBattleTargetFilter = FilterType::Target;
    std::int32_t TargetMaxCount = 0;
    /// "pet_skill" marks a pet's active skill.
    std::string StartAnim;
    std::string LoopAnim;
    std::string EndAnim;
    float EndAnimTime = 0;  ///< Seconds from the cast's start.
    std::string CameraAnim;
    std::string HitConfig;
    bool IsMorphSkill = false;
    std::vector<std::int32_t> SelfEffect;
    std::vector<std::int32_t> SkillLoopEffect;
    std::vector<std::int32_t> SkillEndEffect;
    std::vector<std::int32_t> TargetEffect;
    std::vector<std::int32_t> TargetHitEffect;
    ::BattleClientLib::SceneDarkType SceneDarkType = ::BattleClientLib::SceneDarkType::NONE;
    float SceneDarkTime = 0;
    float ChangeWhiteTime = 0;

    bool IsNormalAttack() const { return Type == SkillType::NormalAtk; }
    bool IsSkill() const { return !IsNormalAttack(); }
    /// Appends each "|" item of text read as a float; "" appends nothing.
    static void SplitParamString(const std::string &text, std::vector<float> &list);
};

/// One unit's skill.
class Skill {
public:
    /// Where and at whom the next cast goes; reused for every cast.
    struct CastParam {
        CommonUtility::Vec2 DestPos;
        CommonUtility::Vec2 LookDir;
        std::int32_t TargetId = 0;
    };

    Skill(std::shared_ptr<const SkillModelClient> model, std::int32_t skillLevel)
        : skillModel(std::move(model)), level(skillLevel), Id(skillModel ? skillModel->Id : 0) {}

    CastParam castParam;
    std::shared_ptr<const SkillModelClient> skillModel;
    std::int32_t level = 0;
    std::int32_t Id = 0;

    const std::shared_ptr<const SkillModelClient> &SkillModel() const { return skillModel; }
    std::int32_t Level() const { return level; }
    CommonUtility::Vec2 CastDestPos() const { return castParam.DestPos; }
    CommonUtility::Vec2 CastLookDir() const { return castParam.LookDir; }
    std::int32_t CastTargetId() const { return castParam.TargetId; }

    void InitCastParam(std::int32_t targetId) { castParam.TargetId = targetId; }
    void InitCastParam(float lookDirX, float lookDirY, float destPosX, float destPosY,
                       std::int32_t targetId) {
        castParam.LookDir = {lookDirX, lookDirY};
        castParam.DestPos = {destPosX, destPosY};
        castParam.TargetId = targetId;
    }
    bool IsNormalAttack() const { return skillModel && skillModel->IsNormalAttack(); }
    bool IsSkill() const { return skillModel && skillModel->IsSkill(); }
    bool IsSelfTargetSkill() const { return false; }
};

}  // namespace BattleClientLib
