/*
 * Shows or hides a goods point by two conditions, the task flag in its record and the distance to
 * the local player's character. The build first applies the task flag alone, and from then on
 * Process repeats the full check about once a second. All of these paths go through
 * SetActorActive, which only records the wish until the character is built.
 */
#include "actors/kinds/goods_actor.h"
#include "actors/hud/title_manager.h"
#include "actors/kinds/kind_support.h"

#include "actors/character_manager.h"
#include "actors/kinds/pc_actor.h"
#include "actors/kinds/whole_model.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {

constexpr float kShowDisPower = 1225;  ///< 35 map units, squared.
constexpr float kCheckSeconds = 1.0f;
constexpr std::int32_t kTaskMarkerEffect = 1000006;

}  // namespace

std::shared_ptr<GoodsInfo> GoodsActor::mGoodsInfo() const {
    return std::dynamic_pointer_cast<GoodsInfo>(mInfo);
}

void GoodsActor::SetActorActive(bool active) {
    // Before the build only the wish is kept; the build applies it.
    if (!isCreatedActor) {
        if (mInfo) mInfo->isVisable = active;
        return;
    }
    Actor::SetActorActive(active);
    // Position is bound again each time the goods are shown, not when they are hidden.
    if (active) BindPosition(true, true);
}

void GoodsActor::OnDestroyActor() {
    Actor::OnDestroyActor();
    if (eng::Handle<PCActor> own = ActorKinds::OwnCharacter()) own->CheckNpcDialogVisible();
}

void GoodsActor::Process(float deltaTime) {
    Actor::Process(deltaTime);
    // The engine's frame time, not the registry's step.
    timer += eng::Time::deltaTime();
    if (timer <= kCheckSeconds) return;
    // Starting again from zero drops the overshoot, so checks are slightly more than a second
    // apart.
    timer = 0;
    CheckVisible();
}

void GoodsActor::CheckVisible() {
    eng::Handle<PCActor> own = ActorKinds::OwnCharacter();
    auto goods = mGoodsInfo();
    // Without a local character the goods keep their present visibility.
    if (!own || !goods) return;
    eng::Vec3 world = own->transform()->position();
    CommonUtility::Vec2 ownPos(world.x, world.z);
    // Compares squared distances on the ground plane, ignoring height. An offset of 21 by 28 gives
    // 441 + 784 = 1225, which still counts as near.
    const bool near = CommonUtility::Vec2::DisPower(&ownPos, &goods->cPos) <= kShowDisPower;
    SetActorActive(near && goods->isVisibleByTask);
}

void GoodsActor::UpdateDialogState(bool isShow) {
    // taskEff doubles as the shown flag, so repeated calls with the same value neither stack nor
    // remove the marker twice.
    if (isShow && !taskEff) {
        taskEff = AddEffectDelay(kTaskMarkerEffect, 0, false);
    } else if (!isShow && taskEff) {
        RemoveEff(kTaskMarkerEffect);
        taskEff.reset();
    }
}

void GoodsActor::InitModelData() {
    if (auto goods = mGoodsInfo()) {
        auto row = DataProperty::DataListManager::Inst().GetData("GoodsModelConfig", goods->goodsModelId);
        const std::int32_t modelId = row ? row->GetInt("ModelId") : 0;
        // Without a valid table model the record's own body model id stays.
        if (modelId > 0) goods->modelData.bodyModelId = modelId;
    }
    Actor::InitModelData();
}

void GoodsActor::CreateActorModel() { ActorKinds::CreateWholeModel(*this); }

void GoodsActor::BuildActor() {
    Actor::BuildActor();
    CreateActorModel();
    InitMotion();
    if (ActorKinds::IsLive(mTitleManager)) mTitleManager->CreateTitle(TitleType::Title_Goods);
    auto goods = mGoodsInfo();
    SetActorActive(goods && goods->isVisibleByTask);
    OnBuildActorFinish();
}

void GoodsActor::OnBuildActorFinish() {
    Actor::OnBuildActorFinish();
    auto goods = mGoodsInfo();
    if (!goods) return;
    // kNoHeight marks a record without a height of its own; the character then stays at the height
    // it already has.
    if (goods->height != kNoHeight) UpdatePositionY(goods->height);
    // The base finish shows the character by its record's wanted visibility; goods follow
    // their task, so the build ends with that.
    SetActorActive(goods->isVisibleByTask);
}
