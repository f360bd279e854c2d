// The preview character: the body model with its animator and clip list, the parts and
// their hanging nodes, the change of look that rebuilds only what differs, the facings and
// the animation played on every part at once.

#include "presentation/preview/actor_preview.h"

#include <cmath>

#include "actors/engines/data_wrapper.h"
#include "actors/kinds/actor_head.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/kinds/bind_animation.h"
#include "actors/piece_loading.h"
#include "actors/shading/actor_preview_shader_manager.h"
#include "actors/timeline/base_effect.h"
#include "core/log/log_util.h"
#include "core/pools/game_object_pool.h"
#include "core/settings/anim_id.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/math/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "resources/loader/res_manager.h"

namespace {

constexpr const char *kWeaponLeft = "Dummy_Weapon_L";
constexpr const char *kWeaponRight = "Dummy_Weapon_R";
constexpr const char *kBackDummy = "Dummy_Back";
constexpr const char *kBackDummyRef = "Dummy_Back_Ref";
constexpr const char *kPreviewController = "Preview_HeroBaseAnimatorController";
constexpr float kWeaponFade = 0.03f;  ///< Normalised transition time of the weapons' cross-fade.

// The result may be null for an unknown id, so callers test it or read it through Column.
std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

// Lets a caller read a text column without testing the row first; a null row gives the same result
// as an empty column.
std::string Column(const std::shared_ptr<DataProperty::Data> &row, const char *column) {
    return row ? row->GetString(column) : "";
}

// Turns a list column into ids in their written order. An item that does not read as a number is
// dropped without stopping the rest, so one bad entry costs one part and not the whole look.
std::vector<std::int32_t> Ids(const std::string &list) {
    std::vector<std::int32_t> ids;
    for (const std::string &item : Engine::DataWrapper::ParseArrayString(list))
        if (auto id = CommonUtility::ReadIntText(item)) ids.push_back(*id);
    return ids;
}

// PlayAnim asks this before driving an animator, so a missing part and a hidden part are both
// passed over.
bool Active(const eng::Handle<eng::Animator> &animator) {
    return animator && animator->object()->activeInHierarchy();
}

}  // namespace

// ---- Build ----

void ActorPreview::InitHeroActor(const ::ActorModelData &data, eng::Handle<eng::Camera> camera) {
    // A look without a body is ignored before any field is touched, so an earlier build stays as
    // it was.
    if (data.bodyModelId <= 0) return;
    actorModelData = data;
    mCamera = camera;
    modelData = Row("Model", data.bodyModelId);
    // The order matters from here. The model comes first because InitAnimator takes its animator
    // from it and the parts hang on its nodes and register with its shader manager.
    CreateActorModel();
    InitAnimator();
    InitActorComponent();
    BindWeapon();
    BindHead();
    BindBack();
    BindMount();
    BindPet();
    RefreshHeadOffset();
    RefreshBackOffset();
    // Idle starts last because PlayAnim sends a clip to the part animators that exist at that
    // moment, and a second call with the same name would be turned away.
    PlayIdleAnim();
}

// Builds a bare body from a single model row. actorModelData is left alone and no Bind step runs,
// so no weapons, head set, back piece, mount or pet are created here.
void ActorPreview::InitActor(std::int32_t ModelId, eng::Handle<eng::Camera> camera) {
    if (ModelId <= 0) return;
    mCamera = camera;
    modelData = Row("Model", ModelId);
    CreateActorModel();
    InitAnimator();
    InitActorComponent();
    PlayIdleAnim();
}

void ActorPreview::InitActorComponent() {
    // The audio source is looked up on the preview's own object, not on the model, so it outlives
    // a change of body and need not be fetched again.
    if (!mAudio) mAudio = object()->GetComponent<eng::AudioSource>();
    InitEffEngine();
    InitAnimEngine();
    InitDelayActionEngine();
}

