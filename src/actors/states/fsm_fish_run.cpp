/*
 * Keeps a fish swimming between the two positions of its record, with no end of its own. Start
 * heads for the one its parameter picks; whenever CheckMoveEnd reports an arrival, Update turns to
 * the other and starts the next leg.
 */
#include "actors/states/fsm_fish_run.h"

#include "actors/actor.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "engine/math/random.h"

namespace BattleClientLib {

namespace {
constexpr float kMinSpeed = 0.7f;
constexpr float kMaxSpeed = 1.0f;

std::shared_ptr<FishInfo> FishRecord(const eng::Handle<Actor> &owner) {
    // Empty for a missing owner or a record of another kind; ChooseTarget then leaves targetPos as
    // it was.
    return owner ? std::dynamic_pointer_cast<FishInfo>(owner->mInfo) : nullptr;
}
}  // namespace

void FSMFishRun::ChooseTarget() {
    if (!owner) return;
    owner->SetSpeed(eng::Random::Range(kMinSpeed, kMaxSpeed));
    if (auto fish = FishRecord(owner)) targetPos = isEndPos ? fish->endPos : fish->startPos;
}

void FSMFishRun::Start(StateType) {
    isStart = true;
    actor = owner.As<FishActor>();
    isEndPos = startParam.AsBool(false);
    if (!owner) return;
    ChooseTarget();
    owner->IsIntervene(true);
    owner->StartDirectMove(targetPos.x, targetPos.z, true);
    if (owner) owner->PlayAnim("walk", false);
}

void FSMFishRun::Update(float) {
    if (!isStart || !owner || !owner->CheckMoveEnd()) return;
    isEndPos = !isEndPos;
    // Has to come before ChooseTarget, which copies the position out of the record.
    if (auto fish = FishRecord(owner)) fish->RandomPos(isEndPos);
    ChooseTarget();
    // The move takes only x and z, so the height is set separately.
    owner->UpdatePositionY(targetPos.y);
    owner->StartDirectMove(targetPos.x, targetPos.z, true);
}

}  // namespace BattleClientLib
