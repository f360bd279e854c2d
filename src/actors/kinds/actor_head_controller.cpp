/*
 * Builds an actor's head from pooled pieces in three views, back, side and front, and keeps its
 * face and hair in step with the body. SetActor makes the face player, SetHeadObjs stores the
 * piece names, and SetHeadActiveByType shows one view and refills the face player from it.
 * OnPlayAnim passes on each body animation, and Update feeds the body's frame to the face. The
 * views share curShowObjs and hairAnimtors, which describe the view last shown. The two Actor
 * methods at the end make a single piece and set up its hair animator.
 */
#include "actors/kinds/actor_head_controller.h"

#include <cmath>

#include "actors/kinds/actor_head.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/kinds/hero_actor.h"
#include "actors/kinds/pc_actor.h"
#include "actors/piece_loading.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "core/log/log_util.h"
#include "core/pools/game_object_pool.h"
#include "core/settings/anim_id.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/animator.h"
#include "engine/content/template.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "presentation/preview/actor_preview.h"
#include "resources/loader/res_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"

namespace {

constexpr const char *kHeadShadowPath = "Character/Head/HeadObj/HeadObj";
constexpr const char *kHeroHeadPrefix = "Hero_Head";

bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }
// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool EndsWith(const std::string &text, const std::string &suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives an empty handle when the template does not load, so callers test the result.
eng::Handle<eng::Object> Instantiate(const std::string &path, eng::Handle<eng::Object> parent) {
    auto tree = ResManager::ResLoad<eng::ObjectTree>(path);
    if (!tree) return {};
    return eng::Instantiate(*tree, parent);
}

}  // namespace

// ---- Set-up ----

void ActorHeadController::SetActor(eng::Handle<BaseActor> owner) {
    actor = owner;
    if (!owner) return;
    eng::Handle<eng::Object> head = Instantiate(owner->GetHeadPath(), owner->object());
    if (!head) return;
    curActorHead = head->GetComponent<ActorHead>();
    if (!curActorHead) return;
    // The face player gets the reference dummy, not headDummy001 itself, as its second transform.
    curActorHead->SetHeadTransform(headRoot, headDuumy001Ref);
    // Both hooks hold a bare this, so the controller has to outlive the use of the face player;
    // DestroyHeadObj ends that use.
    curActorHead->SetMirrorCtrlFunc(
        [this](eng::Handle<eng::Transform> node, bool mirror) { return SetHeadNodeMirror(node, mirror); });
    curActorHead->SetSwitchHeadAction(
        [this](HeadAnimType kind, const std::string &name) { SwitchHeadByType(std::int32_t(kind), name); });
}

void ActorHeadController::SetActorHeadAnim(const std::optional<std::vector<std::string>> &paths) {
    if (!curActorHead || !actor) return;
    // No list at all means the actor's default paths, while a list that is present but empty
    // leaves the head without face animations.
    const std::vector<std::string> list = paths ? *paths : actor->GetHeadPathList("");
    std::vector<ActorHeadAnim> anims;
    for (const std::string &path : list) {
        auto tree = ResManager::ResLoad<eng::ObjectTree>(path);
        if (!tree) continue;
        // The template is instantiated just to read its animations. They are copied by value, with
        // textures held by shared pointers, so the temporary object can go at once.
        eng::Handle<eng::Object> temp = eng::Instantiate(*tree);
        if (auto head = temp->GetComponent<ActorHead>())
            anims.insert(anims.end(), head->headAnimArr.begin(), head->headAnimArr.end());
        eng::Object::DestroyImmediate(temp);
    }
    curActorHead->headAnimArr = std::move(anims);
    // The old index pointed into the replaced list. Nothing plays until ShowHeadAnim picks an
    // animation again.
    curActorHead->curHeadAnimIndex = -1;
}

// Stores names and makes no pieces. A view that already has pieces keeps them, because
// ActiveHeadObjs creates a set only when it is empty; new names take effect there after
// ResetHeadObjs.
void ActorHeadController::SetHeadObjs(const std::vector<std::string> &back,
                                      const std::vector<std::string> &side,
                                      const std::vector<std::string> &front) {
    headBeiNames = back;
    headYouNames = side;
    headZhengNames = front;
    ResetActorHead();
}

void ActorHeadController::ResetActorHead() {
    if (curActorHead) curActorHead->ResetHead();
}