// Replaces the body under the preview's object. Both early returns come before anything is
// destroyed, so a missing row or template leaves the old model standing.
void ActorPreview::CreateActorModel() {
    if (!modelData) return;
    const std::string base = modelData->GetString("base_model");
    const std::string folder = modelData->GetString("model_path");
    auto tree = ResManager::ResLoad<eng::ObjectTree>(ActorPieces::TemplatePath(folder, base));
    if (!tree) return;
    if (mObject) {
        // The head object is reached through the controller on the old body, so it has to go
        // before that body does.
        if (headController && headController->GetActorHead())
            eng::Object::DestroyImmediate(headController->GetActorHead()->object());
        if (mAnimator) eng::Object::DestroyImmediate(eng::Handle<eng::Component>(mAnimator));
        eng::Object::DestroyImmediate(mObject);
        if (mBackDummyRef) eng::Object::DestroyImmediate(mBackDummyRef->object());
        // These handles all belonged to the old body. They are emptied here so that the steps
        // below, and any early exit in InitAnimator, do not work with destroyed objects.
        mBackDummyRef = {};
        mBackDummy = {};
        mAnimator = {};
        headController = {};
    }
    mDummy.clear();
    mObject = eng::Instantiate(*tree, object());
    // The root takes the base model's name because ChangeHeroActor later searches for it by that
    // name when it hangs the back piece and the pet again.
    mObject->name = base;
    auto node = mObject->transform();
    node->SetAsFirstSibling();
    node->localPosition({0, 0, 0});
    node->localRotation(eng::Quat::identity());
    transform()->localScale({mScale, mScale, mScale});
    CreateActorDummy();
    // The body renderer is expected on a child named like the base model; without such a child the
    // handle stays empty instead of keeping the old one.
    bodyRenderer = {};
    if (auto child = node->Find(base))
        bodyRenderer = child->object()->GetComponent<eng::SkinnedMeshRenderer>();
    for (auto &skinned : mObject->GetComponentsInChildren<eng::SkinnedMeshRenderer>(false))
        ReplaceModelEffectMat(eng::Handle<eng::Renderer>(skinned), folder, base, skinned->object()->name);
    headController = mObject->GetComponent<ActorHeadController>();
    // The controller needs this actor because it calls back into CreateHeadModelObj and
    // CreateHeadAnimator to make its pieces.
    if (headController) headController->SetActor(eng::Handle<BaseActor>(this));
    // A fresh root has no rotation while forward may still hold the last facing, so both are
    // brought together here. After a change of body the preview therefore faces right, whatever it
    // faced before.
    SetForwardImmediate(Actor::FORWARD_RIGHT_LOOK_ANGLE);
    // Without a camera no manager is created here, and CreatePart and the shading setters skip
    // their work while sm is empty.
    if (mCamera) InitShaderManager(mCamera);
    AddModelLoopEffect();
}

// Picks the material by name suffix. A renderer of the "Pet" folder tries "_Preview" first and
// takes "_Eff" when that replacement reports failure; other folders go straight to "_Eff".
void ActorPreview::ReplaceModelEffectMat(eng::Handle<eng::Renderer> renderer, const std::string &folder,
                                         const std::string &base, const std::string &name) {
    if (!renderer) return;
    const std::string materials = ActorPieces::MaterialPath(folder, base, name);
    if (folder == "Pet" && ReplaceModelEffectMat(renderer, materials + "_Preview")) return;
    ReplaceModelEffectMat(renderer, materials + "_Eff");
}

bool ActorPreview::ReplaceModelEffectMat(eng::Handle<eng::Renderer> renderer, const std::string &path) {
    return ActorPieces::ReplaceMaterial(renderer, path);
}

// The manager sits on the preview's own object and is reused across body changes, so InitPreview
// must run again for each new model root.
void ActorPreview::InitShaderManager(eng::Handle<eng::Camera> camera) {
    sm = object()->GetComponent<ActorPreviewShaderManager>();
    if (!sm) sm = object()->AddComponent<ActorPreviewShaderManager>();
    sm->InitPreview(mObject, transform(), camera);
    if (modelData)
        sm->UpdateOutline(mObject, modelData->GetFloat("outlineSize"), modelData->GetString("outlineColor"));
}

void ActorPreview::AddModelLoopEffect() {
    for (int id : Engine::DataWrapper::ParseArrayInt(Column(modelData, "model_loop_effect")))
        if (auto effect = Engine::EffectFactory::GetEffect(id, eng::Handle<BaseActor>(this)))
            effect->Start({});
}

// The variant for a part: each effect starts on the part's object instead of on the actor as a
// whole, and its scale is then set back to one.
void ActorPreview::AddModelLoopEffect(eng::Handle<eng::Object> obj,
                                      const std::shared_ptr<DataProperty::Data> &row) {
    for (int id : Engine::DataWrapper::ParseArrayInt(Column(row, "model_loop_effect"))) {
        auto effect = Engine::EffectFactory::GetEffect(id, eng::Handle<BaseActor>(this));
        if (!effect) continue;
        effect->Start(obj);
        effect->SetEffScale({1, 1, 1});
    }
}

