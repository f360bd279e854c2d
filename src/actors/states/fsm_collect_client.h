#pragma once
/// The own character collects: the collect animation for the collect time, then "COLLECT_ANI_END".

#include "actors/fsm_manager.h"

namespace BattleClientLib {

class FSMCollectClient : public FsmBaseState {
public:
    explicit FSMCollectClient(eng::Handle<Actor> owner_) : FsmBaseState(owner_) {
        fsmStateType = StateType::COLLECT;
    }

    float collectTime = 0;  ///< Seconds.
    bool isTreatCollect = false;

    void Start(StateType prevState) override;
    void Update(float deltaTime) override;
    void End(StateType nextState) override;
};

}  // namespace BattleClientLib
