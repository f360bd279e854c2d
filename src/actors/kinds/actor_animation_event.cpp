/*
 * Narrows run events to the player's own actor, then asks the sound manager for the cue.
 */
#include "actors/kinds/actor_animation_event.h"

#include "actors/actor.h"
#include "presentation/sound/sound_manager.h"

void ActorAnimationEvent::OnRunAnimStart(const std::string &animId) {
    if (!actor || !actor->IsMyActor() || animId != "run") return;
    if (auto sound = SoundManager::Inst()) sound->PlayCue("FT_run_conc");
}