void ActorPreview::InitAnimator() {
    if (!mObject) return;
    mAnimator = mObject->GetComponent<eng::Animator>();
    if (!mAnimator) return;
    // Root motion is off so that a clip cannot carry the model away from its place in the panel.
    mAnimator->applyRootMotion = false;
    // A new override controller is made for every body, starting without clips;
    // CreateActorAnimList fills it, so it has to exist before that call.
    mOverrideController = ActorPieces::OverrideController(kPreviewController, {});
    mAnimator->runtimeAnimatorController(mOverrideController);
    CreateActorAnimList();
}

void ActorPreview::CreateActorAnimList() {
    // The list of the previous body is destroyed first, otherwise its object would be left behind
    // when the handle is overwritten below.
    if (animClips) eng::Object::DestroyImmediate(animClips->object());
    // A preview's own list comes first.
    animClips = ActorPieces::LoadBodyClipList(modelData, mObject, transform(),
                                              {"_AnimationList_Preview", "_AnimationList"});
    // PlayAnim takes clip lengths from the override controller while HasAnim asks the clip list,
    // so the same clips have to reach both.
    if (mOverrideController) ActorPieces::AddClips(*mOverrideController, animClips);
}

// ---- Parts ----

std::string ActorPreview::BodyFolder() const { return Column(modelData, "model_path"); }

void ActorPreview::AttachToDummy(eng::Handle<eng::Object> obj, eng::Handle<eng::Transform> dummy) {
    Actor::AttachToDummy(obj, dummy);
}

eng::Handle<eng::Object> ActorPreview::CreatePart(PartKind kind,
                                                  const std::shared_ptr<DataProperty::Data> &row,
                                                  eng::Handle<eng::Animator> &animator) {
    // Emptied before the first return, so a caller never keeps the animator of an earlier part
    // when this one fails.
    animator = {};
    if (!row) return {};
    const std::string base = row->GetString("base_model");
    const std::string folder = row->GetString("model_path");
    auto obj = ActorPieces::CreatePiece(row);
    if (!obj) return {};
    const std::string dummy = row->GetString("dummy");
    if (kind == PartKind::Mount) {
        // The mount is inactive while it is moved under its node and is switched on once it hangs
        // there.
        obj->SetActive(false);
        // A row that names "Dummy_Back" is sent to "Dummy_Back_Ref" instead; other names are used
        // as they are. The node is kept in mMountDummy.
        mMountDummy = GetDummyByName(dummy == kBackDummy ? kBackDummyRef : dummy);
        // A missing node hangs the mount on the preview's own object.
        AttachToDummy(obj, mMountDummy ? mMountDummy : transform());
        obj->SetActive(true);
    } else if (mObject) {
        AttachToDummy(obj, TransformUtil::FindTransform(mObject->transform(), dummy));
    }
    // Set after hanging, so that the part ends at scale one relative to its node whatever the
    // template carried.
    obj->transform()->localScale({1, 1, 1});
    obj->name = base;
    // The name handed to the shader manager depends on the kind: the base model for weapons and
    // back pieces, the first renderer's object for a mount, and nothing for a pet.
    std::string special = base;
    if (kind == PartKind::Weapon) {
        ReplaceModelEffectMat(ActorPieces::WeaponRenderer(obj, base), folder, base, base);
    } else {
        auto renderers = obj->GetComponentsInChildren<eng::Renderer>(false);
        for (auto &renderer : renderers)
            ReplaceModelEffectMat(renderer, folder, base, renderer->object()->name);
        if (kind == PartKind::Mount)
            special = renderers.empty() ? obj->name : renderers.front()->object()->name;
        if (kind == PartKind::Pet) special.clear();
    }
    AddModelLoopEffect(obj, row);
    if (sm) {
        sm->BindRenderer(obj, special, false);
        sm->UpdateOutline(obj, row->GetFloat("outlineSize"), row->GetString("outlineColor"));
    }
    animator = obj->GetComponent<eng::Animator>();
    // From here on the part is usable in any case: without an animator or clip list it is still
    // returned, just without a controller set here.
    if (!animator) return obj;
    // A pet keeps the root motion setting of its own template.
    if (kind != PartKind::Pet) animator->applyRootMotion = false;
    // Weapon clips are looked up under "Weapon" whatever folder the row names; other kinds start
    // from their own model folder.
    std::string clipFolder = kind == PartKind::Weapon ? "Weapon" : folder;
    std::string clipBase = base;
    ActorPieces::ClipListNames(obj, clipFolder, clipBase);
    auto clips =
        LoadClipList(ActorPieces::TemplatePath(clipFolder, clipBase) + "_AnimationList", obj->transform());
    if (!clips) return obj;
    // Weapons use the body's controller, and so does a mount under a body from a folder other than
    // "Player". The lines below replace it for the remaining cases.
    std::string controller = kPreviewController;
    if (kind == PartKind::Back) controller = "BackBaseAnimatorController";
    if (kind == PartKind::Pet) controller = "PetBaseAnimatorController";
    if (kind == PartKind::Mount && BodyFolder() == "Player") controller = "MountBaseAnimatorController";
    animator->runtimeAnimatorController(ActorPieces::OverrideController(controller, clips));
    return obj;
}

