#pragma once
/// The kinds of floating battle numbers and the side their appear animation takes; the
/// damage-effect timeline picks them, the number widgets lay themselves out by them.

#include <cstdint>

#include "engine/core/reflect_marks.h"

namespace Engine {

enum class REFLECTED DamageEffectType : std::int32_t {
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

enum class REFLECTED DamageAnimType : std::int32_t { NONE = 0, Left = 1, Right = 2 };

}  // namespace Engine
