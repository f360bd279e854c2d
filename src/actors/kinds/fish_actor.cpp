/*
 * Builds a fish whose model comes from its table row, places it at a random spot along its swim
 * line and queues its first swim. BuildActor makes the model and motion first, and the finish step
 * then sets position, state and shadow. The states themselves are created in InitFSM, and the
 * finish step queues nothing if there is no state machine.
 */
#include "actors/kinds/fish_actor.h"
#include "actors/kinds/kind_support.h"
#include "actors/shading/actor_shader_manager.h"

#include "actors/kinds/whole_model.h"
#include "actors/records/actor_info.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/value.h"
#include "engine/math/random.h"
#include "engine/scene/object.h"

namespace {
using BattleClientLib::FsmStateType;
/// Of the draws 1 to 9, those below this send the fish to its end point first.
constexpr int kToEndBelow = 6;
}  // namespace

std::shared_ptr<FishInfo> FishActor::mFISHInfo() {
    if (!mFishInfo) mFishInfo = std::dynamic_pointer_cast<FishInfo>(mInfo);
    return mFishInfo;
}

void FishActor::InitModelData() {
    if (mInfo) {
        // A missing row or a Model of 0 leaves the body model id already in the record.
        auto row = DataProperty::DataListManager::Inst().GetData("FishBaseClientConfig", mInfo->baseId);
        const std::int32_t model = row ? row->GetInt("Model") : 0;
        if (model > 0) mInfo->modelData.bodyModelId = model;
    }
    Actor::InitModelData();
}

void FishActor::CreateActorModel() { ActorKinds::CreateWholeModel(*this); }

void FishActor::BuildActor() {
    Actor::BuildActor();
    CreateActorModel();
    InitMotion();
    OnBuildActorFinish();
}

void FishActor::OnBuildActorFinish() {
    Actor::OnBuildActorFinish();
    auto fish = mFISHInfo();
    // A start position of exactly zero counts as not set: the fish is not moved and no swim is
    // queued here.
    if (fish && !(fish->startPos == eng::Vec3(0, 0, 0))) {
        // Only x is drawn at random; height and z come from the start point.
        const float x = eng::Random::Range(fish->endPos.x, fish->startPos.x);
        UpdatePositionY(fish->startPos.y);
        SetActorPos(x, fish->startPos.z);
        // Draws 1 to 5 give true and 6 to 9 false, so five fish in nine head for the end point
        // first.
        const bool toEnd = eng::Random::Range(1, 10) < kToEndBelow;
        if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::FISH_RUN, true, eng::Value(toEnd));
    }
    if (modelData && modelData->GetBoolean("no_shadow") && sm)
        sm->SetActorShadowColor(eng::Color(0, 0, 0, 0));
}

void FishActor::SetActorObjectActive(bool active) {
    if (mObject && mObject->activeSelf() != active) mObject->SetActive(active);
}

void FishActor::InitFSM() {
    using enum FsmStateType;
    fsmManager = ActorKinds::NewStateMachine(*this, {IDLE, RUN, FISH_LEAVE, FISH_RUN});
    fsmManager->SetNextFsmStateType(IDLE);
}

void FishActor::FsmAIUpdate() {
    using enum FsmStateType;
    ActorKinds::FollowEndedState(fsmManager.get(), "FishActor", {BASE, IDLE},
                                 {{IDLE, {FISH_RUN, FISH_LEAVE}}});
}
