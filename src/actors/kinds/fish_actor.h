#pragma once
/// A fish of the fishing scene: a whole model from the fish table that swims between two
/// random points of its box.

#include <memory>

#include "actors/actor.h"

class FishInfo;

class REFLECTED FishActor : public Actor {
public:
    /// The record as a fish record, cached on first read.
    std::shared_ptr<FishInfo> mFISHInfo();

    void BuildActor() override;
    void OnBuildActorFinish() override;
    void InitModelData() override;
    void CreateActorModel() override;
    void SetActorObjectActive(bool active) override;
    void InitFSM() override;
    void FsmAIUpdate() override;

private:
    std::shared_ptr<FishInfo> mFishInfo;
};
