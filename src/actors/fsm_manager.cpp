/*
 * Runs the state machine of one actor. A request does not switch at once: SetNextFsmStateType
 * checks it and records a pending type with two parameters, and CheckNextState later ends the
 * current state and starts the pending one. Update does this at the start of each tick, and
 * SetNextFsmStateTypeImmediate does it on the spot. BASE as the pending type means that nothing is
 * waiting. A state has to be registered through AddFsmState before a request for it can be
 * accepted.
 */
#include "actors/fsm_manager.h"

#include "actors/actor.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "actors/states/fsm_attack_idle.h"
#include "actors/states/fsm_born.h"
#include "actors/states/fsm_check.h"
#include "actors/states/fsm_collect_client.h"
#include "actors/states/fsm_dead_client_state.h"
#include "actors/states/fsm_fish_leave.h"
#include "actors/states/fsm_fish_run.h"
#include "actors/states/fsm_hero_celedr.h"
#include "actors/states/fsm_hero_move.h"
#include "actors/states/fsm_hit_state.h"
#include "actors/states/fsm_idle_state.h"
#include "actors/states/fsm_intervene.h"
#include "actors/states/fsm_npc_hero_display.h"
#include "actors/states/fsm_npc_hit_state.h"
#include "actors/states/fsm_npc_leave.h"
#include "actors/states/fsm_npc_show.h"
#include "actors/states/fsm_pc_fishing.h"
#include "actors/states/fsm_pc_leave.h"
#include "actors/states/fsm_pc_show.h"
#include "actors/states/fsm_pc_transfor.h"
#include "actors/states/fsm_run_state.h"
#include "actors/states/fsm_skill_client.h"
#include "actors/states/fsm_wait_damage.h"
#include "core/log/log_util.h"

