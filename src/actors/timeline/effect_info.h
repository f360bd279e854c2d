#pragma once
/// One row of the `BattleEffect` table: the pooled template of a visual effect, where and
/// how it attaches to a character, its start delay and its life.

#include <cstdint>
#include <string>

#include "engine/math/vector.h"

namespace Engine {

enum class EffectType : std::int32_t {
    CASTER_EFFECT = 0,
    HIT_EFFECT = 1,
    TARGET_EFFECT = 2,
    BUFF_EFFECT = 3,
    BULLET_EFFECT = 4,
    BORN_EFFECT = 5,
    DEAD_EFFECT = 6,
};

/// Where an effect is placed when it starts.
enum class EffectAtachType : std::int32_t {
    Caster = 1,
    CasterPos = 2,
    Target = 3,
    TargetPos = 4,
    TargetCentrePos = 5,
    ScenePos = 6,
};

/// The home of named effect ids; the game names none natively, so it declares no members.
class EffectIdDef {};

class EffectInfo {
public:
    /// "Life" of -1 in the table: the effect lives until it is removed.
    static constexpr float kEndlessLife = 99999;

    std::int32_t ID = 0;
    std::string Name;
    std::string Path;  ///< The template in the effect pool.
    float Delay = 0;   ///< Seconds; never below 0.
    float Life = 0;    ///< Seconds.
    ::Engine::EffectType EffectType = ::Engine::EffectType::CASTER_EFFECT;
    /// The attach point: "" is the model root, "ActorCamera" the battle camera.
    std::string Dummy;
    EffectAtachType Attach = EffectAtachType::Caster;
    bool ForwardCaster = false;
    eng::Vec3 EffectPos;  ///< The scene-position mode's local position.
    bool PlayAudio = false;
};

}  // namespace Engine