eng::Handle<eng::Object> ActorHeadController::CreateHeadShadowObj() {
    // A second call returns the object made by the first; without a dummy the result is empty.
    if (mHeadShadowObj || !headDummy001) return mHeadShadowObj;
    mHeadShadowObj = Instantiate(kHeadShadowPath, headDummy001->object());
    // UpdateHeadTransform skips the child with this name, so the shadow object keeps its own
    // height and tilt.
    if (mHeadShadowObj) mHeadShadowObj->name = HEAD_OBJ_NODE_NAME;
    return mHeadShadowObj;
}

void ActorHeadController::DestroyHeadObj() {
    if (curActorHead) eng::Object::Destroy(curActorHead->object());
    curActorHead = {};
}

// ---- Views ----

void ActorHeadController::SetHeadActiveByType(Actor::MoveType moveType) {
    switch (moveType) {
        case Actor::MoveType::Up:
            ShowHeadObj(true, false, false);
            break;
        case Actor::MoveType::Left:
        case Actor::MoveType::Right:
            ShowHeadObj(false, true, false);
            break;
        case Actor::MoveType::Down:
            ShowHeadObj(false, false, true);
            break;
        default:
            // No view fits the direction, so the pieces are hidden and the face data is left as it
            // was.
            ShowHeadObj(false, false, false);
            return;
    }
    // The order matters. The reset empties both the animation list and the renderer map, so it has
    // to come before the two refreshes, and both of those read curShowObjs, which ShowHeadObj has
    // just set. The face is shown last because it needs the list and the map.
    ResetActorHead();
    OnRefreshHeadAnim();
    OnRefreshHeadObjNode();
    OnPlayHairAnim(curAnimName);
    // The direction comes from curMoveType, which SetHeadAngle sets, and not from this method's
    // argument, so SetHeadAngle has to run first for the fallback face to suit the new view.
    if (curActorHead) curActorHead->ShowHeadAnim(curAnimName, curMoveType);
}

void ActorHeadController::ShowHeadObj(bool back, bool side, bool front) {
    ActiveHeadObjs(headBeiObjs, back, headBeiNames);
    ActiveHeadObjs(headYouObjs, side, headYouNames);
    ActiveHeadObjs(headZhengObjs, front, headZhengNames);
}

void ActorHeadController::ActiveHeadObjs(std::vector<eng::Handle<RecycleObjectComponent>> &pieces,
                                         bool isActive, const std::vector<std::string> &names) {
    // A set is made only when it is first shown.
    if (pieces.empty() && isActive) pieces = CreateHeadObj(names);
    for (auto &piece : pieces)
        if (piece) piece->object()->SetActive(isActive);
    // Hiding a view leaves curShowObjs and the hair animators alone, so the hidden views cannot
    // undo what the shown one set, whatever order ShowHeadObj takes them in.
    if (!isActive) return;
    curShowObjs = pieces;
    SetAnimtors(pieces);
}

std::vector<eng::Handle<RecycleObjectComponent>> ActorHeadController::CreateHeadObj(
    const std::vector<std::string> &names) {
    std::vector<eng::Handle<RecycleObjectComponent>> pieces;
    if (!actor || !headDummy001) return pieces;
    for (const std::string &name : names) {
        eng::Handle<RecycleObjectComponent> piece;
        actor->CreateHeadModelObj(piece, name, headDummy001->object()->name);
        // A name whose piece could not be made is dropped, so the result can be shorter than the
        // list of names.
        if (piece) pieces.push_back(piece);
    }
    // No piece was made: nothing to file under a view.
    if (pieces.empty()) return pieces;
    // The first piece decides the view for the whole set: a name ending in "_you" files them all
    // under headYouObjs. The test works because CreateHeadModelObj renames the pooled object to
    // its model name.
    const std::string &first = pieces.front()->object()->name;
    if (EndsWith(first, "_bei"))
        headBeiObjs = pieces;
    else if (EndsWith(first, "_you"))
        headYouObjs = pieces;
    else if (EndsWith(first, "_zheng"))
        headZhengObjs = pieces;
    return pieces;
}

// Rebuilt from nothing for the view being shown. CreateHeadAnimator leaves the handle empty for
// pieces that are not hair, and those are passed over.
void ActorHeadController::SetAnimtors(const std::vector<eng::Handle<RecycleObjectComponent>> &pieces) {
    hairAnimtors.clear();
    if (!actor) return;
    for (const auto &piece : pieces) {
        if (!piece) continue;
        eng::Handle<eng::Animator> animator;
        actor->CreateHeadAnimator(piece, animator, piece->object()->name);
        if (animator) hairAnimtors.push_back(animator);
    }
}

