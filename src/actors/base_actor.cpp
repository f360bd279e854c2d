// The parts of the character base that need no timeline: model names, sounds, named
// nodes, the back follower node, visibility, head paths, animator switches, colour texts
// and the dissolve flags.

#include "actors/base_actor.h"

#include "actors/kinds/anim_clip_path.h"

#include "core/tables/data.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/sound/sound_manager.h"

namespace {

/// Head pieces shown when neither the caller nor the body's row names any.
constexpr const char *kDefaultHeads =
    "Hero_Head_M_2100010101_bei||Hero_Head_M_2100010101_you||Hero_Head_M_2100010101_zheng";
constexpr const char *kBackDummy = "Dummy_Back";
// Node name of the follower, which CreateActorDummy makes and also enters in mDummy, so
// GetDummyByName finds it like a node of the model.
constexpr const char *kBackDummyRef = "Dummy_Back_Ref";

// A missing row reads as an empty string, so the callers need no null test of their own.
std::string Column(const std::shared_ptr<DataProperty::Data> &row, const char *column) {
    return row ? row->GetString(column) : "";
}

/// "Character/{0}/{1}/{2}_head" with the folder and the model name twice.
std::string HeadTemplatePath(const std::string &folder, const std::string &model) {
    return "Character/" + folder + "/" + model + "/" + model + "_head";
}

}  // namespace

eng::Handle<eng::Object> BaseActor::GetModelRoot() { return mObject ? mObject : object(); }

eng::Handle<BindAnimation> BaseActor::ModelBinding() const {
    return mObject ? mObject->GetComponent<BindAnimation>() : eng::Handle<BindAnimation>();
}

// The first non-empty answer is kept, whether it came from the binding or the row. A changed model
// or row shows here only after baseModelName is cleared.
std::string BaseActor::GetBaseModelName() {
    if (baseModelName.empty()) {
        auto bind = ModelBinding();
        baseModelName = bind ? bind->baseModelName : Column(modelData, "base_model");
    }
    return baseModelName;
}

std::string BaseActor::GetSkillHitName() {
    // Answered from the row without storing it, so that the binding is still asked once the model
    // is built.
    if (!mObject) return Column(modelData, "base_model");
    if (skillHitName.empty()) {
        auto bind = ModelBinding();
        skillHitName = bind ? bind->baseSkillHitName : Column(modelData, "base_model");
    }
    return skillHitName;
}

std::string BaseActor::GetAudioModelNmae() {
    auto bind = ModelBinding();
    return bind ? bind->baseAudioName : Column(modelData, "base_model");
}

void BaseActor::PlayActorCue(const std::string &animID) {
    // The cue is the model name and animation joined: "wolf" and "run" ask for "wolf_run". A set
    // soundModelName takes the place of the model's own name.
    std::string model = soundModelName.empty() ? GetBaseModelName() : soundModelName;
    if (auto sound = SoundManager::Inst()) sound->PlayActorCue(model + "_" + animID, eng::Value());
}

void BaseActor::StopActorCue() {
    if (auto *source = dynamic_cast<eng::AudioSource *>(mAudio.Get())) source->Stop();
}

void BaseActor::PlayCommonSound(const std::string &soundName) {
    if (soundPlayDic.contains(soundName)) return;
    auto sound = SoundManager::Inst();
    // A failed start (-1) is recorded too: the name stays blocked until it is stopped.
    soundPlayDic[soundName] = sound ? sound->PlayMoreAudio(soundName) : -1;
}

void BaseActor::StopCommonSound(const std::string &soundName) {
    auto found = soundPlayDic.find(soundName);
    if (found == soundPlayDic.end()) return;
    // The id is copied out first because erasing the entry invalidates the iterator.
    std::int32_t id = found->second;
    soundPlayDic.erase(found);
    if (auto sound = SoundManager::Inst()) sound->SourcePoolStop(id);
}

eng::Handle<eng::Transform> BaseActor::GetDummyByName(const std::string &dummyName) {
    auto found = mDummy.find(dummyName);
    if (found != mDummy.end() && found->second) return found->second;
    // Not cached, or the cached node has been destroyed since.
    eng::Handle<eng::Transform> node = OKTUtil::GetChild(dummyName, transform());
    // A failed search is stored as an empty handle, which the test above rejects, so a node that
    // appears later is still found.
    mDummy[dummyName] = node;
    return node;
}

void BaseActor::CreateActorDummy() {
    // Repeated calls keep the existing follower. Before the model is built there is nothing to
    // follow.
    if (!mObject || mBackDummyRef) return;
    mBackDummy = GetDummyByName(kBackDummy);
    // The follower hangs on the character's own object, not inside the model. LinkBack keeps a
    // chain only for a follower placed like this.
    eng::Handle<eng::Object> follower = eng::Object::Create(kBackDummyRef, object());
    mBackDummyRef = follower->transform();
    mDummy[kBackDummyRef] = mBackDummyRef;
}

bool BaseActor::LinkBack(eng::Transform *back, eng::Transform *follower) {
    // Cleared first, so every early return leaves no kept chain behind.
    backLinkCount_ = 0;
    eng::Object *character = owner();
    eng::Transform *base = follower->parent().Get();
    // Only a chain ending at this character's own object is kept: that object lives as
    // long as this component, and its structure version covers every node between.
    if (!character || !base || base->owner() != character) return false;
    int count = 0;
    eng::Transform *node = back;
    // The back node is stored first and the parent itself is left out. With two nodes between them
    // the count is 3; a ninth node does not fit, and the walk then ends short of the parent.
    for (; node && node != base && count < kMostBackLinks; node = node->parent().Get())
        backLinks_[count++] = node;
    if (node != base) return false;
    backLinkCount_ = count;
    linkedBack_ = back;
    linkedFollower_ = follower;
    linkedStructure_ = character->structureVersion();
    return true;
}

