#pragma once
/// Marks the root of a battle effect template and carries its authored description. No
/// code reads the fields; the model-loading effect finds the marker to know its root.

#include <cstdint>
#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED BattleEffectData : public eng::Behaviour {
public:
    std::string name;
    std::string path;
    float delay = 0;              ///< Seconds.
    float life = 0;               ///< Seconds.
    std::int32_t effectType = 0;  ///< The effect timeline's effect kind.
    std::string dummy;            ///< Attach point name.
    std::int32_t atachType = 0;   ///< The effect timeline's attach mode.
    bool forward_caster = false;
};