// Both handles are taken by reference so that the caller's fields are emptied too. The animator
// needs no destruction of its own because it is a component of the object.
void ActorPreview::DestroyPart(eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator) {
    if (obj) eng::Object::DestroyImmediate(obj);
    obj = {};
    animator = {};
}

void ActorPreview::DestroyWeapon(eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator) {
    DestroyPart(obj, animator);
}

void ActorPreview::BindWeapon() {
    // Both hands are cleared before the list is read, so a look without weapons ends with empty
    // hands and not with the old pair.
    DestroyWeapon(mWeaponObject_L, mWeaponAnimtor_L);
    DestroyWeapon(mWeaponObject_R, mWeaponAnimtor_R);
    if (actorModelData.weaponModelIds.empty()) return;
    for (std::int32_t id : Ids(actorModelData.weaponModelIds)) BindWeapon(id);
}

void ActorPreview::BindWeapon(std::int32_t id) {
    auto row = Row("Model", id);
    if (!row) return;
    // The row's node decides the hand: exactly "Dummy_Weapon_R" means right, anything else means
    // left.
    const bool right = row->GetString("dummy") == kWeaponRight;
    auto &obj = right ? mWeaponObject_R : mWeaponObject_L;
    auto &animator = right ? mWeaponAnimtor_R : mWeaponAnimtor_L;
    // Two rows for the same hand do not pile up: the later one in the list replaces the earlier.
    DestroyWeapon(obj, animator);
    obj = CreatePart(PartKind::Weapon, row, animator);
}

void ActorPreview::BindHead() {
    if (!headController) return;
    headController->ResetHeadObjs();
    // The head list decides for the whole set: when it is empty, hair and mask ids are not read
    // either.
    if (actorModelData.headModelIds.empty()) return;
    ActorPieces::HeadPieces pieces;
    // Models from the three lists go into one collection, which sorts them into back, side and
    // front pieces. An id without a row is skipped.
    for (const std::string *ids :
         {&actorModelData.headModelIds, &actorModelData.hairModelIds, &actorModelData.maskModelIds})
        for (std::int32_t id : Ids(*ids))
            if (auto row = Row("Model", id)) pieces.Add(row->GetString("base_model"));
    headController->SetHeadObjs(pieces.back, pieces.side, pieces.front);
    // New pieces know nothing of the current facing, so it is read back from forward and applied,
    // or they would not match the body.
    const Actor::MoveType facing = GetActorMoveTypeByForward();
    headController->SetHeadActiveByType(facing);
    headController->SetHeadAngle(facing);
    RefreshHeadOffset();
}

void ActorPreview::RefreshHeadOffset() {
    if (!headController) return;
    headController->ReseHeadOffset();
    headController->RefreshHeadRenderParam(true);
}

void ActorPreview::BindBack() {
    DestroyPart(mBackObject, mBackAnimtor);
    if (actorModelData.backModelIds.empty()) return;
    for (std::int32_t id : Ids(actorModelData.backModelIds)) {
        // A local animator keeps a failed id from wiping the handle of a piece that was already
        // created.
        eng::Handle<eng::Animator> animator;
        auto obj = CreatePart(PartKind::Back, Row("Model", id), animator);
        if (!obj) continue;
        // Only the last back piece is tracked; an earlier one stays on the model.
        mBackObject = obj;
        mBackAnimtor = animator;
    }
}

void ActorPreview::RefreshBackOffset() {
    if (actorModelData.backModelIds.empty() || !mBackObject) return;
    auto row = Row("BackModel", actorModelData.backId);
    if (!row) return;
    auto entries = Engine::DataWrapper::ParseArrayString(row->GetString("PreviewOffsetPos"));
    if (entries.empty()) return;
    // The draw runs over 0 .. N-2: with two or more entries the last one is never taken.
    const int last = std::max(1, int(entries.size()) - 1);
    // A single entry gives a bound of max(1, 0) = 1 and therefore index 0. Three entries give a
    // bound of 2 and index 0 or 1.
    const int index = eng::Random::Range(0, last);
    mBackObject->transform()->localPosition(ActorPieces::ReadVector3(entries[std::size_t(index)]));
}