void ActorHeadController::OnRefreshHeadAnim() {
    if (!actor) return;
    std::string joined;
    for (const auto &piece : curShowObjs) {
        if (!piece || !StartsWith(piece->object()->name, kHeroHeadPrefix)) continue;
        // Two head pieces A and B give "A||B". With no matching piece the text stays empty, which
        // asks for the same list as the default in SetActorHeadAnim.
        if (!joined.empty()) joined += "||";
        joined += piece->object()->name;
    }
    SetActorHeadAnim(actor->GetHeadPathList(joined));
}

void ActorHeadController::OnRefreshHeadObjNode() {
    if (!curActorHead) return;
    for (const auto &piece : curShowObjs)
        if (piece && StartsWith(piece->object()->name, kHeroHeadPrefix))
            curActorHead->SetHeadObjNode(piece->object()->name,
                                         piece->object()->GetComponent<eng::Renderer>());
}

void ActorHeadController::ResetHeadObjs() {
    DestroyObjs(headBeiObjs);
    DestroyObjs(headYouObjs);
    DestroyObjs(headZhengObjs);
    hairAnimtors.clear();
    // The pieces have gone back to the pool by now, so the handles to them and their animators
    // must not be used from here.
    curShowObjs.clear();
}

void ActorHeadController::DestroyObjs(std::vector<eng::Handle<RecycleObjectComponent>> &pieces) {
    for (auto &piece : pieces) {
        if (!piece) continue;
        if (actor)
            for (auto &renderer : piece->object()->GetComponentsInChildren<eng::Renderer>(true))
                actor->RemoveRender(renderer->object()->name);
        piece->Recycle();
    }
    pieces.clear();
}

// ---- Angles and placement ----

void ActorHeadController::SetHeadAngle(Actor::MoveType moveType) {
    float angle = 0;
    switch (moveType) {
        case Actor::MoveType::Up:
            angle = Actor::HEAD_UP_ANGLE;
            break;
        case Actor::MoveType::Down:
            angle = Actor::HEAD_DOWN_ANGLE;
            break;
        case Actor::MoveType::Left:
        // Left and right share one angle, just as they share the side pieces.
        case Actor::MoveType::Right:
            angle = Actor::HEAD_LEFT_ANGLE;
            break;
        default:
            break;
    }
    curMoveType = moveType;
    SetHeadAngle(angle);
}

void ActorHeadController::SetHeadAngle(float angleY) {
    if (!headDummy001) return;
    for (int i = 0; i < headDummy001->childCount(); ++i) {
        eng::Handle<eng::Transform> child = headDummy001->GetChild(i);
        const eng::Vec3 euler = child->localEulerAngles();
        // Only the yaw changes. The tilt on x belongs to UpdateHeadTransform, which in turn leaves
        // the yaw alone, so the two can run in either order.
        child->localEulerAngles({euler.x, angleY, euler.z});
    }
}

void ActorHeadController::RefreshHeadRenderParam() {
    auto cameras = CameraController::Inst();
    // The zone values apply when the current camera is the very same object as the zone camera.
    // With no controller or no current camera, the battle values are used.
    const bool isZone = cameras && cameras->CurCamera() &&
                        cameras->CurCamera().Get() == static_cast<BaseCamera *>(cameras->ZoneCamera().Get());
    RefreshHeadRenderParam(isZone);
}

void ActorHeadController::RefreshHeadRenderParam(bool isZone) {
    if (!actor || !headDummy001) return;
    if (isZone)
        UpdateHeadTransform(ZONE_HEAD_OFFSET_Y, ZONE_HEAD_ANGLE_X);
    else
        UpdateHeadTransform(BATTLE_HEAD_OFFSET_Y, BATTLE_HEAD_ANGLE_X);
}

void ActorHeadController::UpdateHeadTransform(float offsetY, float angleX) {
    // An exact compare is enough, since the stored values are plain copies of earlier arguments.
    // Pieces added after the last pass are not noticed here; ReseHeadOffset clears the stored
    // values so that the next pass reaches them.
    if (offsetY == curHeadOffsetY && angleX == curHeadAngleX) return;
    if (!headDummy001) return;
    for (int i = 0; i < headDummy001->childCount(); ++i) {
        eng::Handle<eng::Transform> child = headDummy001->GetChild(i);
        if (child->object()->name == HEAD_OBJ_NODE_NAME) continue;
        const eng::Vec3 pos = child->localPosition();
        child->localPosition({pos.x, offsetY, pos.z});
        const eng::Vec3 euler = child->localEulerAngles();
        child->localEulerAngles({angleX, euler.y, euler.z});
    }
    curHeadOffsetY = offsetY;
    curHeadAngleX = angleX;
}

