#pragma once
/// A plain model of the loading screens' stage (a monster, say): the body of a "Model" row
/// with its animator, clip list, loop effects and timelines, and nothing else: no parts,
/// no head, no material control, no mirror and no idle animation of its own.

#include <cstdint>
#include <string>

#include "actors/base_actor.h"
#include "actors/records/actor_model_data.h"
#include "engine/core/reflect_marks.h"

class REFLECTED LoadingActor : public BaseActor {
public:
    std::string mCurrentAnimID = "NONE";
    /// Not filled here.
    HIDDEN ::ActorModelData actorModelData;

    ::ActorModelData ActorModelData() const { return actorModelData; }

    void InitActor(std::int32_t ModelId);
    /// The clip length in seconds, or 0 when nothing was started.
    float PlayAnim(const std::string &animID, bool isForced = false) override;
    /// The model root's local Euler angles, in degrees.
    void SetForwardImmediate(float x, float y, float z);

    HIDDEN void CreateActorModel();
    HIDDEN void InitAnimator();
    HIDDEN void CreateActorAnimList();
    HIDDEN void InitActorComponent();
    HIDDEN void AddModelLoopEffect();

protected:
    void Update() override;
};