void ActorPreview::BindMount() {
    if (mMountObject) {
        // The manager drops renderers by object name, and those names can be read only while the
        // mount still exists, so this comes before DestroyPart.
        if (sm)
            for (auto &renderer : mMountObject->GetComponentsInChildren<eng::Renderer>(true))
                sm->RemoveRender(renderer->object()->name);
        DestroyPart(mMountObject, mMountAnimtor);
        isShowMount = false;
    }
    if (actorModelData.mountModelIds.empty()) return;
    for (std::int32_t id : Ids(actorModelData.mountModelIds)) {
        eng::Handle<eng::Animator> animator;
        auto obj = CreatePart(PartKind::Mount, Row("Model", id), animator);
        if (!obj) continue;
        mMountObject = obj;
        mMountAnimtor = animator;
        // Set only once a mount was really created, because PlayIdleAnim uses the flag to choose
        // the flying idles.
        isShowMount = true;
    }
}

void ActorPreview::BindPet() {
    DestroyPart(mPetObject, mPetAnimtor);
    for (std::int32_t id : Ids(actorModelData.petModelIds)) {
        eng::Handle<eng::Animator> animator;
        auto obj = CreatePart(PartKind::Pet, Row("Model", id), animator);
        if (!obj) continue;
        mPetObject = obj;
        mPetAnimtor = animator;
    }
    // Called even for an empty list; RefreshPetOffset returns by itself when there is no pet.
    RefreshPetOffset();
}

// Places the pet by the pair of actor base id and pet id, and clears rotation and scale, which
// hanging it on another node may have changed.
void ActorPreview::RefreshPetOffset() {
    if (actorModelData.petModelIds.empty() || !mPetObject) return;
    auto node = mPetObject->transform();
    node->localPosition(ActorPieces::PetOffset(actorModelData.actorBaseId, actorModelData.petId));
    node->localRotation(eng::Quat::identity());
    node->localScale({1, 1, 1});
}

// ---- Change of look ----

void ActorPreview::ChangeHeroActor(const ::ActorModelData &data, eng::Handle<eng::Camera> camera) {
    if (data.bodyModelId <= 0) return;
    // The comparison has to come before the new look is stored two lines below; afterwards both
    // sides would be equal and nothing would be rebuilt.
    auto changed = actorModelData.EqualsModelData(data);
    modelData = Row("Model", data.bodyModelId);
    // Stored before the loop because the Bind steps take their id lists from this field and not
    // from the argument.
    actorModelData = data;
    const std::string own = object()->name;
    for (const auto &[kind, ids] : changed) {
        (void)ids;
        switch (kind) {
            case FashionModelType::Hair:
            case FashionModelType::Mask:
            case FashionModelType::Head:
                BindHead();
                RefreshHeadOffset();
                break;
            case FashionModelType::Weapon:
                BindWeapon();
                break;
            case FashionModelType::Body:
                mCamera = camera;
                // Head pieces come from a pool and hang on nodes of the body, so they are reset
                // before CreateActorModel destroys that body.
                if (headController) headController->ResetHeadObjs();
                // The parts wait on the preview's own object while the body is rebuilt.
                SetWeaponRoot(own, own);
                SetBackRoot(own);
                SetPetRoot(own);
                CreateActorModel();
                InitAnimator();
                // The weapons themselves were kept, so they only need to return to the hand nodes,
                // which are searched again from the preview's own object.
                SetWeaponRoot(kWeaponLeft, kWeaponRight);
                if (mObject) {
                    SetBackRoot(mObject->name);
                    SetPetRoot(mObject->name);
                }
                // The mount is built again instead of being moved, which also looks up its node on
                // the new body.
                BindMount();
                BindHead();
                RefreshHeadOffset();
                RefreshBackOffset();
                RefreshPetOffset();
                ProcessModelRefNode();
                break;
            case FashionModelType::Back:
                BindBack();
                RefreshBackOffset();
                break;
            case FashionModelType::Mount:
                BindMount();
                RefreshBackOffset();
                break;
            case FashionModelType::Pet:
                BindPet();
                break;
            default:
                break;
        }
    }
    // Without this the idle just chosen could equal the running one, PlayAnim would return at
    // once, and newly built parts would get no clip.
    ResetCurAnim();
    PlayIdleAnim();
}

void ActorPreview::Rehang(eng::Handle<eng::Object> part, const std::string &dummyNode) {
    // An empty node name means the part stays where it hangs.
    if (!part || dummyNode.empty()) return;
    AttachToDummy(part, TransformUtil::FindTransform(transform(), dummyNode));
}