void BaseActor::ProcessModelRefNode() {
    eng::Transform *back = mBackDummy.Get();
    eng::Transform *follower = mBackDummyRef.Get();
    if (!back || !follower) return;
    // The back node's world pose taken into the follower's parent: composed from the local
    // poses between the two, which leaves the world poses of the model's nodes to whoever
    // needs them. A back node outside the follower's parent is copied in world space.
    eng::Vec3 position;
    eng::Quat rotation = eng::Quat::identity();
    auto compose = [&](const eng::Transform &node) {
        // One step up the hierarchy: scale, rotate, then add the node's own offset. Position (1,
        // 0, 0) below an unrotated node at (0, 2, 0) with scale 2 becomes (2, 2, 0). Nodes must
        // therefore be composed from the back node upwards.
        position =
            node.localPosition() + node.localRotation() * eng::Vec3::Scale(node.localScale(), position);
        rotation = node.localRotation() * rotation;
    };
    // The kept pointers are compared and the structure version checked before any kept node is
    // read. If one test fails, LinkBack rebuilds the chain.
    const bool linked = (backLinkCount_ > 0 && linkedBack_ == back && linkedFollower_ == follower &&
                         owner()->structureVersion() == linkedStructure_) ||
                        LinkBack(back, follower);
    bool under = linked;
    if (linked) {
        // Only the list of nodes is kept; their local poses are read afresh on each call, so
        // animation still shows.
        for (int i = 0; i < backLinkCount_; ++i) compose(*backLinks_[i]);
    } else {
        eng::Transform *base = follower->parent().Get();
        eng::Transform *node = back;
        for (; node && node != base; node = node->parent().Get()) compose(*node);
        // The second test matters for a follower without a parent: the walk then ends at null,
        // which would equal the null base.
        under = node == base && base;
    }
    if (under) {
        follower->localPosition(position);
        follower->localRotation(rotation);
    } else {
        follower->position(back->position());
        follower->rotation(back->rotation());
    }
    // The model's scale carries the mirror sign of the facing.
    if (mObject) follower->localScale(mObject->transform()->localScale());
}

void BaseActor::SetActorObjectActive(bool active) {
    // The two flags differ when a parent is inactive, so the call is skipped only when both
    // already match.
    if (mObject && (mObject->activeInHierarchy() != active || mObject->activeSelf() != active))
        mObject->SetActive(active);
    // The follower is not a child of the model and has to be switched on its own.
    if (mBackDummyRef) mBackDummyRef->object()->SetActive(active);
}

std::vector<std::string> BaseActor::GetHeadPathList(const std::string &headStr) {
    std::string heads = headStr.empty() ? Column(modelData, "model_head") : headStr;
    // Reached when the caller passed nothing and the row's column is empty or the row is missing.
    if (heads.empty()) heads = kDefaultHeads;
    std::vector<std::string> paths;
    // "a||b" gives "Character/Head/a/a_head" and "Character/Head/b/b_head".
    for (const std::string &item : CommonUtility::SplitText(heads, "||", false))
        paths.push_back(HeadTemplatePath("Head", item));
    return paths;
}

std::string BaseActor::GetHeadPath() {
    return HeadTemplatePath(Column(modelData, "model_path"), Column(modelData, "base_model"));
}

void BaseActor::SetAnimatorDefaultCulling() {
    if (mAnimator) mAnimator->cullingMode = eng::AnimatorCullingMode::CullUpdateTransforms;
}

void BaseActor::SetAnimatorNotCulling() {
    if (mAnimator) mAnimator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
}

void BaseActor::SetAnimatorTransition(bool value) {
    if (mAnimator) mAnimator->SetBool("NoTransition", value);
}

// Channels are taken as written, without scaling or clamping: "1,0.5,0" gives red 1, green 0.5,
// blue 0 and alpha 1. One unreadable part discards the whole colour.
eng::Color BaseActor::ParseColor(const std::string &color) {
    const eng::Color opaqueBlack{0, 0, 0, 1};
    if (color.empty()) return opaqueBlack;
    auto parts = CommonUtility::SplitText(color, ",", true);
    if (parts.size() != 3 && parts.size() != 4) return opaqueBlack;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto value = CommonUtility::ReadFloatText(parts[i]);
        if (!value) return opaqueBlack;
        channels[i] = *value;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// The other kinds leave the flag as it is.
void BaseActor::StartDissolution(DissolutionType type) {
    if (type == DissolutionType::DEAD || type == DissolutionType::EFFECT_MODEL) deadDissolution = true;
}

// An effect model is shown again whatever the flag says. A death hides the character only while
// the flag is still set, so a show that ended in between keeps it visible.
void BaseActor::OnEndDissolution(DissolutionType type) {
    if (type == DissolutionType::EFFECT_MODEL) {
        deadDissolution = false;
        SetActorObjectActive(true);
        SetActorOpacity(1);
    } else if (type == DissolutionType::DEAD && deadDissolution) {
        deadDissolution = false;
        SetActorObjectActive(false);
    }
}

void BaseActor::StartDeadDissolution() { deadDissolution = true; }

void BaseActor::OnDeadDissolutionEnd() {
    // The flag makes this work once per started dissolve; a second call changes nothing.
    if (!deadDissolution) return;
    deadDissolution = false;
    SetActorObjectActive(false);
}

void BaseActor::OnShowDissolutionEnd() {
    // Clearing the flag turns a death ending that arrives later into a no-op, so it cannot hide
    // the character just shown.
    deadDissolution = false;
    SetActorObjectActive(true);
    SetActorOpacity(1);
}
