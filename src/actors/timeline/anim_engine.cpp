#include "actors/timeline/anim_engine.h"

#include "actors/base_actor.h"
#include "actors/timeline/anim_info.h"
#include "actors/timeline/base_anim.h"

namespace Engine {

namespace {
constexpr float kPreStageShare = 3.5f;   ///< The pre-stage ends after a 3.5th of the length.
constexpr float kPostStageShare = 5;     ///< The post-stage takes the last fifth.
constexpr float kNearEndSeconds = 0.2f;  ///< The near-end callback runs from here on.
}  // namespace

void AnimEngine::SetCaster(eng::Handle<BaseActor> caster) {
    mCaster = caster;
    mTimeline = 0;
    mWork = true;
}

void AnimEngine::AddAnim(std::shared_ptr<BaseAnim> anim) {
    // A row asked for by an id the table does not have gives an animation without a row.
    if (!anim || !anim->Info) return;
    float length = anim->Info->During;
    anim->StartTime = mTimeline + anim->Delay;
    anim->EndTime = mTimeline + anim->Delay + length;
    anim->PreStageTime = anim->StartTime + length / kPreStageShare;
    anim->PostStageTime = anim->EndTime - length / kPostStageShare;
    mAddList.push_back(anim);
    if (anim->Delay == 0) Check(0);
}

void AnimEngine::AddAnim(const eng::Value &param) {
    const auto *anim = param.Unbox<std::shared_ptr<BaseAnim>>();
    if (!anim || !*anim || !mCaster || !(*anim)->Caster) return;
    if ((*anim)->Caster->GetId() == mCaster->GetId()) AddAnim(*anim);
}

void AnimEngine::Process(float delta) {
    if (!mWork) return;
    mTimeline += delta;
    Check(delta);
}

void AnimEngine::Check(float elapsed) {
    // Callbacks may queue more animations (and run this step again inside AddAnim), so the
    // due ones leave the queue before any of them starts, and are walked from a local list.
    std::vector<std::shared_ptr<BaseAnim>> due;
    rm.clear();
    for (auto &anim : mAddList)
        if (anim->StartTime <= mTimeline) rm.push_back(anim);
    for (auto &anim : rm) std::erase(mAddList, anim);
    due.swap(rm);
    for (auto &anim : due) {
        anim->Start();
        if (mCur && mCur != anim) {
            std::shared_ptr<BaseAnim> broken = mCur;
            broken->Done = true;
            mLastAnim = broken->Info ? broken->Info->Name : "";
            broken->OnAnimBreakDone();
        }
        mCur = anim;
        anim->PostStageStart = false;
    }

    std::shared_ptr<BaseAnim> cur = mCur;
    if (!cur) return;
    cur->Process(elapsed);
    if (mTimeline > cur->PreStageTime) cur->PreStageDone = true;
    if (mTimeline > cur->PostStageTime && !cur->PostStageStart) cur->PostStageStart = true;
    if (mTimeline >= cur->EndTime - kNearEndSeconds) cur->OnAnimBeforeDone();
    if (mTimeline < cur->EndTime || cur != mCur) return;
    cur->Done = true;
    cur->PostStageStart = false;
    mLastAnim = cur->Info ? cur->Info->Name : "";
    // Cleared before the callback: an animation the callback starts becomes current
    // without breaking the one that has just ended, and stays current.
    mCur = nullptr;
    cur->OnAnimDone();
}

void AnimEngine::StopAll() {
    if (std::shared_ptr<BaseAnim> cur = mCur) {
        cur->Stop();
        cur->OnAnimBreakDone();
        if (mCur == cur) mCur = nullptr;
    }
    mAddList.clear();
}

void AnimEngine::StopAllWithoutCallback() {
    if (mCur) mCur->Stop();
    mCur = nullptr;
    mAddList.clear();
}

bool AnimEngine::IsPlaying(const std::string &name) const {
    if (mCur) return mCur->Info && mCur->Info->Name == name;
    return mLastAnim == name;
}

std::string AnimEngine::GetPlayingName() const { return mCur && mCur->Info ? mCur->Info->Name : ""; }

}  // namespace Engine
