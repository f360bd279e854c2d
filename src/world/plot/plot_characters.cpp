#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "core/settings/cfg.h"
#include "world/plot/plot_base_behavior.h"

eng::Handle<NPCActor> PlotCharacters::Npc(std::int32_t npcId) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    return registry ? registry->GetNPCActor(npcId) : eng::Handle<NPCActor>();
}

eng::Handle<Actor> PlotCharacters::Find(bool isPlayer, std::int32_t npcId) {
    if (isPlayer) return eng::Handle<Actor>(PLAYER::CurrentActor());
    return eng::Handle<Actor>(Npc(npcId));
}

bool PlotCharacters::Quitting() { return CFG::IsApplicationQuit; }