// Moves nothing by itself. It makes the next UpdateHeadTransform run in full, unless that call
// asks for 0 and 0.
void ActorHeadController::ReseHeadOffset() {
    curHeadOffsetY = 0;
    curHeadAngleX = 0;
}

// Finds how far the texture must shift when a face is mirrored. The live transforms are copied
// onto the reference ones, the mirror is applied there, and the distance between the reference
// node and the live node is measured, so the visible head does not move.
float ActorHeadController::SetHeadNodeMirror(eng::Handle<eng::Transform> node, bool isMirror) {
    if (!node || !headRoot || !headDummy001 || !headRootRef || !headDuumy001Ref || !headNodeRef) return 0;
    auto copy = [](eng::Handle<eng::Transform> from, eng::Handle<eng::Transform> to) {
        to->SetPositionAndRotation(from->position(), from->rotation());
        to->localScale(from->localScale());
    };
    copy(headRoot, headRootRef);
    copy(headDummy001, headDuumy001Ref);
    copy(node, headNodeRef);
    const eng::Vec3 rootScale = headRootRef->localScale();
    headRootRef->localScale({rootScale.x, rootScale.y, isMirror ? -1.0f : 1.0f});
    const eng::Vec3 euler = headDuumy001Ref->localEulerAngles();
    headDuumy001Ref->localEulerAngles({euler.x, isMirror ? kMirrorAngle : kSideAngle, euler.z});
    // The reference transforms are already back in their unmirrored pose here, and an unmirrored
    // face needs no shift.
    if (!isMirror) return 0;
    float sign = 1;
    if (actor)
        if (eng::Handle<eng::Object> root = actor->GetModelRoot())
            sign = root->transform()->localScale().z < 0 ? -1.0f : 1.0f;
    const float scaleX = std::abs(headNodeRef->localScale().x);
    if (scaleX == 0) return 0;
    // With the reference node at x 1.2, the live node at 1.0, a scale of 2 and a model root
    // flipped on z, the shift is 0.2 / (-1 * 2) = -0.1. A zero scale has returned above, as it
    // would divide by zero.
    return (headNodeRef->position().x - node->position().x) / (sign * scaleX);
}

// ---- Body animation ----

void ActorHeadController::OnPlayAnim(const std::string &anim) {
    RefreshAnimInfo(anim);
    // "walk_fly" counts as "walk" for curAnimId alone; the hair and the face still get the full
    // name.
    const std::string name = anim == "walk_fly" ? "walk" : anim;
    curAnimId = AnimID::GetAnimID(name);
    curAnimName = anim;
    OnPlayHairAnim(anim);
    if (curActorHead) curActorHead->ShowHeadAnim(anim, curMoveType);
}

void ActorHeadController::RefreshAnimInfo(const std::string &anim) {
    // Has to follow each change of body animation, because Update wraps its frame count at this
    // length. Without an actor it is 0, which keeps the frame at 0.
    totalFrame = actor ? actor->GetAnimLen(anim) * kFramesPerSecond : 0;
}

void ActorHeadController::OnPlayHairAnim(const std::string &anim) {
    // SetHeadActiveByType can arrive here before any body animation has played, while curAnimName
    // is still empty.
    if (anim.empty()) return;
    std::string hair = anim;
    // Both walks reach the hair under their own names. Other animations become the standing one of
    // the actor's kind: "run" on a HeroActor plays "standby". A kind not listed keeps the name it
    // was given.
    if (anim != "walk" && anim != "walk_fly") {
        if (dynamic_cast<HeroActor *>(actor.Get()))
            hair = "standby";
        else if (dynamic_cast<PCActor *>(actor.Get()))
            hair = "astd";
        else if (auto *preview = dynamic_cast<ActorPreview *>(actor.Get()))
            hair = preview->HasAnim("standby") ? "standby" : "astd";
    }
    PlayAnimList(hairAnimtors, AnimID::GetAnimID(hair));
}

void ActorHeadController::PlayAnimList(const std::vector<eng::Handle<eng::Animator>> &animators,
                                       std::int32_t animId) {
    for (const auto &animator : animators)
        if (animator && animator->object()->activeInHierarchy()) animator->SetInteger("AnimID", animId);
}

