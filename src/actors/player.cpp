/*
 * Accessors of the own role's shared record; the setter swaps the pointer and leaves the cached
 * character alone.
 */
#include "actors/player.h"

#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/records/actor_info.h"
#include "protocol/share_model.h"

std::shared_ptr<ActorInfo> PLAYER::CurrentActorInfo() { return currentActorInfo; }

void PLAYER::CurrentActorInfo(std::shared_ptr<ActorInfo> info) { currentActorInfo = std::move(info); }
