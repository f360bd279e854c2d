#pragma once
/// The component every shown character stands on, zone and battle characters and the
/// model holders of the previews alike: the body model's row and object, its animator and
/// clip list, a cache of named nodes, the per-character timelines of effects, animations
/// and delayed actions, the floating numbers, sounds and the dissolve flags. Its virtual
/// operations are how the rest of the game talks to any character.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Animator;
class AnimatorOverrideController;
class Object;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace eng
namespace DataProperty {
class Data;
}
namespace Engine {
class AnimEngine;
class BaseAnim;
class BaseDelayAction;
class BaseEffect;
class DamageEffect;
class DelayActionEngine;
class EffectEngine;
using AnimStart = std::function<void()>;
using AnimDone = std::function<void()>;
}  // namespace Engine
class AnimClipPath;
class BindAnimation;
class TitleManager;
namespace Common::GameObjectPool {
class RecycleObjectComponent;
}
using Common::GameObjectPool::RecycleObjectComponent;

/// The dissolve kinds of the dissolve component.
enum class DissolutionType : std::int32_t {
    DEAD = 1,
    REAL_BODY_SHOW = 2,
    REAL_BODY_HIDE = 3,
    EFFECT_MODEL = 4,
    KEEP_MODEL = 5,
};

class REFLECTED BaseActor : public eng::Behaviour {
public:
    std::shared_ptr<DataProperty::Data> modelData;  ///< The body's "Model" row.
    std::string baseModelName;
    std::string skillHitName;
    std::string soundModelName;
    eng::Handle<eng::Object> mObject;  ///< The built body model; none until built.
    eng::Handle<eng::SkinnedMeshRenderer> bodyRenderer;
    eng::Handle<eng::Animator> mAnimator;
    std::shared_ptr<eng::AnimatorOverrideController> mOverrideController;
    eng::Handle<AnimClipPath> animClips;
    std::map<std::string, eng::Handle<eng::Transform>> mDummy;
    eng::Handle<eng::Transform> mBackDummy;
    eng::Handle<eng::Transform> mBackDummyRef;
    eng::Handle<TitleManager> mTitleManager;
    eng::Handle<eng::Behaviour> mAudio;
    /// Common sounds now playing: name to the pooled source's id.
    std::map<std::string, std::int32_t> soundPlayDic;
    std::shared_ptr<Engine::AnimEngine> mAnimEngine;
    std::shared_ptr<Engine::EffectEngine> mEffEngine;
    std::shared_ptr<Engine::DelayActionEngine> mDelayActionEngine;
    bool deadDissolution = false;

    bool UseUnscaleTime() const { return useUnscaleTime_; }
    void UseUnscaleTime(bool on) { useUnscaleTime_ = on; }
    /// The floating-number component, added on first use.
    PROPERTY eng::Handle<Engine::DamageEffect> DamageEffect();

