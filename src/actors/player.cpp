#include "actors/player.h"

#include "actors/records/actor_info.h"
#include "protocol/share_model.h"

std::shared_ptr<ActorInfo> PLAYER::CurrentActorInfo() { return currentActorInfo; }

void PLAYER::CurrentActorInfo(std::shared_ptr<ActorInfo> info) { currentActorInfo = std::move(info); }

void PLAYER::UpdatePlayer(const Message::Model::UnitInfo &info) {
    if (!currentActorInfo) return;
    auto &record = *currentActorInfo;
    record.id = info.InstanceId();
    record.baseId = info.Id();
    if (auto pos = info.Postion()) {
        record.UpdateInitialPos(pos->X(), pos->Y());
        startPos = {pos->X(), pos->Y()};
    }
    record.speed = info.MoveSpeed();
    record.serverId = info.ServerId();
    if (auto player = std::dynamic_pointer_cast<PlayerInfo>(currentActorInfo))
        player->guildName = info.GuildName();
}