void ActorPreview::SetWeaponRoot(const std::string &dummyNode_L, const std::string &dummyNode_R) {
    Rehang(mWeaponObject_L, dummyNode_L);
    Rehang(mWeaponObject_R, dummyNode_R);
}

void ActorPreview::SetBackRoot(const std::string &dummyNode) { Rehang(mBackObject, dummyNode); }
void ActorPreview::SetPetRoot(const std::string &dummyNode) { Rehang(mPetObject, dummyNode); }
void ActorPreview::SetMountRoot(const std::string &dummyNode) { Rehang(mMountObject, dummyNode); }

// ---- Facing ----

void ActorPreview::SetForwardImmediate(std::int32_t angle) {
    // The facing is recorded even without a model, so the getters answer from it.
    forward.y = float(angle);
    if (!mObject) return;
    auto node = mObject->transform();
    // Tilt and roll are copied from the node so that the write below changes the facing alone: a
    // node at (10, 0, 5) given angle 90 becomes (10, 90, 5).
    const eng::Vec3 now = node->eulerAngles();
    forward.x = now.x;
    forward.z = now.z;
    node->eulerAngles(forward);
    CheckActorMirror();
}

void ActorPreview::CheckActorMirror() {
    if (!mObject) return;
    auto node = mObject->transform();
    eng::Vec3 scale = node->localScale();
    // Starting from the absolute value makes the call repeatable: a second call for the left
    // facing keeps z negative instead of flipping it back.
    const float z = std::fabs(scale.z);
    scale.z = forward.y == float(Actor::FORWARD_LEFT_LOOK_ANGLE) ? -z : z;
    node->localScale(scale);
}

// Snaps a free angle to one of four facings when there is a head set to turn; without one the body
// takes the angle itself, cut to whole degrees.
void ActorPreview::SetForward(float angle) {
    if (!headController) {
        SetForwardImmediate(std::int32_t(std::trunc(angle)));
        return;
    }
    Actor::MoveType type = Actor::MoveType::Right;
    // Expects degrees from 0 to 360. For example 10 and 350 give Down, 180 gives Up, 90 gives Left
    // and 270 falls through to Right; a negative angle lands in Down.
    if (angle <= 20 || angle >= 340)
        type = Actor::MoveType::Down;
    else if (angle >= 160 && angle <= 200)
        type = Actor::MoveType::Up;
    else if (angle > 20 && angle < 160)
        type = Actor::MoveType::Left;
    SetForwardByMoveType(type);
}

void ActorPreview::SetForwardByMoveType(Actor::MoveType moveType) {
    // A move type outside the four cases keeps this zero as its angle.
    std::int32_t angle = 0;
    switch (moveType) {
        case Actor::MoveType::Up:
            angle = Actor::FORWARD_UP_LOOK_ANGLE;
            break;
        case Actor::MoveType::Down:
            angle = Actor::FORWARD_DOWN_LOOK_ANGLE;
            break;
        case Actor::MoveType::Left:
            angle = Actor::FORWARD_LEFT_LOOK_ANGLE;
            break;
        case Actor::MoveType::Right:
            angle = Actor::FORWARD_RIGHT_LOOK_ANGLE;
            break;
        default:
            break;
    }
    SetForwardImmediate(angle);
    // The body turns first; the head then switches to the pieces and angle of the same facing, and
    // its offset is refreshed last.
    if (!headController) return;
    headController->SetHeadActiveByType(moveType);
    headController->SetHeadAngle(moveType);
    RefreshHeadOffset();
}

// Exact comparison works because SetForwardImmediate stores whole degrees converted from the same
// constants. An angle set directly that matches none of the four gives None.
Actor::MoveType ActorPreview::GetActorMoveTypeByForward() const {
    if (forward.y == float(Actor::FORWARD_UP_LOOK_ANGLE)) return Actor::MoveType::Up;
    if (forward.y == float(Actor::FORWARD_DOWN_LOOK_ANGLE)) return Actor::MoveType::Down;
    if (forward.y == float(Actor::FORWARD_LEFT_LOOK_ANGLE)) return Actor::MoveType::Left;
    if (forward.y == float(Actor::FORWARD_RIGHT_LOOK_ANGLE)) return Actor::MoveType::Right;
    return Actor::MoveType::None;
}

bool ActorPreview::IsCurAngleLeft() const {
    return forward.y == float(Actor::FORWARD_LEFT_LOOK_ANGLE) ||
           forward.y == float(Actor::FORWARD_RIGHT_LOOK_ANGLE);
}

// ---- Animation ----

