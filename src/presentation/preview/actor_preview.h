#pragma once
/// The character shown by the model previews inside panels: a hero, player or monster
/// model built from the "Model" table with its fashion parts (weapons, head set, back
/// piece, mount, pet), drawn through the preview material control for the panel's own
/// camera, animated on every part at once and turned to one of four facings (the left
/// one mirrored). It has no record, state machine, movement or registry entry: a preview
/// tool clones a template that carries it, builds it once and later destroys the clone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/base_actor.h"
#include "actors/records/actor_model_data.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace eng {
class Animator;
class Camera;
class Object;
class Renderer;
class Transform;
}  // namespace eng
namespace DataProperty {
class Data;
}
class ActorHeadController;
class ActorPreviewShaderManager;

class REFLECTED ActorPreview : public BaseActor {
public:
    std::string mCurrentAnimID = "NONE";
    HIDDEN ::ActorModelData actorModelData;
    std::string heroGuid;
    eng::Handle<eng::Object> mWeaponObject_R;
    eng::Handle<eng::Animator> mWeaponAnimtor_R;
    eng::Handle<eng::Object> mWeaponObject_L;
    eng::Handle<eng::Animator> mWeaponAnimtor_L;
    eng::Handle<ActorPreviewShaderManager> sm;
    eng::Handle<ActorHeadController> headController;
    eng::Vec3 forward;  ///< Degrees: x and z from the model root, y the facing.
    float mScale = 1;
    eng::Handle<eng::Camera> mCamera;
    eng::Handle<eng::Object> mBackObject;
    eng::Handle<eng::Animator> mBackAnimtor;
    eng::Handle<eng::Object> mMountObject;
    eng::Handle<eng::Animator> mMountAnimtor;
    HIDDEN bool isShowMount = false;
    eng::Handle<eng::Transform> mMountDummy;
    eng::Handle<eng::Object> mPetObject;
    eng::Handle<eng::Animator> mPetAnimtor;

    /// A copy of the look the preview was built from.
    ::ActorModelData ActorModelData() const { return actorModelData; }
    bool IsShowMount() const { return isShowMount; }
    void SetHeroGuid(const std::string &guid) { heroGuid = guid; }
    std::string GetHeroGuid() const { return heroGuid; }

    // ---- Build ----
    void InitHeroActor(const ::ActorModelData &data, eng::Handle<eng::Camera> camera);
    void InitActor(std::int32_t ModelId, eng::Handle<eng::Camera> camera);
    void ChangeHeroActor(const ::ActorModelData &data, eng::Handle<eng::Camera> camera);

    // ---- Facing ----
    void SetForwardImmediate(std::int32_t angle);
    void SetForward(float angle);
    virtual void SetForwardByMoveType(Actor::MoveType moveType);
    Actor::MoveType GetActorMoveTypeByForward() const;
    /// True for either side facing, as the idle choice wants it.
    bool IsCurAngleLeft() const;
    void CheckActorMirror();

    // ---- Animation ----
    float PlayAnim(const std::string &anim, bool isForced = false) override;
    virtual void PlayIdleAnim();
    bool HasAnim(const std::string &anim) const;
    std::string GetCurAnimId() const { return mCurrentAnimID; }
    void ResetCurAnim() { mCurrentAnimID = "NONE"; }
    void StopAnim() override;
    void PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start, Engine::AnimDone done,
                       Engine::AnimDone breakDone) override;
    using BaseActor::PlayAnimDelay;
    void ResetActorCue() { StopActorCue(); }

    // ---- Placement and visibility ----
    void SetWeaponRoot(const std::string &dummyNode_L, const std::string &dummyNode_R);
    void SetBackRoot(const std::string &dummyNode);
    void SetPetRoot(const std::string &dummyNode);
    void SetMountRoot(const std::string &dummyNode);
    void SetModelScale(float size);
    void SetModelScale(eng::Handle<eng::Object> obj, float size);
    void SetActorPos(eng::Vec3 position);
    void SetModelRootVisible(bool visible);
    void SetWeaponVisible(bool visible);
    eng::Handle<eng::Object> GetModelRoot() override;

    // ---- Shading ----
    void SetActorShadowPosY(float y);
    void SetActorShadowConfig(float posY, float falloff, eng::Color color);
    void SetActorOpacity(float opacity) override;
    void SetActorFadeTo(float duration, float opacity);
    std::vector<eng::Handle<eng::Renderer>> *GetActorRendererList() override;
    void UpdateRendererInmmdiate() override;
    void RemoveRender(const std::string &renderName) override;

    // ---- Called by the head controller ----
    void CreateHeadModelObj(eng::Handle<RecycleObjectComponent> &newObject, const std::string &modelName,
                            const std::string &dummyNode) override;
    void CreateHeadAnimator(eng::Handle<RecycleObjectComponent> newObject,
                            eng::Handle<eng::Animator> &animator, const std::string &modelName) override;

    // ---- Build steps ----
    HIDDEN void CreateActorModel();
    HIDDEN void InitAnimator();
    HIDDEN void CreateActorAnimList();
    HIDDEN void InitActorComponent();
    HIDDEN void InitShaderManager(eng::Handle<eng::Camera> camera);
    HIDDEN void AddModelLoopEffect();
    HIDDEN void AddModelLoopEffect(eng::Handle<eng::Object> obj,
                                   const std::shared_ptr<DataProperty::Data> &row);
    HIDDEN void ReplaceModelEffectMat(eng::Handle<eng::Renderer> renderer, const std::string &folder,
                                      const std::string &base, const std::string &name);
    HIDDEN static bool ReplaceModelEffectMat(eng::Handle<eng::Renderer> renderer, const std::string &path);
    void BindWeapon();
    void BindHead();
    void BindBack();
    void BindMount();
    void BindPet();
    void RefreshHeadOffset();
    void RefreshBackOffset();
    void RefreshPetOffset();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class PartKind { Weapon, Back, Mount, Pet };
    /// Creates, hangs and dresses one part; none for a missing row or template.
    eng::Handle<eng::Object> CreatePart(PartKind kind, const std::shared_ptr<DataProperty::Data> &row,
                                        eng::Handle<eng::Animator> &animator);
    void BindWeapon(std::int32_t id);
    void DestroyWeapon(eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator);
    void DestroyPart(eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator);
    /// Hangs a part on the node of that name found from the preview's own object.
    void Rehang(eng::Handle<eng::Object> part, const std::string &dummyNode);
    static void AttachToDummy(eng::Handle<eng::Object> obj, eng::Handle<eng::Transform> dummy);
    std::string BodyFolder() const;
};
