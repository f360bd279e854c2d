#include "actors/player.h"

#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/records/actor_info.h"
#include "engine/core/error.h"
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

eng::Handle<PCActor> PLAYER::CurrentActor() {
    // A character whose object has gone counts as none; one not built yet is not kept.
    if (currentPCActor || !currentActorInfo) return currentPCActor;
    auto registry = CharacterManager::Inst();
    if (!registry) return {};
    auto actor = registry->GetActorById(currentActorInfo->id);
    if (!actor || !actor->isCreatedActor) return {};
    currentPCActor = eng::Handle<PCActor>(dynamic_cast<PCActor *>(actor.Get()));
    return currentPCActor;
}

void PLAYER::InitPlayer(const Message::Model::RoleBaseInfo &info) {
    uid = info.RoleGuid();
    currentActorInfo = std::make_shared<PlayerInfo>(info);
}

void PLAYER::SetZonePlayerStartPos() {
    if (!currentActorInfo) return;
    currentActorInfo->cPos = startPos;
    currentActorInfo->dPos = startPos;
}

void PLAYER::SetBattlePlayerStartPos() { eng::NotBuilt("PLAYER::SetBattlePlayerStartPos"); }

void PLAYER::OnLoadingEndMoveCallback() {
    // Taken out first: the walk may store the next one.
    std::function<void()> callback = std::move(loadingEndCallback);
    loadingEndCallback = nullptr;
    if (callback) callback();
}

void PLAYER::ClearLoadingEndMoveCallback() { loadingEndCallback = nullptr; }

void PLAYER::OnTransferPosCallback() {
    std::function<void()> callback = std::move(transferPosCallback);
    transferPosCallback = nullptr;
    if (callback) callback();
}
