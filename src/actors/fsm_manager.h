#pragma once
/// The per-character state machine: the state numbers with their priorities, the base of
/// every state, and the machine that registers a character's states, takes requests for
/// the next state and switches to it at the start of the character's tick. Behaviour
/// changes of a character only go through requests on its machine.
/// Built from: the actor state machine; the states live with their own subjects
/// (common, battle skill, hero battle and presentation states).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/handle.h"
#include "engine/core/value.h"

class Actor;
class PCActor;
class HeroActor;
class MonsterActor;

namespace BattleClientLib {

/// State numbers; the priority of each is `FsmBaseState::GetPriority`.
enum class FsmStateType : std::int32_t {
    BASE = 0,
    BORN = 1,
    IDLE = 2,
    RUN = 3,
    CHASE = 4,
    SKILL = 5,
    DEAD = 6,
    WIN_POSE = 7,
    CHECK = 8,
    COLLECT = 9,
    CELEDR = 10,
    PC_TRANFOR = 11,
    PC_FISHING = 12,
    ATTACK_IDLE = 13,
    WAIT_DAMAGE = 14,
    HERO_CHARGE = 15,
    HERO_BACK = 16,
    HERO_INTERVENE = 17,
    MONSTER_ATTACK = 18,
    MONSTER_SEARCH = 19,
    MONSTER_RETURN = 20,
    MONSTER_BORN = 21,
    HIT = 22,
    NPC_HIT = 23,
    NPC_HERO_DISPLAY = 24,
    NPC_HERO_LEAVE = 25,
    NPC_HERO_SHOW = 26,
    PC_LEAVE = 27,
    PC_SHOW = 28,
    FISH_RUN = 29,
    FISH_LEAVE = 30,
};

/// The state number type under a second name: states have a property named like it.
using StateType = FsmStateType;

/// A start parameter read as a T: boxed as the value itself or as a shared pointer to it;
/// none for anything else.
template <class T>
std::shared_ptr<const T> ParamAs(const eng::Value &param) {
    if (const auto *shared = param.Unbox<std::shared_ptr<T>>()) return *shared;
    if (const auto *sharedConst = param.Unbox<std::shared_ptr<const T>>()) return *sharedConst;
    if (const auto *value = param.Unbox<T>()) return std::make_shared<const T>(*value);
    return nullptr;
}

/// The base of every state; it does nothing by itself. A state object is registered under
/// one number and reused for every entry into that state.
class FsmBaseState : public std::enable_shared_from_this<FsmBaseState> {
public:
    explicit FsmBaseState(eng::Handle<Actor> owner);
    virtual ~FsmBaseState() = default;

    StateType fsmStateType = StateType::BASE;
    eng::Handle<Actor> owner;
    /// The owner seen as its kind; at most one is set.
    eng::Handle<MonsterActor> monster;
    eng::Handle<HeroActor> hero;
    eng::Handle<PCActor> player;
    /// The parameters of the request that started the state.
    eng::Value startParam;
    eng::Value startParam2;
    bool isEnd = false;
    /// The state this one asked to be followed by.
    StateType next = StateType::BASE;
    float elapsedTime = 0;  ///< Seconds since the start.

    virtual void Start(StateType prevState) { (void)prevState; }
    virtual void Update(float deltaTime) { (void)deltaTime; }
    virtual void End(StateType nextState) { (void)nextState; }
    virtual void GoToNextState(StateType state) {
        next = state;
        isEnd = true;
    }

    void OnStart(StateType prevStateType, eng::Value param, eng::Value param2);
    void OnUpdate(float deltaTime);
    /// Ends the state in place; the machine stays in it until something moves it on.
    void OnEnd(StateType nextStateType);
    /// False only after a death while the owner has no hit points left.
    bool CanStart(StateType prevState) const;
    /// This state's priority minus that of `other`.
    int Compare(StateType other) const;
    /// DEAD and MONSTER_BORN 999, SKILL 200, BASE -1, every other number 100.
    static int GetPriority(StateType stateType);

    StateType FsmStateType() const { return fsmStateType; }
    bool IsEnd() const { return isEnd; }
    StateType Next() const { return next; }
    float ElapsedTime() const { return elapsedTime; }

protected:
    /// A callback that runs step on this state while it still exists; animation and
    /// effect callbacks may outlive a state that a second registration replaced.
    template <class T>
    std::function<void()> Later(void (T::*step)()) {
        std::weak_ptr<FsmBaseState> self = weak_from_this();
        return [self, step] {
            if (auto state = std::static_pointer_cast<T>(self.lock())) ((*state).*step)();
        };
    }
};

/// One per character, owned by it.
class FsmManager {
public:
    explicit FsmManager(eng::Handle<Actor> owner);

    eng::Handle<Actor> owner;
    /// The registered states by number.
    std::map<FsmStateType, std::shared_ptr<FsmBaseState>> stateList;
    /// Never empty: a BASE state from construction on.
    std::shared_ptr<FsmBaseState> curFsmState;
    /// BASE means nothing is pending.
    FsmStateType nextStateType = FsmStateType::BASE;
    eng::Value nextStateParam;
    eng::Value nextStateParam2;

    /// Registers a fresh state object for the number, replacing an earlier one.
    void AddFsmState(FsmStateType fsmStateType);
    /// A new state object of the number's class, or none for a number without one.
    std::shared_ptr<FsmBaseState> ClientFsmStateFactory(FsmStateType fsmStateType);
    /// The initial state's factory: RUN, IDLE and BASE only.
    std::shared_ptr<FsmBaseState> FsmStateFactory(FsmStateType fsmStateType);
    /// Requests the next state; false when refused.
    bool SetNextFsmStateType(FsmStateType next_state_type, bool restart_same_state = false,
                             eng::Value next_state_param = {}, eng::Value next_state_param2 = {});
    /// The same request, then the switch at once whether it was accepted or not.
    void SetNextFsmStateTypeImmediate(FsmStateType next_state_type, bool restart_same_state = false,
                                      eng::Value next_state_param = {}, eng::Value next_state_param2 = {});
    /// Applies the pending state, if any.
    void CheckNextState();
    /// The switch, then the current state's update unless it has ended.
    void Update(float deltaTime);

    const std::shared_ptr<FsmBaseState> &CurFsmState() const { return curFsmState; }
    FsmStateType NextStateType() const { return nextStateType; }
};

}  // namespace BattleClientLib
