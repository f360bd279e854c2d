#pragma once
/// Paces the floating numbers and texts over one character: damages at their time, heals
/// and damage over time one every 0.3 s, buff tips one every 0.5 s. Each shown entry takes
/// a tip object from the damage-tips pool under the UI's damage node and hands it to the
/// tip widget that the object carries (`DamageTipsNew`, `DamageBuffTips`, `DamageNatureTips`).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/hud/damage_effect_type.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class Actor;
namespace eng {
class Object;
}

namespace Engine {

struct DamageEffectInfoBase {
    virtual ~DamageEffectInfoBase() = default;
    eng::Handle<Actor> target;
    DamageEffectType damageEffectType = DamageEffectType::NONE;
    DamageAnimType animType = DamageAnimType::NONE;
};

struct DamageEffectInfo : DamageEffectInfoBase {
    std::int64_t value = 0;
    float StartTime = 0;  ///< Seconds on the component's clock.
};

struct BuffEffectInfo : DamageEffectInfoBase {
    std::int32_t buffId = 0;
};

struct NatureEffectInfo : DamageEffectInfoBase {
    std::int64_t nature = 0;
    std::int32_t natureType = 0;
};

class REFLECTED DamageEffect : public eng::Behaviour {
public:
    /// Seconds between heals (and damages over time), and between buff tips.
    static constexpr float kOtherPeriod = 0.3f;
    static constexpr float kBuffPeriod = 0.5f;

    float mTimeline = 0;  ///< Seconds of delta.
    float playOtherTime = 0;
    float playBuffTime = 0;
    std::int32_t buffCount = 0;
    DamageAnimType otherDamageType = DamageAnimType::NONE;
    DamageAnimType skillDamageType = DamageAnimType::NONE;
    HIDDEN std::map<DamageEffectType, bool> locationDic;
    HIDDEN std::vector<std::shared_ptr<DamageEffectInfo>> damageList;
    HIDDEN std::deque<std::shared_ptr<BuffEffectInfo>> buffQueue;
    /// Heal entries (and nature entries, which nothing queues).
    HIDDEN std::deque<std::shared_ptr<DamageEffectInfoBase>> natureQueue;
    HIDDEN std::deque<std::shared_ptr<DamageEffectInfo>> otherDamageQueue;

    HIDDEN void AddDamageEffect(eng::Handle<Actor> target, std::int64_t damage,
                                DamageEffectType damageEffectType, float delay);
    HIDDEN void AddHpEffect(eng::Handle<Actor> target, std::int64_t damage, DamageEffectType damageEffectType,
                            float delay);
    /// Shows nothing: nature changes have no floating tip.
    HIDDEN void AddNatureEffect(eng::Handle<Actor> target, std::int64_t nature,
                                DamageEffectType damageEffectType, std::int32_t natureType);
    HIDDEN void AddBuffTips(eng::Handle<Actor> target, std::int32_t buffId,
                            DamageEffectType damageEffectType);
    void ResetBuff() {
        playBuffTime = 0;
        buffCount = 0;
    }
    void Process(float delta);
    HIDDEN void StartDamage(const DamageEffectInfo &info);
    HIDDEN void StartAddHp(const DamageEffectInfo &info);
    HIDDEN void StartNature(eng::Handle<Actor> target, std::int32_t natureType, std::int64_t nature,
                            DamageEffectType type);
    HIDDEN void StartBuff(eng::Handle<Actor> target, DamageEffectType type, std::int32_t buffId);
    void StartNatureQueue();
    void StartOtherDamageQueue();
    void StartBuffQueue();
    HIDDEN void RemoveDamageEffect(const std::shared_ptr<DamageEffectInfo> &info);
    /// A placed, active tip object for the kind, or none.
    HIDDEN eng::Handle<eng::Object> DamageTipsFactory(DamageEffectType type);
    /// Flips and returns a per-kind flag: false on the first call for a kind.
    HIDDEN bool GetIsLeftByType(DamageEffectType type);
    /// "UI/Widget/Battle/" and the kind's template; "" for a kind without one.
    HIDDEN static std::string TemplatePath(DamageEffectType type);

private:
    std::shared_ptr<DamageEffectInfo> MakeEntry(eng::Handle<Actor> target, std::int64_t value,
                                                DamageEffectType type, float delay) const;
};

}  // namespace Engine
