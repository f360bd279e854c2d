// The guild boss and hunting boss managers: NPC visibility and the boss camera shot.
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/guild/guild_boss_manager.h"
#include "world/guild/hunting_boss_manager.h"

namespace {

constexpr const char *kBossCameraAnim = "HuntingBossPos";

// Shared by both managers, so their boss shots stay the same; without a controller or a battle
// camera nothing is played.
void PlayBossCamera() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (cameras && cameras->battleCamera) cameras->battleCamera->PlayCameraAnim(kBossCameraAnim, false, {});
}

// An NPC that is not registered is skipped, and the request is not kept for later: the caller has
// to ask again once the NPC exists.
void SetNpcVisible(std::int32_t npcId, bool visible, bool skipCheck) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    eng::Handle<NPCActor> npc = registry ? registry->GetNPCActor(npcId) : eng::Handle<NPCActor>();
    if (!npc) return;
    // The hunting boss passes true here and the guild boss false, so only the hunting boss gets
    // the flag. Nothing here clears it again when the NPC is hidden.
    if (skipCheck)
        if (auto info = registry->GetNPCActorInfo(npcId)) info->isSkipCheckVisible = true;
    npc->SetActorActive(visible);
}

}  // namespace

void GuildBossManager::SetBossVisible(std::int32_t npcId, bool visible) {
    SetNpcVisible(npcId, visible, false);
}

void GuildBossManager::SetAllNPCVisible(bool isVisible) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    for (const auto &[id, npc] : CharacterManager::ActorMap(registry->mNPCActorList)) {
        if (!npc) continue;
        // Unlike the guild manager's SetBossVisible, this sets the flag on each NPC it switches,
        // whether it shows or hides them.
        if (auto info = registry->GetNPCActorInfo(id)) info->isSkipCheckVisible = true;
        npc->SetActorActive(isVisible);
    }
}

void GuildBossManager::SetHuntingBossCamera() { PlayBossCamera(); }

void HuntingBossManager::SetBossVisible(std::int32_t npcId, bool visible) {
    SetNpcVisible(npcId, visible, true);
}

void HuntingBossManager::SetHuntingBossCamera() { PlayBossCamera(); }