    virtual eng::Handle<eng::Object> GetModelRoot();
    virtual eng::Handle<eng::SkinnedMeshRenderer> GetBodyRenderer() { return bodyRenderer; }
    virtual eng::Handle<eng::Renderer> GetWeaponRendererR() { return {}; }
    virtual eng::Handle<eng::Renderer> GetWeaponRendererL() { return {}; }
    virtual std::vector<eng::Handle<eng::Renderer>> *GetActorRendererList() { return nullptr; }
    virtual void UpdateRendererInmmdiate() {}
    virtual std::int32_t GetId() { return 0; }
    virtual std::int32_t GetTargetId() { return -1; }
    virtual eng::Handle<BaseActor> GetBaseTarget() { return {}; }
    virtual std::string GetBaseModelName();
    virtual std::string GetSkillHitName();
    virtual std::string GetAudioModelNmae();
    virtual bool IsGodActor() { return false; }
    virtual void PlayActorCue(const std::string &animID);
    virtual void StopActorCue();
    virtual void CreateActorDummy();
    virtual void ProcessModelRefNode();
    virtual void RecycleDynamicHit(eng::Handle<eng::Object> obj) { (void)obj; }
    virtual eng::Handle<eng::Transform> GetNearestDummyHit(eng::Handle<BaseActor> attacker) {
        (void)attacker;
        return {};
    }
    virtual eng::Handle<eng::Transform> GetDummyByName(const std::string &dummyName);
    virtual float PlayAnim(const std::string &animID, bool isForced = false) {
        (void)animID, (void)isForced;
        return 0;
    }
    virtual void StopAnim() {}
    virtual void SetActorObjectActive(bool active);
    virtual void SetActorOpacity(float opacity) { (void)opacity; }
    virtual std::vector<std::string> GetHeadPathList(const std::string &headStr);
    virtual void CreateHeadModelObj(eng::Handle<RecycleObjectComponent> &newObject,
                                    const std::string &modelName, const std::string &dummyNode) {
        (void)modelName, (void)dummyNode;
        newObject = {};
    }
    virtual void CreateHeadAnimator(eng::Handle<RecycleObjectComponent> newObject,
                                    eng::Handle<eng::Animator> &animator, const std::string &modelName) {
        (void)newObject, (void)modelName;
        animator = {};
    }
    virtual void RemoveRender(const std::string &renderName) { (void)renderName; }
    virtual void PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start,
                               Engine::AnimDone done, Engine::AnimDone breakDone);
    virtual std::shared_ptr<Engine::BaseAnim> PlayAnimDelay(std::int32_t id, float delay,
                                                            Engine::AnimStart start, Engine::AnimDone done,
                                                            Engine::AnimDone breakDone);

    void PlayCommonSound(const std::string &soundName);
    void StopCommonSound(const std::string &soundName);
    std::string GetHeadPath();
    void InitEffEngine();
    void InitAnimEngine();
    void InitDelayActionEngine();
    std::shared_ptr<Engine::BaseEffect> AddEffectDelayNotIsDarken(std::int32_t id, float delay,
                                                                  bool isUseUnscale);
    std::shared_ptr<Engine::BaseEffect> AddEffectDelay(std::int32_t id, float delay, bool isUseUnscale);
    std::shared_ptr<Engine::BaseEffect> AddEffectDelay(const std::string &name, float delay,
                                                       bool isUseUnscale);
    std::shared_ptr<Engine::BaseDelayAction> AddDelayAction(float delayTime, std::function<void()> callback);
    void RemoveEff(std::int32_t id);
    void RemoveEff(const std::string &name);
    void ProcessEngine(float delta);
    void StopAllEngineAnim();
    void SetAnimatorDefaultCulling();
    void SetAnimatorNotCulling();
    void SetAnimatorTransition(bool value);
    /// Seconds; 0 for an empty name or a missing clip.
    float GetAnimLen(const std::string &animID);
    /// "r,g,b[,a]"; anything else is opaque black.
    static eng::Color ParseColor(const std::string &color);

    void StartDissolution(DissolutionType type);
    void OnEndDissolution(DissolutionType type);
    void StartDeadDissolution();
    void OnDeadDissolutionEnd();
    void OnShowDissolutionEnd();
    bool IsInDeadDissolution() const { return deadDissolution; }

private:
    /// The nodes from the back node up to the follower's parent, the character's own
    /// object, as ProcessModelRefNode last walked them. They hold while the same back node
    /// and follower are in use and nothing below the character has been added, moved or
    /// removed (its structure version), so a frame reads their poses without going up
    /// through the objects' links again.
    static constexpr int kMostBackLinks = 8;
    eng::Transform *backLinks_[kMostBackLinks] = {};
    int backLinkCount_ = 0;  ///< 0 when there is no kept chain.
    eng::Transform *linkedBack_ = nullptr, *linkedFollower_ = nullptr;
    std::uint64_t linkedStructure_ = 0;
    /// Walks up from the back node and keeps the chain when it ends at the follower's
    /// parent under this character; false, with no chain kept, otherwise.
    bool LinkBack(eng::Transform *back, eng::Transform *follower);

    bool useUnscaleTime_ = false;
    /// The model's BindAnimation, when the model carries one.
    eng::Handle<BindAnimation> ModelBinding() const;
    eng::Handle<Engine::DamageEffect> damageEffect;
};
