// Operations that the world's maps, backdrops, cutscenes and guild scenes call, declared
// by the characters, the registry and the battle playback, whose bodies are still being
// written. Each reports that it is not built yet; this file goes once they have theirs.
#include "actors/base_actor.h"
#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "battle/skill_hit_config.h"
#include "engine/core/error.h"

void Battle::SkillLightData::InitStartData(bool) { eng::NotBuilt("SkillLightData::InitStartData"); }
void Battle::SkillLightData::Process(float) { eng::NotBuilt("SkillLightData::Process"); }
