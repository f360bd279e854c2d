// Operations that the world's maps, backdrops, cutscenes and guild scenes call, declared
// by the characters, the registry and the battle playback, whose bodies are still being
// written. Each reports that it is not built yet; this file goes once they have theirs.
#include "actors/base_actor.h"
#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "battle/skill_hit_config.h"
#include "engine/core/error.h"

void CharacterManager::BindNPC(std::shared_ptr<DataProperty::Data>) {
    eng::NotBuilt("CharacterManager::BindNPC");
}
void CharacterManager::OnUpdateNpcActorVisible() {
    eng::NotBuilt("CharacterManager::OnUpdateNpcActorVisible");
}
void PLAYER::SetJoyStickEnable(bool) { eng::NotBuilt("PLAYER::SetJoyStickEnable"); }

void PCActor::ChangSceneSetState(bool) { eng::NotBuilt("PCActor::ChangSceneSetState"); }
void PCActor::SetCampMapPlayer() { eng::NotBuilt("PCActor::SetCampMapPlayer"); }
void PCActor::SetZoneMapPlayer() { eng::NotBuilt("PCActor::SetZoneMapPlayer"); }
void PCActor::SetTavernMapPlayer() { eng::NotBuilt("PCActor::SetTavernMapPlayer"); }
void PCActor::LeaveTavernMapPlayer() { eng::NotBuilt("PCActor::LeaveTavernMapPlayer"); }
void PCActor::SetGuildMapPlayer() { eng::NotBuilt("PCActor::SetGuildMapPlayer"); }
void PCActor::LeaveGuildMapPlayer() { eng::NotBuilt("PCActor::LeaveGuildMapPlayer"); }
void PCActor::UpdateFollowState(bool, std::int64_t) { eng::NotBuilt("PCActor::UpdateFollowState"); }
void PCActor::UpdatePCActorGuild(const std::string &) { eng::NotBuilt("PCActor::UpdatePCActorGuild"); }
void PCActor::InitSelfPlayerCamera() { eng::NotBuilt("PCActor::InitSelfPlayerCamera"); }
void PCActor::CheckNpcDialogVisible() { eng::NotBuilt("PCActor::CheckNpcDialogVisible"); }
void PCActor::EnterPlot() { eng::NotBuilt("PCActor::EnterPlot"); }
void PCActor::LeavePlot() { eng::NotBuilt("PCActor::LeavePlot"); }
void PCActor::UpdatePlotStartPos(float, float) { eng::NotBuilt("PCActor::UpdatePlotStartPos"); }
bool PCActor::SetBackDialogState(bool, std::function<void()>) {
    eng::NotBuilt("PCActor::SetBackDialogState");
    return false;
}

void Battle::SkillLightData::InitStartData(bool) { eng::NotBuilt("SkillLightData::InitStartData"); }
void Battle::SkillLightData::Process(float) { eng::NotBuilt("SkillLightData::Process"); }
