#pragma once
/// A collectable goods point of a zone: shown only near the local player and while its
/// task wants it, with a title and the task marker effect.

#include <memory>

#include "actors/actor.h"

class GoodsInfo;
namespace Engine {
class BaseEffect;
}

class REFLECTED GoodsActor : public Actor {
public:
    HIDDEN std::shared_ptr<Engine::BaseEffect> taskEff;
    float timer = 0;  ///< Seconds since the last visibility check.

    /// The record as a goods record.
    std::shared_ptr<GoodsInfo> mGoodsInfo() const;

    void BuildActor() override;
    void OnBuildActorFinish() override;
    void InitModelData() override;
    void CreateActorModel() override;
    void SetActorActive(bool active) override;
    void OnDestroyActor() override;
    void Process(float deltaTime) override;

    void CheckVisible();
    void UpdateDialogState(bool isShow);
};
