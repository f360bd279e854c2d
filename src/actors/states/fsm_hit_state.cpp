/*
 * Plays the reaction to a hit and, when startParam2 asks for it, settles what becomes of the actor
 * afterwards. Start sets the clip and hitTime, Update waits that time out and can extend it for a
 * morph, and End makes the death check unless a morph took its place. Without hit data the default
 * clip and its own length are used.
 */
#include "actors/states/fsm_hit_state.h"

#include "actors/actor.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/skill_hit_config.h"

namespace BattleClientLib {

namespace {
constexpr const char *kHitAnim = "hit";
constexpr float kHitAnimDelay = 0.05f;
}  // namespace

void FsmHitState::Start(StateType) {
    isCheckDead = false;
    isCheckMorph = false;
    if (!owner) return;
    std::string anim = kHitAnim;
    if (auto data = ParamAs<Battle::HitData>(startParam)) {
        hitData = std::make_shared<Battle::HitData>(*data);
        // If the actor lacks the named clip, "hit" is played instead, but the time still comes
        // from the hit data.
        if (owner->HasAnim(data->hitAnimName)) anim = data->hitAnimName;
        hitTime = data->animTime;
        isCheckDead = startParam2.AsBool(false);
    } else {
        hitTime = owner->GetAnimLen(kHitAnim);
    }
    owner->PlayIdleAnim();
    owner->PlayAnimDelay(anim, kHitAnimDelay, nullptr, nullptr, nullptr);
    owner->SetAnimatorTransition(true);
}

void FsmHitState::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (elapsedTime < hitTime || !owner) return;
    if (!isCheckDead) {
        isEnd = true;
        return;
    }
    float morphTime = 0;
    // Passed through twice for a morph. The first pass sets isHeroMorph and extends the wait, so a
    // 0.6 s hit with a 2 s morph ends at about 2.6 s; the second finds the flag set, clears it
    // below and ends.
    if (owner->OnActorMorphSkill(morphTime) && owner->mInfo && !owner->mInfo->isHeroMorph) {
        isCheckMorph = true;
        owner->mInfo->isHeroMorph = true;
        hitTime += morphTime;
        return;
    }
    if (owner->mInfo) owner->mInfo->isHeroMorph = false;
    isEnd = true;
    auto battle = Battle::BattleManager::Inst();
    // If the battle is at OperationBegin and this actor is the one to act, its charge starts now
    // that the reaction is over.
    if (battle && battle->NetActionState() == Brenic::Share::Common::Battle::NetActionState::OperationBegin &&
        battle->curUnitAction && battle->curUnitAction->curActor &&
        battle->curUnitAction->curActor->GetId() == owner->GetId())
        battle->curUnitAction->Charge();
}

void FsmHitState::End(StateType) {
    // isCheckMorph stays set after the morph, so an actor that has morphed skips the death check.
    if (isCheckDead && !isCheckMorph && owner) owner->CheckDead();
}

}  // namespace BattleClientLib
