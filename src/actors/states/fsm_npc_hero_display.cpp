/*
 * Cycles an NPC through the display animations of its table row until its object becomes inactive.
 * Start builds the list and picks the first index, PlayCurrent starts that clip and sets its
 * holding time, and Update moves on when the time is up. If isCreatedActor is still false in
 * Start, Update makes the first play of a longer list once it turns true.
 */
#include "actors/states/fsm_npc_hero_display.h"

#include "actors/actor.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/records/actor_info.h"
#include "actors/states/npc_display_rows.h"
#include "core/log/log_util.h"
#include "engine/animation/animation_clip.h"
#include "engine/math/random.h"
#include "engine/scene/object.h"

namespace BattleClientLib {

namespace {
constexpr float kMinHoldSeconds = 6;
constexpr float kMaxHoldSeconds = 10;
}  // namespace

void FSMNPCHeroDisplay::Start(StateType) {
    // Drawn once per entry, so all clips that need a random holding time share the same one.
    randomTime = eng::Random::Range(kMinHoldSeconds, kMaxHoldSeconds);
    isPlayCurAni = false;
    aniClips.clear();
    animList.clear();
    if (!owner) return;
    auto info = std::dynamic_pointer_cast<NPCInfo>(owner->mInfo);
    auto row = info ? NpcDisplayRow(*info) : nullptr;
    if (!row) {
        BrenicLog::LogUtil::Error("FSMNPCHeroDisplay", "Start", eng::Value(std::int64_t(owner->GetId())));
        return;
    }
    animList = NpcDisplayAnimations(*row);
    curPlayAniIndex = PickDisplayIndex(animList.size());
    if (owner->isCreatedActor && !animList.empty()) PlayCurrent();
}

// Indexes the list without a check, so callers must rule out an empty one, as both do by testing
// its size first.
void FSMNPCHeroDisplay::PlayCurrent() {
    isPlayCurAni = true;
    owner->PlayAnimDelay(animList[std::size_t(curPlayAniIndex)], 0, nullptr, nullptr, nullptr);
    ComputeChangeTime();
}

void FSMNPCHeroDisplay::ComputeChangeTime() {
    // Clips are looked up once per entry, since Start empties the list. Missing ones are stored as
    // null to keep the indexes in step with animList.
    if (aniClips.empty())
        for (const std::string &name : animList)
            aniClips.push_back(owner && owner->animClips ? owner->animClips->GetAnimClip(name) : nullptr);
    const auto &clip = aniClips[std::size_t(curPlayAniIndex)];
    // A missing or looping clip holds for the random time.
    changeTime = clip && !clip->isLooping() ? clip->length() : randomTime;
}

void FSMNPCHeroDisplay::Update(float deltaTime) {
    if (!owner) return;
    if (!owner->object()->activeInHierarchy()) {
        isEnd = true;
        return;
    }
    if (animList.size() <= 1) return;
    if (!isPlayCurAni) {
        if (owner->isCreatedActor) PlayCurrent();
        return;
    }
    elapsedTime += deltaTime;
    if (elapsedTime < changeTime) return;
    elapsedTime = 0;
    // Wraps round at the end: with three animations, index 2 is followed by 0.
    curPlayAniIndex = (curPlayAniIndex + 1) % std::int32_t(animList.size());
    PlayCurrent();
}

}  // namespace BattleClientLib
