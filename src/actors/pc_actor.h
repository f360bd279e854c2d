#pragma once
/// The player character kind; see actors/kinds/pc_actor.h.

#include "actors/kinds/pc_actor.h"
