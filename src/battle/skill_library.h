#pragma once
/// The process-wide caches of client skill models and skill effect models, each built
/// once per id from its table rows, and the record of one buff on a character.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "battle/battle_types.h"
#include "battle/skill.h"

namespace BattleClientLib {

class SkillLibrary {
public:
    static void Init() {}
    /// The cached model, else a new one from the tables; none without a "SkillConfig" row.
    static std::shared_ptr<const SkillModelClient> GetSkillModel(std::int32_t skillId);
    /// Builds and caches the model; logs and gives none when the row is missing.
    static std::shared_ptr<const SkillModelClient> CreateSkillModel(std::int32_t id);
    /// Forgets the built models, as a fresh process has none (tests).
    static void ResetForTest() { models_.clear(); }

private:
    static inline std::map<std::int32_t, std::shared_ptr<const SkillModelClient>> models_;
};

class SkillEffectModel {
public:
    std::int32_t Id = 0;
    std::string Name;

    SkillEffectModel() = default;
    SkillEffectModel(const SkillEffectModel &other) = default;
};

class SkillEffectLibraryClient {
public:
    static void Init() {}
    static std::shared_ptr<const SkillEffectModel> GetSkillEffectModel(std::int32_t id);
    static std::shared_ptr<const SkillEffectModel> CreateSkillEffectModel(std::int32_t id);
    /// Forgets the built models, as a fresh process has none (tests).
    static void ResetForTest() { models_.clear(); }

private:
    static inline std::map<std::int32_t, std::shared_ptr<const SkillEffectModel>> models_;
};

/// One buff on a character.
class BuffData {
public:
    using BuffType = Brenic::Share::Common::Battle::BuffType;

    std::int32_t id = 0;
    std::int32_t stackNum = 0;
    /// As the server sent it.
    std::int32_t duringTime = 0;
    /// Column "Type" of the buff's "BuffConfig" row; Null when the row is missing.
    BuffType buffType = BuffType::Null;

    BuffData(std::int32_t buffId, std::int32_t stack, std::int32_t during);
    void UpdateStackNum(std::int32_t n) { stackNum = n; }
    bool IsDefenseSkillBuff() const { return buffType == BuffType::Defense; }
    bool IsDizzinessBuff() const { return buffType == BuffType::Dizziness; }
};

}  // namespace BattleClientLib