float ActorPreview::PlayAnim(const std::string &anim, bool isForced) {
    if (!object()->activeInHierarchy()) return 0;
    // A repeat of the running clip returns 0, not its length, unless it is forced.
    if ((anim == mCurrentAnimID && !isForced) || !mOverrideController) return 0;
    auto clip = mOverrideController->GetClip(anim);
    const float length = clip ? clip->length() : 0;
    // Leaving here keeps mCurrentAnimID unchanged, so the same clip can still be started once the
    // model is visible.
    if (!Active(mAnimator)) return 0;
    if (!mAnimator->enabled()) mAnimator->enabled(true);
    // A forced repeat skips this block: it switches the animator back on and returns the length,
    // but sends nothing to the parts and starts no cue.
    if (anim != mCurrentAnimID) {
        mAnimator->SetInteger("AnimID", AnimID::GetAnimID(anim));
        // Weapons are faded to a state named like the clip, whereas the body, back piece, mount
        // and pet are steered through the "AnimID" parameter.
        for (auto *weapon : {&mWeaponAnimtor_L, &mWeaponAnimtor_R})
            if (Active(*weapon)) (*weapon)->CrossFade(anim, kWeaponFade, 0);
        PlayActorCue(anim);
        // The back piece has one standing clip for front and side, so "stdF" and "stdR" both
        // become "std". The mount does the same below, with "stdF_fly" and "stdR_fly" becoming
        // "std_fly".
        if (Active(mBackAnimtor))
            mBackAnimtor->SetInteger("AnimID",
                                     AnimID::GetAnimID(anim == "stdF" || anim == "stdR" ? "std" : anim));
        if (Active(mMountAnimtor))
            mMountAnimtor->SetInteger(
                "AnimID", AnimID::GetAnimID(anim == "stdF_fly" || anim == "stdR_fly" ? "std_fly" : anim));
        // The pet gets "astd" whatever the body plays.
        if (Active(mPetAnimtor)) mPetAnimtor->SetInteger("AnimID", AnimID::GetAnimID("astd"));
        if (headController) headController->OnPlayAnim(anim);
    }
    mCurrentAnimID = anim;
    return length;
}

// Prefers "standby" if the body has it. Otherwise mount and facing choose: a mounted preview
// facing left or right asks for "stdR_fly", an unmounted one facing up or down for "stdF". If that
// clip is missing too, "astd" is played.
void ActorPreview::PlayIdleAnim() {
    if (HasAnim("standby")) {
        PlayAnim("standby", false);
        return;
    }
    const bool side = IsCurAngleLeft();
    const std::string candidate = isShowMount ? (side ? "stdR_fly" : "stdF_fly") : (side ? "stdR" : "stdF");
    PlayAnim(HasAnim(candidate) ? candidate : "astd", false);
}

bool ActorPreview::HasAnim(const std::string &anim) const {
    return animClips && animClips->GetAnimClip(anim);
}

// The current name is kept, so resuming the same clip through PlayAnim needs isForced; a different
// clip switches the animator on by itself.
void ActorPreview::StopAnim() {
    if (mAnimator) mAnimator->enabled(false);
}

void ActorPreview::PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start,
                                 Engine::AnimDone done, Engine::AnimDone breakDone) {
    BaseActor::PlayAnimDelay(name, delay, std::move(start), std::move(done), std::move(breakDone));
}

// ---- Placement and visibility ----

void ActorPreview::SetModelScale(float size) {
    mScale = size;
    if (mObject) mObject->transform()->localScale({size, size, size});
}

void ActorPreview::SetModelScale(eng::Handle<eng::Object> obj, float size) {
    if (obj) obj->transform()->localScale({size, size, size});
}

// The position is relative to the preview's object and is not remembered: CreateActorModel puts a
// new body back at zero, so it has to be set again after a body change.
void ActorPreview::SetActorPos(eng::Vec3 position) {
    if (mObject) mObject->transform()->localPosition(position);
}

void ActorPreview::SetModelRootVisible(bool visible) {
    if (mObject) mObject->SetActive(visible);
    // The reference node of the back is switched in a step of its own, alongside the root.
    if (mBackDummyRef) mBackDummyRef->object()->SetActive(visible);
}

// Acts on the weapons present now and stores no flag, so weapons bound afterwards do not take over
// the hidden state.
void ActorPreview::SetWeaponVisible(bool visible) {
    if (mWeaponObject_L) mWeaponObject_L->SetActive(visible);
    if (mWeaponObject_R) mWeaponObject_R->SetActive(visible);
}

eng::Handle<eng::Object> ActorPreview::GetModelRoot() { return mObject; }

// ---- Shading ----