void ActorHeadController::SetAnimatorNotCulling() {
    // Reaches the view last shown. Animators gathered for another view later get this mode from
    // CreateHeadAnimator, and there only in battle mode.
    for (const auto &animator : hairAnimtors)
        if (animator) animator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
}

// ---- Each frame ----

void ActorHeadController::Update() {
    if (!actor || !actor->mAnimator || !curActorHead) return;
    const eng::AnimatorStateInfo state = actor->mAnimator->GetCurrentAnimatorStateInfo(0);
    // A zero-length animation has no frames to count: frame 0.
    std::int32_t frame = 0;
    if (totalFrame > 0)
        frame = std::int32_t(std::fmod(std::floor(state.normalizedTime * totalFrame), totalFrame));
    // When the body is in a state other than the one the face is named after, as with a fallback
    // face, frame 0 is passed. Frame-timed faces and start delays then stand still, while looping
    // faces go on by seconds.
    curActorHead->OnUpdate(state.IsName(curActorHead->GetCurAnim()) ? frame : 0);
}

// ---- Pieces from the head-object pool (on the character) ----

void Actor::CreateHeadModelObj(eng::Handle<RecycleObjectComponent> &newObject, const std::string &modelName,
                               const std::string &dummyNode) {
    // Cleared first, so each early return leaves an empty handle, which CreateHeadObj takes as no
    // piece.
    newObject = {};
    if (modelName.empty()) return;
    auto row = DataProperty::DataListManager::Inst().GetData("Model", modelName);
    if (!row) {
        BrenicLog::LogUtil::Debug("ActorCreate", "CreateHeadModelObj", "Model为空:" + modelName);
        return;
    }
    const std::string path =
        ActorPieces::TemplatePath(row->GetString("model_path"), row->GetString("base_model"));
    auto pools = Common::GameObjectPool::GameObjectPoolManager::Inst();
    auto pool = pools ? pools->GetPool(Common::GameObjectPool::PoolType::HEAD_OBJ_POOL) : nullptr;
    newObject = pool ? pool->GetObject(path) : eng::Handle<RecycleObjectComponent>();
    if (!newObject) {
        BrenicLog::LogUtil::Error("ActorCreate", "EditorBindHead", "需要创建的模型不存在:" + path);
        return;
    }
    eng::Handle<eng::Object> piece = newObject->object();
    if (eng::Handle<eng::Transform> dummy = GetDummyByName(dummyNode))
        piece->transform()->SetParent(dummy, false);
    // A pooled piece can still carry the height, tilt and yaw of its last use, so its placement is
    // set afresh.
    piece->transform()->localPosition({0, 0, 0});
    piece->transform()->localRotation(eng::Quat::identity());
    // The controller finds pieces by this name: for the view suffix, the head prefix, the face
    // nodes and the model row of the hair.
    piece->name = modelName;
    piece->transform()->localScale({1, 1, 1});
    piece->SetActive(true);
    if (sm) sm->UpdateOutline(piece, row->GetFloat("outlineSize"), row->GetString("outlineColor"));
    if (IsUsePlayActorLayer()) SetPlayerActorLayer(piece);
    if (sm) sm->BindRenderer(piece);
}

void Actor::CreateHeadAnimator(eng::Handle<RecycleObjectComponent> newObject,
                               eng::Handle<eng::Animator> &animator, const std::string &modelName) {
    animator = {};
    auto row = DataProperty::DataListManager::Inst().GetData("Model", modelName);
    if (!row) {
        BrenicLog::LogUtil::Debug("ActorCreate", "CreateHeadAnimator", "Model为空:" + modelName);
        return;
    }
    // Rows other than "Hair" leave the animator empty, so SetAnimtors does not list the piece.
    if (row->GetString("model_path") != "Hair" || !newObject) return;
    animator = newObject->object()->GetComponent<eng::Animator>();
    if (!animator) return;
    // Keeps the clips from moving the piece away from its dummy.
    animator->applyRootMotion = false;
    // In battle mode the hair goes on animating while it is out of view.
    if (mInfo && mInfo->isBattleMode) animator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
    eng::Handle<AnimClipPath> clips =
        LoadClipList(ActorPieces::TemplatePath("Hair", row->GetString("base_model")) + "_AnimationList",
                     newObject->transform());
    // Without a clip list the animator keeps its template's controller.
    if (!clips) return;
    animator->runtimeAnimatorController(ActorPieces::HairController(clips));
}
