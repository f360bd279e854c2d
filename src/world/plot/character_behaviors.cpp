#include "world/plot/character_behaviors.h"

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "online/net_game_req.h"

void ActorRotationBehavior::OnBehaviourPlay(const eng::PlayableFrame &) {
    eng::Handle<Actor> actor = PlotCharacters::Find(isPlayer, npcId);
    if (!actor) return;
    actor->SetForward(angle);
    actor->PlayIdleAnim();
}

void ActorToPosBehavior::OnBehaviourPlay(const eng::PlayableFrame &frame) {
    PlotBaseBehavior::OnBehaviourPlay(frame);
    eng::Handle<Actor> actor = PlotCharacters::Find(isPlayer, npcId);
    if (!actor) return;
    if (!isMove) {
        actor->SetActorPos(endPos.x, endPos.y);
        return;
    }
    if (!isPlayer) {
        eng::Handle<CharacterManager> registry = CharacterManager::Inst();
        if (auto info = registry ? registry->GetNPCActorInfo(npcId) : nullptr) info->speed = speed;
    }
    actor->SetupMovementClient(endPos.x, endPos.y);
}

void ActorToPosBehavior::OnBehaviourPause(const eng::PlayableFrame &frame) {
    if (PlotCharacters::Quitting()) return;
    if (isPlaying && isPlayer && isSyncPos)
        if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) {
            NET::GAME_REQ::ReqRoleTransferPos(endPos.x, endPos.y);
            player->UpdatePlotStartPos(endPos.x, endPos.y);
        }
    PlotBaseBehavior::OnBehaviourPause(frame);
}

void PlayAnimBehavior::OnBehaviourPlay(const eng::PlayableFrame &) {
    eng::Handle<Actor> actor = PlotCharacters::Find(isPlayer, npcId);
    if (!actor) return;
    if (isPlayIdle) {
        actor->PlayIdleAnim();
        return;
    }
    // The callbacks look the NPC up when they run: it may have come or gone meanwhile.
    const std::int32_t shownNpc = npcId;
    const bool showAtStart = isSetNpcActive, showAtEnd = isDoneSetNpcActive;
    Engine::AnimStart start = [shownNpc, showAtStart] {
        if (!showAtStart) return;
        if (eng::Handle<NPCActor> npc = PlotCharacters::Npc(shownNpc)) npc->SetActorActive(true);
    };
    Engine::AnimDone done = [shownNpc, showAtEnd] {
        if (!showAtEnd) return;
        if (eng::Handle<NPCActor> npc = PlotCharacters::Npc(shownNpc)) npc->SetActorActive(true);
    };
    actor->PlayAnimDelay(animName, 0, start, done, Engine::AnimDone());
}

void PlayerActiveBehavior::OnBehaviourPlay(const eng::PlayableFrame &) {
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->SetActorActive(isVisible);
}

void SetNpcActiveBehavior::OnBehaviourPlay(const eng::PlayableFrame &) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    if (eng::Handle<NPCActor> npc = registry->GetNPCActor(npcId)) {
        if (auto info = registry->GetNPCActorInfo(npcId); info && info->plotId != PLAYER::plotId)
            info->plotId = PLAYER::plotId;
        npc->SetActorActive(isVisible);
        return;
    }
    auto row = DataProperty::DataListManager::Inst().GetData("NPCConfig", npcId);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("SetNpcActiveBehavior", "OnBehaviourPlay", "找不到NPC id：{0}",
                                        {std::to_string(npcId)});
        return;
    }
    registry->BindNPC(row);
    if (auto info = registry->GetNPCActorInfo(npcId); info && info->plotId != PLAYER::plotId)
        info->plotId = PLAYER::plotId;
}
