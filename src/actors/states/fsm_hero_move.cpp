/*
 * Runs a hero to its attack position and back to its slot. Each Start picks the target point,
 * derives the run time from distance and speed and starts the move; the shared Update drives it,
 * calls OnArrive when the run loop is over and ends the state after stateTime. Flying heroes end
 * at once and ranged ones wait a short fixed time, both without a run. End therefore settles
 * isInAttackPos too, and then passes control on to the battle.
 */
#include "actors/states/fsm_hero_move.h"

#include <algorithm>
#include <cmath>

#include "actors/actor.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "battle/records/hero_info.h"
#include "core/events/event_manager.h"

namespace BattleClientLib {

namespace {
constexpr float kChargeMargin = 0.1f;  ///< Seconds a charge outlasts its run.
constexpr float kRangedChargeTime = 0.1f;
constexpr float kRangedBackTime = 0.2f;

using CustomEventSystem::EventManager;

float GroundDistance(const CommonUtility::Vec2 &from, const CommonUtility::Vec2 &to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Empty without an owner or when its record is not a HeroInfo, so the callers test the result.
std::shared_ptr<HeroInfo> HeroRecord(const eng::Handle<Actor> &owner) {
    return owner ? std::dynamic_pointer_cast<HeroInfo>(owner->mInfo) : nullptr;
}

// True only with a live owner, which is why FSMHeroBack::Start can use the owner right after this
// test.
bool IsFly(const eng::Handle<Actor> &owner) {
    auto fighting = FightingManager::Inst();
    return owner && fighting && fighting->IsFlyActor(owner->GetId());
}

/// Starts the hero's move to the point at the charge speed (the hero kind's charge and
/// return moves).
void StartHeroMove(Actor &hero, const CommonUtility::Vec2 &to, float speed, RunType runType) {
    // The target and speed are in place before OnMoveStart begins the move. mInfo is not tested
    // here; both callers have already returned if it is missing.
    hero.mInfo->dPos = to;
    hero.SetSpeed(speed);
    hero.OnMoveStart(runType);
}

}  // namespace

bool FsmHeroMove::IsTurned() const {
    auto battle = Battle::BattleManager::Inst();
    return owner && battle && battle->IsTurnBattleCamera(owner->GetId());
}

void FsmHeroMove::Update(float deltaTime) {
    elapsedTime += deltaTime;
    if (isPlayLoopAnim && owner) {
        if (!owner->CheckMoveEnd()) owner->OnMove(deltaTime);
        // Arrival comes in the update after the countdown has run out. With 0.5 s to run and
        // frames of 0.25 s, two updates bring it to 0 and the third calls OnArrive.
        if (loopAnimTime > 0) {
            loopAnimTime -= deltaTime;
        } else {
            isPlayLoopAnim = false;
            OnArrive();
            if (owner) owner->PlayIdleAnim();
        }
    }
    if (elapsedTime >= stateTime) isEnd = true;
}

void FSMHeroCharge::Start(StateType) {
    auto record = HeroRecord(owner);
    // A flying hero counts as in position at once and gets neither a move nor a camera animation.
    if (IsFly(owner)) {
        if (record) record->isInAttackPos = true;
        isEnd = true;
        return;
    }
    if (!owner || !owner->mInfo) {
        isEnd = true;
        return;
    }
    // A ranged hero stays where it is. This branch does not start the run loop, so its flag is set
    // by End and not by OnArrive.
    if (owner->mInfo->attackType == ActorAttackType::RNAGED) {
        loopAnimTime = 0;
        EventManager::Dispatch("ON_FSM_HERO_CHARGE", eng::Value(owner->GetId()));
        stateTime = kRangedChargeTime;
        return;
    }
    bool turned = IsTurned();
    auto fighting = FightingManager::Inst();
    CommonUtility::Vec2 chargePos =
        fighting ? fighting->GetHeroChargePos(std::int32_t(owner->mInfo->attackType), turned)
                 : CommonUtility::Vec2();
    stateTime = GroundDistance(owner->mPosition, chargePos) / chargeSpeed;
    if (!owner.As<HeroActor>()) {
        isEnd = true;
        return;
    }
    isPlayLoopAnim = false;
    loopAnimTime = std::max(0.0f, stateTime);
    // The margin leaves Update time to reach OnArrive before the state ends: 12.5 units at speed
    // 25 take 0.5 s, and the state lasts 0.6 s. The way back has no margin, so its isEnd can be
    // set before the run loop closes, and End clears the flag there.
    stateTime += kChargeMargin;
    StartHeroMove(*owner, chargePos, chargeSpeed, RunType::Charge);
    owner->PlayAnimDelay("charge_loop", 0, nullptr, nullptr, nullptr);
    if (auto battle = Battle::BattleManager::Inst())
        battle->StartAttackPosCameraAnim(owner->mInfo->type == ActorType::Hero, turned,
                                         std::int32_t(owner->mInfo->attackType));
    isPlayLoopAnim = true;
    EventManager::Dispatch("ON_FSM_HERO_CHARGE", eng::Value(owner->GetId()));
}

void FSMHeroCharge::OnArrive() {
    if (auto record = HeroRecord(owner)) record->isInAttackPos = true;
}

void FSMHeroCharge::End(StateType) {
    // Repeats OnArrive for the paths that don't reach it, such as a ranged hero or a state
    // replaced during its run.
    if (auto record = HeroRecord(owner)) record->isInAttackPos = true;
    auto battle = Battle::BattleManager::Inst();
    if (!battle || !owner) return;
    if (battle->IsVideo()) {
        // If IsChargeEndBeginAction is true, no end is requested here, because the block below
        // begins the action instead. Flying heroes are left out; FSMHeroBack::End sends this event
        // for them.
        if (!IsFly(owner) && battle->curInstanceId == owner->GetId() && !battle->IsChargeEndBeginAction())
            EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    } else if (owner->mInfo && !owner->mInfo->IsEnemy()) {
        EventManager::Dispatch("ON_SHOW_ACTION_UI", eng::Value(0));
    }
    if (battle->IsChargeEndBeginAction()) {
        battle->SetIsWaitChargeEnd(false);
        // The local shared pointer keeps the action alive through BeginAction, even if
        // curUnitAction is replaced during the call.
        if (std::shared_ptr<BattleUnitAction> action = battle->curUnitAction) action->BeginAction();
    }
}

void FSMHeroBack::Start(StateType) {
    if (IsFly(owner)) {
        isEnd = true;
        // A flying hero is switched off instead of being moved back.
        owner->SetActorActive(false);
        return;
    }
    if (!owner || !owner->mInfo) {
        isEnd = true;
        return;
    }
    if (owner->mInfo->attackType == ActorAttackType::RNAGED) {
        EventManager::Dispatch("ON_FSM_HERO_BACK", eng::Value(owner->GetId()));
        stateTime = kRangedBackTime;
        return;
    }
    // A morphed hero does not run back, and End leaves its isInAttackPos unchanged for the same
    // reason.
    if (owner->mInfo->isHeroMorph) {
        isEnd = true;
        return;
    }
    auto fighting = FightingManager::Inst();
    CommonUtility::Vec2 slot = fighting
                                   ? fighting->GetHeroPosByIndex(owner->mInfo->originPosIndex, IsTurned())
                                   : CommonUtility::Vec2();
    stateTime = GroundDistance(owner->mPosition, slot) / chargeSpeed;
    if (!owner.As<HeroActor>()) {
        isEnd = true;
        return;
    }
    isPlayLoopAnim = false;
    loopAnimTime = std::max(0.0f, stateTime);
    StartHeroMove(*owner, slot, chargeSpeed, RunType::Back);
    // A hero in its defense state still moves back, but "back_loop" is not started over its
    // current animation.
    if (!owner->IsInDefenseState()) owner->PlayAnimDelay("back_loop", 0, nullptr, nullptr, nullptr);
    if (auto battle = Battle::BattleManager::Inst()) battle->StartDefaultCameraAnim();
    isPlayLoopAnim = true;
    EventManager::Dispatch("ON_FSM_HERO_BACK", eng::Value(owner->GetId()));
}

void FSMHeroBack::OnArrive() {
    if (auto record = HeroRecord(owner)) record->isInAttackPos = false;
}

void FSMHeroBack::End(StateType) {
    if (!owner) return;
    auto record = HeroRecord(owner);
    if (record && !record->isHeroMorph) record->isInAttackPos = false;
    // Reached from every way out of Start that has an owner, so flying, ranged and morphed heroes
    // end their action here as well.
    if (auto battle = Battle::BattleManager::Inst()) battle->EndAction(owner->GetId());
    if (IsFly(owner)) EventManager::Dispatch("REQ_CLIENT_ACTION_END");
}

}  // namespace BattleClientLib
