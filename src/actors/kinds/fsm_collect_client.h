#pragma once
/// The local player's collect state: it plays the collect animation for the collection
/// time given as its first start parameter (the "treat" kind when the second is true) and
/// reports the end of the animation.

#include "actors/fsm_manager.h"

class FSMCollectClient : public BattleClientLib::FsmBaseState {
public:
    explicit FSMCollectClient(eng::Handle<Actor> owner);

    float collectTime = 0;  ///< Seconds.
    bool isTreatCollect = false;

    void Start(BattleClientLib::StateType prevState) override;
    void Update(float deltaTime) override;
    void End(BattleClientLib::StateType nextState) override;
};