void ActorPreview::SetActorShadowPosY(float y) {
    if (sm) sm->SetCurShadowPosY(y);
}

void ActorPreview::SetActorShadowConfig(float posY, float falloff, eng::Color color) {
    if (sm) sm->SetActorShadowConfig(posY, falloff, color);
}

void ActorPreview::SetActorOpacity(float opacity) {
    if (sm) sm->SetActorOpacity(opacity);
}

void ActorPreview::SetActorFadeTo(float duration, float opacity) {
    if (sm) sm->FadeTo(duration, opacity, false);
}

// Hands out the address of the manager's own list, not a copy, so changes reach the manager. The
// result is null when there is no manager and must not be kept beyond its life.
std::vector<eng::Handle<eng::Renderer>> *ActorPreview::GetActorRendererList() {
    return sm ? &sm->GetRendererList() : nullptr;
}

void ActorPreview::UpdateRendererInmmdiate() {
    if (sm) sm->UpdateRendererImmdiate();
}

void ActorPreview::RemoveRender(const std::string &renderName) {
    if (sm) sm->RemoveRender(renderName);
}

// ---- Head pieces ----

void ActorPreview::CreateHeadModelObj(eng::Handle<RecycleObjectComponent> &newObject,
                                      const std::string &modelName, const std::string &dummyNode) {
    // Emptied first, so every early return below reports failure as an empty handle.
    newObject = {};
    if (modelName.empty()) return;
    auto row = DataProperty::DataListManager::Inst().GetData("Model", modelName);
    if (!row) {
        BrenicLog::LogUtil::Debug("ActorCreate", "CreateHeadModelObj", "Model为空:" + modelName);
        return;
    }
    auto pools = Common::GameObjectPool::GameObjectPoolManager::Inst();
    auto pool = pools ? pools->GetPool(Common::GameObjectPool::PoolType::HEAD_OBJ_POOL) : nullptr;
    const std::string path =
        ActorPieces::TemplatePath(row->GetString("model_path"), row->GetString("base_model"));
    // A missing pool manager or pool ends the same way as a pool that delivers nothing: the handle
    // stays empty and the piece is left out.
    newObject = pool ? pool->GetObject(path) : eng::Handle<RecycleObjectComponent>();
    if (!newObject) return;
    eng::Handle<eng::Object> piece = newObject->object();
    eng::Handle<eng::Transform> dummy = GetDummyByName(dummyNode);
    // If the node is missing, the piece hangs on the preview's own object instead of staying loose
    // in the scene.
    AttachToDummy(piece, dummy ? dummy : transform());
    // A pooled piece can still carry the name, scale and active state of its last use, so all
    // three are set again.
    piece->name = modelName;
    piece->transform()->localScale({1, 1, 1});
    piece->SetActive(true);
    if (!sm) return;
    sm->UpdateOutline(piece, row->GetFloat("outlineSize"), row->GetString("outlineColor"));
    sm->BindRenderer(piece, "", false);
}

void ActorPreview::CreateHeadAnimator(eng::Handle<RecycleObjectComponent> newObject,
                                      eng::Handle<eng::Animator> &animator, const std::string &modelName) {
    animator = {};
    auto row = DataProperty::DataListManager::Inst().GetData("Model", modelName);
    if (!row) {
        BrenicLog::LogUtil::Debug("ActorCreate", "CreateHeadAnimator", "Model为空:" + modelName);
        return;
    }
    // Only models of the "Hair" folder are animated; for other head pieces the animator stays
    // empty, which is a normal result and is not logged.
    if (row->GetString("model_path") != "Hair" || !newObject) return;
    animator = newObject->object()->GetComponent<eng::Animator>();
    if (!animator) return;
    animator->applyRootMotion = false;
    const std::string base = row->GetString("base_model");
    auto clips =
        LoadClipList(ActorPieces::TemplatePath("Hair", base) + "_AnimationList", newObject->transform());
    // Without a clip list the animator is still handed back, with the controller it already had.
    if (!clips) return;
    animator->runtimeAnimatorController(ActorPieces::HairController(clips));
}

// ---- Hooks ----

void ActorPreview::OnEnable() { PlayIdleAnim(); }

// Advances the actor's engines by the frame time first, and handles the model's reference node
// after that.
void ActorPreview::Update() {
    ProcessEngine(eng::Time::deltaTime());
    ProcessModelRefNode();
}

void ActorPreview::OnDisable() {
    StopActorCue();
    // Clearing the name lets OnEnable start the idle again; otherwise PlayAnim would take it for a
    // repeat and leave the reopened preview without its clip.
    ResetCurAnim();
}
