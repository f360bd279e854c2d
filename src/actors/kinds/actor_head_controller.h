#pragma once
/// The separate head of a player or hero body: flat pieces (face, hair, mask) hung on the
/// body's head node in three views (back "_bei", side "_you" for left and right, front
/// "_zheng"), switched as the character turns, placed for the zone or battle camera, with
/// hair animators following the body and the face animated by its `ActorHead`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

class ActorHead;
namespace eng {
class Animator;
class Transform;
}  // namespace eng

class REFLECTED ActorHeadController : public eng::Behaviour {
public:
    static constexpr float ZONE_HEAD_OFFSET_Y = -0.019f;
    static constexpr float ZONE_HEAD_ANGLE_X = -14.1f;
    static constexpr float BATTLE_HEAD_OFFSET_Y = -0.004f;
    static constexpr float BATTLE_HEAD_ANGLE_X = -3.7f;
    static inline const std::string HEAD_OBJ_NODE_NAME = "HeadObj";

    float curHeadOffsetY = 0;
    float curHeadAngleX = 0;
    eng::Handle<eng::Object> mHeadShadowObj;
    /// Set in the template: the body's head root and the node the pieces hang on.
    eng::Handle<eng::Transform> headRoot;
    eng::Handle<eng::Transform> headDummy001;
    HIDDEN std::vector<eng::Handle<RecycleObjectComponent>> headBeiObjs;
    HIDDEN std::vector<eng::Handle<RecycleObjectComponent>> headYouObjs;
    HIDDEN std::vector<eng::Handle<RecycleObjectComponent>> headZhengObjs;
    std::vector<std::string> headBeiNames;
    std::vector<std::string> headYouNames;
    std::vector<std::string> headZhengNames;
    HIDDEN std::vector<eng::Handle<RecycleObjectComponent>> curShowObjs;
    HIDDEN std::vector<eng::Handle<eng::Animator>> hairAnimtors;
    Actor::MoveType curMoveType = Actor::MoveType::None;
    /// Set in the template: a second rig on which mirror shifts are measured.
    eng::Handle<eng::Transform> headRootRef;
    eng::Handle<eng::Transform> headDuumy001Ref;
    eng::Handle<eng::Transform> headNodeRef;
    HIDDEN eng::Handle<ActorHead> curActorHead;
    HIDDEN eng::Handle<BaseActor> actor;
    /// Length of the current body animation in 1/30 s frames.
    float totalFrame = 0;
    std::int32_t curAnimId = 0;
    std::string curAnimName;

    /// Keeps the owner and instantiates its head template.
    HIDDEN void SetActor(eng::Handle<BaseActor> owner);
    /// The face animations of the head templates at these paths (the owner's when none).
    void SetActorHeadAnim(const std::optional<std::vector<std::string>> &paths);
    void SetHeadObjs(const std::vector<std::string> &back, const std::vector<std::string> &side,
                     const std::vector<std::string> &front);
    void ResetActorHead();
    void OnRefreshHeadAnim();
    void OnRefreshHeadObjNode();
    eng::Handle<eng::Object> CreateHeadShadowObj();
    void OnPlayAnim(const std::string &anim);
    void RefreshAnimInfo(const std::string &anim);
    void OnPlayHairAnim(const std::string &anim);
    void SetHeadAngle(Actor::MoveType moveType);
    void SetHeadAngle(float angleY);
    void RefreshHeadRenderParam();
    void RefreshHeadRenderParam(bool isZone);
    void UpdateHeadTransform(float offsetY, float angleX);
    void ReseHeadOffset();
    void SwitchHeadByType(std::int32_t kind, const std::string &name) { (void)kind, (void)name; }
    float SetHeadNodeMirror(eng::Handle<eng::Transform> node, bool isMirror);
    HIDDEN eng::Handle<ActorHead> GetActorHead() const { return curActorHead; }
    void SetHeadActiveByType(Actor::MoveType moveType);
    void ShowHeadObj(bool back, bool side, bool front);
    HIDDEN void ActiveHeadObjs(std::vector<eng::Handle<RecycleObjectComponent>> &pieces, bool isActive,
                               const std::vector<std::string> &names);
    HIDDEN std::vector<eng::Handle<RecycleObjectComponent>> CreateHeadObj(
        const std::vector<std::string> &names);
    HIDDEN void SetAnimtors(const std::vector<eng::Handle<RecycleObjectComponent>> &pieces);
    void ResetHeadObjs();
    HIDDEN void DestroyObjs(std::vector<eng::Handle<RecycleObjectComponent>> &pieces);
    HIDDEN void PlayAnimList(const std::vector<eng::Handle<eng::Animator>> &animators, std::int32_t animId);
    void SetAnimatorNotCulling();
    /// Destroys the instantiated head; a body change does this before the old body goes.
    void DestroyHeadObj();

protected:
    void Update() override;

private:
    static constexpr float kFramesPerSecond = 30;
    static constexpr float kMirrorAngle = 130;
    static constexpr float kSideAngle = 50;
};
