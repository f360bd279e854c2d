#pragma once
/// The character kinds the registry adds by record kind: players, heroes, monsters, NPCs,
/// goods and fish.

#include "actors/kinds/fish_actor.h"
#include "actors/kinds/goods_actor.h"
#include "actors/kinds/hero_actor.h"
#include "actors/kinds/monster_actor.h"
#include "actors/kinds/npc_actor.h"
#include "actors/kinds/pc_actor.h"
