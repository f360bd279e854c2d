#pragma once
/// The timed entrance animations: a hero's birth, a monster's birth and the win pose. Each
/// plays its animation after 0.2 s and ends when it does.

#include <string>

#include "actors/fsm_manager.h"

namespace BattleClientLib {

/// The steps the three share; each row names its animation and whether its end action runs.
class FsmTimedEntrance : public FsmBaseState {
public:
    float bornTime = 0;  ///< Seconds left.

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;

protected:
    FsmTimedEntrance(eng::Handle<Actor> owner_, StateType type, std::string anim, bool endsBorn)
        : FsmBaseState(owner_), animName(std::move(anim)), endsBorning(endsBorn) {
        fsmStateType = type;
    }

private:
    std::string animName;
    bool endsBorning;
};

class FSMBorn : public FsmTimedEntrance {
public:
    explicit FSMBorn(eng::Handle<Actor> owner_) : FsmTimedEntrance(owner_, StateType::BORN, "born", true) {}
};

class FSMMonsterBornClient : public FsmTimedEntrance {
public:
    explicit FSMMonsterBornClient(eng::Handle<Actor> owner_)
        : FsmTimedEntrance(owner_, StateType::MONSTER_BORN, "born", true) {}
};

class FSMWinPose : public FsmTimedEntrance {
public:
    explicit FSMWinPose(eng::Handle<Actor> owner_)
        : FsmTimedEntrance(owner_, StateType::WIN_POSE, "celebr", false) {}
};

}  // namespace BattleClientLib
