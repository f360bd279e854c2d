#pragma once
/// The floating battle numbers and buff tips of a character.

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"

class Actor;

namespace Engine {

enum class DamageEffectType : std::int32_t {
    NONE = 0,
    UPDATE_NATURE = 1,
    BUFF = 2,
    IMMUNE_BUFF = 3,
    NORMAL_DAMAGE = 4,
    MISS = 5,
    CURE = 6,
    CRI_DAMAGE = 7,
    BLEED_DAMAGE = 8,
    POISON_DAMAGE = 9,
    BURN_DAMAGE = 10,
    IMMUNE_DAMAGE = 11,
    IMMUNE_DEAD = 12,
    BUFF_CLEAN = 13,
    BLOCK = 14,
    BLOCK_CRITICAL = 15,
};

class DamageEffect : public eng::Behaviour {
public:
    void Process(float delta) { (void)delta; }
    void AddDamageEffect(eng::Handle<Actor> target, std::int64_t value, DamageEffectType type, float delay) {
        (void)target, (void)value, (void)type, (void)delay;
    }
    void AddHpEffect(eng::Handle<Actor> target, std::int64_t value, DamageEffectType type, float delay) {
        (void)target, (void)value, (void)type, (void)delay;
    }
    void AddBuffTips(eng::Handle<Actor> target, std::int32_t buffId, DamageEffectType type) {
        (void)target, (void)buffId, (void)type;
    }
    /// Restarts the pacing of the buff tips.
    void ResetBuff();
    /// A nature change's number; this client shows none.
    void AddNatureEffect(eng::Handle<Actor> target, std::int64_t nature, DamageEffectType type,
                         std::int32_t natureType);
};

class DamageEffectTool {
public:
    static bool IsFloat(std::int32_t buffId) {
        (void)buffId;
        return false;
    }
};

}  // namespace Engine
