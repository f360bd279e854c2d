/*
 * Builds a model from a "Model" table row and plays its animations by id. InitActor runs the steps
 * in a fixed order: the model first, since the animator is looked up on it, then the override
 * controller and its clips, then the engines of the base class. PlayAnim depends on that
 * controller and returns 0 until it exists, while Update passes the frame time on to the base.
 */
#include "presentation/preview/loading_actor.h"

#include "actors/actor.h"
#include "actors/engines/data_wrapper.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/piece_loading.h"
#include "actors/timeline/base_effect.h"
#include "core/settings/anim_id.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/template.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "resources/loader/res_manager.h"

void LoadingActor::InitActor(std::int32_t ModelId) {
    if (ModelId <= 0) return;
    modelData = DataProperty::DataListManager::Inst().GetData("Model", ModelId);
    CreateActorModel();
    InitAnimator();
    InitActorComponent();
}

void LoadingActor::CreateActorModel() {
    if (!modelData) return;
    const std::string name = modelData->Name().value_or("");
    const std::string folder = modelData->GetString("model_path");
    // Loaded before anything is destroyed, so a template that cannot be loaded leaves the former
    // model standing.
    auto tree = ResManager::ResLoad<eng::ObjectTree>(ActorPieces::TemplatePath(folder, name));
    if (!tree) return;
    if (mAnimator) eng::Object::DestroyImmediate(eng::Handle<eng::Component>(mAnimator));
    if (mObject) eng::Object::DestroyImmediate(mObject);
    mAnimator = {};
    mObject = eng::Instantiate(*tree, object());
    mObject->name = name;
    mObject->transform()->localPosition({0, 0, 0});
    mObject->transform()->localRotation(eng::Quat::identity());
    AddModelLoopEffect();
}

void LoadingActor::AddModelLoopEffect() {
    const std::string effects = modelData ? modelData->GetString("model_loop_effect") : "";
    for (int id : Engine::DataWrapper::ParseArrayInt(effects))
        if (auto effect = Engine::EffectFactory::GetEffect(id, eng::Handle<BaseActor>(this)))
            effect->Start({});
}

void LoadingActor::InitAnimator() {
    if (!mObject) return;
    mAnimator = mObject->GetComponent<eng::Animator>();
    if (!mAnimator) return;
    mAnimator->applyRootMotion = false;
    // Must exist before CreateActorAnimList, which adds the loaded clips to it.
    mOverrideController = ActorPieces::OverrideController("Preview_HeroBaseAnimatorController", {});
    mAnimator->runtimeAnimatorController(mOverrideController);
    CreateActorAnimList();
}

void LoadingActor::CreateActorAnimList() {
    // A repeated InitActor would otherwise leave the former list's object behind.
    if (animClips) eng::Object::DestroyImmediate(animClips->object());
    // A preview's own list comes first.
    animClips = ActorPieces::LoadBodyClipList(modelData, mObject, transform(),
                                              {"_AnimationList_Preview", "_AnimationList"});
    if (mOverrideController) ActorPieces::AddClips(*mOverrideController, animClips);
}

void LoadingActor::InitActorComponent() {
    InitEffEngine();
    InitAnimEngine();
    InitDelayActionEngine();
}

// Selects the state through the animator's "AnimID" integer. The current id is refused unless
// isForced is set, and a missing controller or an inactive object also gives 0. An id without a
// clip still switches the animator, but its length is 0.
float LoadingActor::PlayAnim(const std::string &animID, bool isForced) {
    if (!object()->activeInHierarchy()) return 0;
    if ((animID == mCurrentAnimID && !isForced) || !mOverrideController) return 0;
    auto clip = mOverrideController->GetClip(animID);
    const float length = clip ? clip->length() : 0;
    if (!mAnimator || !mAnimator->object()->activeInHierarchy()) return 0;
    if (!mAnimator->enabled()) mAnimator->enabled(true);
    // A forced call with the current id only returns the length: with "atk" current,
    // PlayAnim("atk", true) neither sets the integer nor plays the cue again.
    if (animID != mCurrentAnimID) {
        mAnimator->SetInteger("AnimID", AnimID::GetAnimID(animID));
        PlayActorCue(animID);
    }
    mCurrentAnimID = animID;
    return length;
}

void LoadingActor::SetForwardImmediate(float x, float y, float z) {
    // Turns the model under this object, not the object itself; without a model nothing happens.
    if (mObject) mObject->transform()->localEulerAngles({x, y, z});
}

void LoadingActor::Update() { ProcessEngine(eng::Time::deltaTime()); }
