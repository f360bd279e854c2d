#pragma once
/// The floating battle numbers and buff tips of a character: the pacing component and the
/// buff display lookups live with the character's timelines.

#include "actors/hud/damage_effect_tool.h"
#include "actors/timeline/damage_effect.h"