namespace BattleClientLib {

namespace {
// Only the order of these values matters, as they are compared by difference. The base value has
// to stay below the others so that any state can replace an empty pending slot.
constexpr int kTopPriority = 999;
constexpr int kSkillPriority = 200;
constexpr int kNormalPriority = 100;
constexpr int kBasePriority = -1;
}  // namespace

// ---- FsmBaseState ----

FsmBaseState::FsmBaseState(eng::Handle<Actor> owner_) : owner(owner_) {
    // An owner without a record leaves monster, hero and player unset. With one, at most the
    // handle matching the record's type is filled, so shared state code has to test a handle
    // before using it.
    if (!owner || !owner->mInfo) return;
    switch (owner->mInfo->type) {
        case ActorType::Monster:
            monster = owner.As<MonsterActor>();
            break;
        case ActorType::Hero:
            hero = owner.As<HeroActor>();
            break;
        case ActorType::PC:
            player = owner.As<PCActor>();
            break;
        default:
            break;
    }
}

// State objects stay registered and are started again and again, so what the last run left behind
// is cleared here. This comes before Start, which may itself set isEnd or next.
void FsmBaseState::OnStart(StateType prevStateType, eng::Value param, eng::Value param2) {
    isEnd = false;
    next = StateType::BASE;
    elapsedTime = 0;
    startParam = std::move(param);
    startParam2 = std::move(param2);
    Start(prevStateType);
}

void FsmBaseState::OnUpdate(float deltaTime) {
    if (!isEnd) Update(deltaTime);
}

// isEnd is set before End runs, so code called from End already sees the state as finished.
void FsmBaseState::OnEnd(StateType nextStateType) {
    isEnd = true;
    End(nextStateType);
}

// Only leaving DEAD is restricted: the owner has to exist and have hit points again, so a revival
// must restore them before it requests another state.
bool FsmBaseState::CanStart(StateType prevState) const {
    if (prevState != StateType::DEAD) return true;
    return owner && owner->GetHp() > 0;
}

// Positive when this state outranks the other. SKILL against RUN gives 200 - 100 = 100, and RUN
// against DEAD gives 100 - 999 = -899.
int FsmBaseState::Compare(StateType other) const { return GetPriority(fsmStateType) - GetPriority(other); }

int FsmBaseState::GetPriority(StateType stateType) {
    switch (stateType) {
        // Death and monster birth rank equally, so neither is refused for priority while the other
        // is pending, and the later request wins.
        case StateType::DEAD:
        case StateType::MONSTER_BORN:
            return kTopPriority;
        case StateType::SKILL:
            return kSkillPriority;
        case StateType::BASE:
            return kBasePriority;
        default:
            return kNormalPriority;
    }
}

// ---- FsmManager ----

FsmManager::FsmManager(eng::Handle<Actor> owner_)
    : owner(owner_), curFsmState(FsmStateFactory(FsmStateType::BASE)) {}

// Adding a type again replaces its state with a fresh one. If the old one is running, curFsmState
// keeps it alive until the next switch. An unsupported type ends up unregistered, because the
// erase comes before the factory is asked.
void FsmManager::AddFsmState(FsmStateType fsmStateType) {
    stateList.erase(fsmStateType);
    if (auto state = ClientFsmStateFactory(fsmStateType)) stateList.emplace(fsmStateType, std::move(state));
}

// A new state type needs a case here. Without one the factory logs and returns null, AddFsmState
// stores nothing, and requests for that type are refused.
std::shared_ptr<FsmBaseState> FsmManager::ClientFsmStateFactory(FsmStateType type) {
    switch (type) {
        case FsmStateType::BASE:
            return std::make_shared<FsmBaseState>(owner);
        case FsmStateType::BORN:
            return std::make_shared<FSMBorn>(owner);
        case FsmStateType::IDLE:
            return std::make_shared<FsmIdleState>(owner);
        case FsmStateType::RUN:
            return std::make_shared<FsmRunState>(owner);
        case FsmStateType::SKILL:
            return std::make_shared<FsmSkillClient>(owner);
        case FsmStateType::DEAD:
            return std::make_shared<FsmDeadClientState>(owner);
        case FsmStateType::WIN_POSE:
            return std::make_shared<FSMWinPose>(owner);
        case FsmStateType::CHECK:
            return std::make_shared<FSMCheck>(owner);
        case FsmStateType::COLLECT:
            return std::make_shared<FSMCollectClient>(owner);
        case FsmStateType::CELEDR:
            return std::make_shared<FSMHeroCeledr>(owner);
        case FsmStateType::PC_TRANFOR:
            return std::make_shared<FSMPCTransfor>(owner);
        case FsmStateType::PC_FISHING:
            return std::make_shared<FSMPCFishing>(owner);
        case FsmStateType::ATTACK_IDLE:
            return std::make_shared<FsmAttackIdle>(owner);
        case FsmStateType::WAIT_DAMAGE:
            return std::make_shared<FSMWaitDamage>(owner);
        case FsmStateType::HERO_CHARGE:
            return std::make_shared<FSMHeroCharge>(owner);
        case FsmStateType::HERO_BACK:
            return std::make_shared<FSMHeroBack>(owner);
        case FsmStateType::HERO_INTERVENE:
            return std::make_shared<FSMIntervene>(owner);
        case FsmStateType::MONSTER_BORN:
            return std::make_shared<FSMMonsterBornClient>(owner);
        case FsmStateType::HIT:
            return std::make_shared<FsmHitState>(owner);
        case FsmStateType::NPC_HIT:
            return std::make_shared<FSMNPCHitState>(owner);
        case FsmStateType::NPC_HERO_DISPLAY:
            return std::make_shared<FSMNPCHeroDisplay>(owner);
        case FsmStateType::NPC_HERO_LEAVE:
            return std::make_shared<FSMNPCLeave>(owner);
        case FsmStateType::NPC_HERO_SHOW:
            return std::make_shared<FSMNPCShow>(owner);
        case FsmStateType::PC_LEAVE:
            return std::make_shared<FSMPCLeave>(owner);
        case FsmStateType::PC_SHOW:
            return std::make_shared<FSMPCShow>(owner);
        case FsmStateType::FISH_RUN:
            return std::make_shared<FSMFishRun>(owner);
        case FsmStateType::FISH_LEAVE:
            return std::make_shared<FSMFishLeave>(owner);
        default:
            BrenicLog::LogUtil::ErrorFormat("FsmManager", "ClientFsmStateFactory",
                                            "create client fsm state failed: not support {0} yet",
                                            {int(type)});
            return nullptr;
    }
}

// The constructor takes its BASE state from here, so curFsmState is set before the first request
// or tick, both of which dereference it. That first state is not put into stateList.
std::shared_ptr<FsmBaseState> FsmManager::FsmStateFactory(FsmStateType type) {
    switch (type) {
        case FsmStateType::BASE:
            return std::make_shared<FsmBaseState>(owner);
        case FsmStateType::IDLE:
            return std::make_shared<FsmIdleState>(owner);
        case FsmStateType::RUN:
            return std::make_shared<FsmRunState>(owner);
        default:
            BrenicLog::LogUtil::ErrorFormat("FsmManager", "FsmStateFactory",
                                            "create fsm state failed: not support {0} yet", {int(type)});
            return nullptr;
    }
}

// True means that the type is pending, not that it has started. A BASE request while nothing is
// pending also returns true, although it causes no switch.
bool FsmManager::SetNextFsmStateType(FsmStateType type, bool restart, eng::Value param, eng::Value param2) {
    // Asking for the running state is refused unless restart is set, so repeated RUN requests do
    // not start the run over each time.
    if (!restart && type == curFsmState->fsmStateType) return false;
    // The first request of a pending number keeps its parameters.
    if (type == nextStateType) return true;
    auto found = stateList.find(type);
    if (found == stateList.end()) return false;
    const std::shared_ptr<FsmBaseState> &state = found->second;
    if (!state->CanStart(curFsmState->fsmStateType)) return false;
    // The rank is compared with the pending request, not with the running state. With SKILL
    // pending, RUN is refused (100 - 200 < 0) and DEAD replaces it (999 - 200 > 0). Between
    // different types of equal rank the later request wins, since only a negative result is
    // refused.
    if (state->Compare(nextStateType) < 0) return false;
    nextStateType = type;
    nextStateParam = std::move(param);
    nextStateParam2 = std::move(param2);
    return true;
}

// The result of the request is ignored. Even if it is refused, a state that was already pending is
// switched to now. The old state's End and the new state's Start both run before this returns.
void FsmManager::SetNextFsmStateTypeImmediate(FsmStateType type, bool restart, eng::Value param,
                                              eng::Value param2) {
    SetNextFsmStateType(type, restart, std::move(param), std::move(param2));
    CheckNextState();
}

void FsmManager::CheckNextState() {
    if (nextStateType == FsmStateType::BASE) return;
    // The old state is held because curFsmState is reassigned below, while its type is still
    // needed for OnStart.
    std::shared_ptr<FsmBaseState> old = curFsmState;
    old->isEnd = true;
    old->End(nextStateType);
    // A request made inside End that passed the rule has replaced the pending number.
    auto found = stateList.find(nextStateType);
    // The type can have lost its registration since the request, for example through AddFsmState
    // called inside End. The old state then stays current but ended, so Update skips it until
    // another switch.
    if (found == stateList.end()) {
        nextStateType = FsmStateType::BASE;
        return;
    }
    // On a restart this is the same object as old. It has just been ended, and OnStart clears
    // isEnd so that it runs again.
    curFsmState = found->second;
    eng::Value param = nextStateParam, param2 = nextStateParam2;
    curFsmState->OnStart(old->fsmStateType, std::move(param), std::move(param2));
    // A request made during the new state's Start is lost here.
    nextStateType = FsmStateType::BASE;
}

// Switching first means that a state requested since the last tick gets its Start and its first
// Update within this tick.
void FsmManager::Update(float deltaTime) {
    CheckNextState();
    // Held across the update: a state may request an immediate switch from inside.
    std::shared_ptr<FsmBaseState> cur = curFsmState;
    // A state that ended itself, even during Start, is not updated. It stays current until a
    // request replaces it.
    if (!cur->isEnd) cur->Update(deltaTime);
}

}  // namespace BattleClientLib
