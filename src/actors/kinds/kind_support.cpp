/*
 * Does the work that character kinds share: finding the local player's character, switching a
 * model root, closing a battle build, and making and driving state machines. A kind creates its
 * machine with NewStateMachine and later passes it to FollowEndedState, which reads the current
 * state and requests the next. Nothing here keeps data between calls.
 */
#include "actors/kinds/kind_support.h"

#include <algorithm>

#include "actors/character_manager.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "core/log/log_util.h"
#include "engine/scene/object.h"

namespace ActorKinds {

eng::Handle<PCActor> OwnCharacter() {
    auto own = PLAYER::CurrentActorInfo();
    auto registry = CharacterManager::Inst();
    if (!own || !registry) return {};
    eng::Handle<Actor> actor = registry->GetActorById(own->id);
    // The cast yields null for a registered actor of another kind.
    return actor ? eng::Handle<PCActor>(dynamic_cast<PCActor *>(actor.Get())) : eng::Handle<PCActor>();
}

void SetModelRootActive(Actor &actor, bool active) {
    if (active && actor.IsActorHideByLimit) return;
    eng::Handle<eng::Object> root = actor.GetModelRoot();
    if (!root || root->activeSelf() == active) return;
    actor.SetModelRootVisible(active);
    if (IsLive(actor.sm)) actor.sm->isNoShadow = active;
}

void FinishBattleBuild(Actor &actor) {
    if (!actor.mInfo || !actor.mInfo->isBattleMode) return;
    if (actor.mInfo->hp == 0) {
        // Dead is virtual, so a monster whose death is held back ignores this call until it is
        // released. The return keeps a dead unit from morphing.
        actor.Dead();
        return;
    }
    if (std::int32_t buffId = 0; actor.IsMorph(buffId)) {
        actor.OnActorMorph(buffId);
        actor.PlayIdleAnim();
    }
}

std::shared_ptr<BattleClientLib::FsmManager> NewStateMachine(
    Actor &actor, std::initializer_list<BattleClientLib::FsmStateType> states) {
    auto fsm = std::make_shared<BattleClientLib::FsmManager>(eng::Handle<Actor>(&actor));
    for (BattleClientLib::FsmStateType state : states) fsm->AddFsmState(state);
    return fsm;
}

void FollowEndedState(BattleClientLib::FsmManager *fsm, const char *className,
                      std::initializer_list<BattleClientLib::FsmStateType> held,
                      std::initializer_list<StateFollowUp> followUps) {
    if (!fsm || !fsm->curFsmState) return;
    const auto &state = *fsm->curFsmState;
    auto listed = [&state](std::initializer_list<BattleClientLib::FsmStateType> states) {
        return std::find(states.begin(), states.end(), state.fsmStateType) != states.end();
    };
    // Held states are tested first, so they win over a follow-up that lists the same state.
    if (listed(held)) return;
    for (const StateFollowUp &followUp : followUps) {
        if (!listed(followUp.ended)) continue;
        // A listed state that is still running requests nothing but still returns, so it is not
        // reported as unsupported. The first follow-up that lists the state decides.
        if (state.isEnd) fsm->SetNextFsmStateType(followUp.next);
        return;
    }
    BrenicLog::LogUtil::ErrorFormat(className, "FsmAIUpdate",
                                    "player fsm ai update failed: cur state {0} not supported",
                                    {std::int32_t(state.fsmStateType)});
}

}  // namespace ActorKinds
