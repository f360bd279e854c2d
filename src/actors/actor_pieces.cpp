// The pieces a body carries (weapons, back piece, mount, pet): their creation, the node
// each hangs on, their offsets and facing, their removal, and the change of a built
// character's look that rebuilds only the parts that differ.

#include <chrono>
#include <random>

#include "actors/actor.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/piece_loading.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "actors/shading/actor_shader_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/template.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/shading/pet_shader_manager.h"
#include "resources/loader/res_manager.h"

namespace {

// The two hand nodes. ChangeActorModel hangs the weapons back on them after a body rebuild, and
// BindWeapon compares a row's "dummy" with the right one to pick the hand.
constexpr const char *kWeaponLeft = "Dummy_Weapon_L";
constexpr const char *kWeaponRight = "Dummy_Weapon_R";
constexpr const char *kBackDummy = "Dummy_Back";
// Stands in for Dummy_Back when a mount's row asks for that node, see CreateMountObj.
constexpr const char *kBackDummyRef = "Dummy_Back_Ref";

// The result may be null for an unknown id, so callers test it before reading a column.
std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// The integers of a "||" list; items that are not numbers are skipped.
std::vector<std::int32_t> Ids(const std::string &list) {
    // Order and duplicates are kept: "101||x||205" gives {101, 205}, and "7||7" gives two entries
    // and so two creation passes.
    std::vector<std::int32_t> ids;
    for (const std::string &item : CommonUtility::SplitText(list, "||", false))
        if (auto id = CommonUtility::ReadIntText(item)) ids.push_back(*id);
    return ids;
}

// Takes the handle by reference and clears it, so a slot emptied here reads as "no piece" to later
// calls; an already empty handle is accepted.
void DestroyNow(eng::Handle<eng::Object> &obj) {
    if (obj) eng::Object::DestroyImmediate(obj);
    obj = {};
}

void DestroyAll(std::vector<eng::Handle<eng::Object>> &objects) {
    for (auto &obj : objects) DestroyNow(obj);
    objects.clear();
}

/// Hangs obj on the node of that name found depth first under root; nothing for an empty name.
void Rehang(eng::Handle<eng::Object> obj, eng::Handle<eng::Transform> root, const std::string &name) {
    if (!obj || name.empty()) return;
    Actor::AttachToDummy(obj, TransformUtil::FindTransform(root, name));
}

}  // namespace

// Puts obj exactly on the node: position and rotation are zeroed, scale is left to the caller. If
// either handle is empty nothing changes, so a piece whose node was not found keeps its present
// parent.
void Actor::AttachToDummy(eng::Handle<eng::Object> obj, eng::Handle<eng::Transform> dummy) {
    if (!obj || !dummy) return;
    auto node = obj->transform();
    node->SetParent(dummy, false);
    // Any offset set earlier is lost here, so offsets have to be applied after attaching, never
    // before.
    node->localPosition({0, 0, 0});
    node->localRotation(eng::Quat::identity());
}

// Shared last stage for weapons, back pieces, mounts and pets. obj and row must both be valid, as
// neither is tested. animator is an output: it is overwritten even when the piece has no Animator,
// and is then empty.
void Actor::SetUpPiece(eng::Handle<eng::Object> obj, const std::shared_ptr<DataProperty::Data> &row,
                       const std::string &baseController, eng::Handle<eng::Animator> &animator) {
    obj->transform()->localScale({1, 1, 1});
    AddModelLoopEffect(obj, row);
    if (sm) {
        sm->BindRenderer(obj);
        sm->UpdateOutline(obj, row->GetFloat("outlineSize"), row->GetString("outlineColor"));
    }
    animator = obj->GetComponent<eng::Animator>();
    if (!animator) return;
    // With root motion on, the clips could move the piece away from the node it was just hung on.
    animator->applyRootMotion = false;
    // In battle the piece keeps animating even while its renderers are out of view.
    if (mInfo && mInfo->isBattleMode) animator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
    std::string folder = row->GetString("model_path");
    std::string name = row->GetString("base_model");
    ActorPieces::ClipListNames(obj, folder, name);
    auto clips = LoadClipList(ActorPieces::TemplatePath(folder, name) + "_AnimationList", obj->transform());
    // Without a clip list the piece keeps its template's own controller.
    if (!clips) return;
    // The caller's base controller supplies the states and the loaded list supplies the clips, so
    // pieces of one kind can share a controller and still move differently.
    animator->runtimeAnimatorController(ActorPieces::OverrideController(baseController, clips));
}

// Each enabled renderer is looked up by the name of its own node, so a piece made of several
// meshes can get a different material for each. Weapons do not come through here; they replace one
// renderer under the model's name.
void Actor::ReplacePieceMaterials(eng::Handle<eng::Object> obj,
                                  const std::shared_ptr<DataProperty::Data> &row) {
    const std::string family = row->GetString("model_path");
    const std::string model = row->GetString("base_model");
    for (auto &renderer : obj->GetComponentsInChildren<eng::Renderer>(false))
        if (renderer->enabled()) ReplaceModelEffectMat(renderer, family, model, renderer->object()->name);
}

// ---- Weapons ----

void Actor::BindWeapon() {
    // An empty id list returns before the removal, so the present weapons stay in hand. BindBack,
    // BindMount and BindPet remove first and so end up empty in the same case.
    if (!mInfo || mInfo->modelData.weaponModelIds.empty()) return;
    // Both hands are cleared up front because the new list may fill only one, and the overload for
    // a single slot destroys just the weapon in that slot.
    RemoveWeapon();
    for (std::int32_t id : Ids(mInfo->modelData.weaponModelIds)) BindWeapon(id);
}

// Picks the slot from the row: Dummy_Weapon_R goes right, any other node name goes left. Each hand
// holds one weapon, so if two ids of a list both name the right hand, the second replaces the
// first.
void Actor::BindWeapon(std::int32_t weaponId) {
    auto row = Row("Model", weaponId);
    if (!row) return;
    if (row->GetString("dummy") == kWeaponRight)
        BindWeapon(weaponId, mWeaponObject_R, mWeaponAnimtor_R);
    else
        BindWeapon(weaponId, mWeaponObject_L, mWeaponAnimtor_L);
}

void Actor::BindWeapon(std::int32_t weaponId, eng::Handle<eng::Object> &weaponObj,
                       eng::Handle<eng::Animator> &weaponAnimtor) {
    auto row = Row("Model", weaponId);
    if (!row) return;
    // The old weapon goes before the new one is created, so a failed creation leaves the hand
    // empty rather than showing the former weapon.
    DestroyWeapon(weaponObj, weaponAnimtor);
    weaponObj = ActorPieces::CreatePiece(row);
    if (!weaponObj) return;
    if (mObject)
        AttachToDummy(weaponObj, TransformUtil::FindTransform(mObject->transform(), row->GetString("dummy")));
    const std::string model = row->GetString("base_model");
    ReplaceModelEffectMat(ActorPieces::WeaponRenderer(weaponObj, model), row->GetString("model_path"), model,
                          model);
    SetUpPiece(weaponObj, row, "HeroBaseAnimatorController", weaponAnimtor);
    if (IsUsePlayActorLayer()) SetPlayerActorLayer(weaponObj);
}

// The animator handle is dropped together with the object, since SetUpPiece took it from a
// component of that object.
void Actor::DestroyWeapon(eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator) {
    if (!obj) return;
    DestroyNow(obj);
    animator = {};
}

void Actor::RemoveWeapon() {
    DestroyWeapon(mWeaponObject_L, mWeaponAnimtor_L);
    DestroyWeapon(mWeaponObject_R, mWeaponAnimtor_R);
}

eng::Handle<eng::Renderer> Actor::GetWeaponRendererR() {
    return mWeaponObject_R ? mWeaponObject_R->GetComponent<eng::Renderer>() : eng::Handle<eng::Renderer>();
}

eng::Handle<eng::Renderer> Actor::GetWeaponRendererL() {
    return mWeaponObject_L ? mWeaponObject_L->GetComponent<eng::Renderer>() : eng::Handle<eng::Renderer>();
}

// ---- Back piece ----

void Actor::BindBack() {
    // Removing first means an empty list takes the back piece off.
    RemoveBack();
    if (!mInfo || mInfo->modelData.backModelIds.empty()) return;
    for (std::int32_t id : Ids(mInfo->modelData.backModelIds)) {
        eng::Handle<eng::Object> obj;
        eng::Handle<eng::Animator> animator;
        CreateBackObj(Row("Model", id), obj, animator);
        if (!obj) continue;
        mBackObjects.push_back(obj);
        // After the loop mBackObject and mBackAnimtor refer to the last piece created. Offset and
        // facing act on that one, while SetBackRoot and RemoveBack go through the whole list.
        mBackObject = obj;
        mBackAnimtor = animator;
        if (IsUsePlayActorLayer()) SetPlayerActorLayer(obj);
    }
}

void Actor::CreateBackObj(const std::shared_ptr<DataProperty::Data> &backData, eng::Handle<eng::Object> &obj,
                          eng::Handle<eng::Animator> &animator) {
    if (!backData) return;
    std::string path;
    // path is filled in by CreatePiece and is used only for the error message below.
    obj = ActorPieces::CreatePiece(backData, &path);
    if (!obj) {
        BrenicLog::LogUtil::Error("Actor", "CreateBackObj", "backObj is nil. " + path);
        animator = {};
        return;
    }
    if (mObject)
        AttachToDummy(obj, TransformUtil::FindTransform(mObject->transform(), backData->GetString("dummy")));
    obj->name = backData->GetString("base_model");
    SetUpPiece(obj, backData, "BackBaseAnimatorController", animator);
    ReplacePieceMaterials(obj, backData);
}

// Places the back piece at one randomly chosen entry of "OffsetPos". The row is found by backId in
// the BackModel table, not by the Model ids the pieces were built from. Must run after the piece
// is attached, as attaching zeroes its position.
void Actor::RefreshBackOffset() {
    if (!mInfo || mInfo->modelData.backModelIds.empty() || !mBackObject) return;
    auto row = Row("BackModel", mInfo->modelData.backId);
    if (!row) return;
    auto entries = CommonUtility::SplitText(row->GetString("OffsetPos"), "||", false);
    if (entries.empty()) return;
    // A fresh generator seeded from the clock, so each refresh may choose another entry.
    std::mt19937 random(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The distribution includes both ends, hence size - 1; the empty test above keeps that
    // subtraction from wrapping around.
    std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
    const eng::Vec3 chosen = ActorPieces::ReadVector3(entries[pick(random)]);
    eng::Vec3 offset = chosen;
    // The mount's extra offset counts only while a mount is shown. With a chosen entry of (0, 1,
    // 0) and an "AddOffsetPos" of (0, 0.5, 0), mBackPos becomes (0, 1.5, 0) and mBackInitPos stays
    // (0, 1, 0).
    if (isShowMount) offset = offset + ActorPieces::ReadVector3(row->GetString("AddOffsetPos"));
    mBackObject->transform()->localPosition(offset);
    mBackPos = offset;
    mBackInitPos = chosen;
}

// Flips the back piece's x offset to suit the new direction. moveType is only compared here, not
// updated, so the call has to come before the caller stores the new type, or it returns at once.
void Actor::SetBackForwardByMoveType(MoveType type) {
    if (!mBackObject || type == moveType) return;
    float f = 1;
    switch (type) {
        case MoveType::Up:
            // Up and Down depend on the last sideways direction. With mBackPos.x = 0.2, Right then
            // Up gives f = -1 and x = -0.2, while Left then Up gives f = 1 and x = 0.2.
            f = mBackIsMirror ? 1.0f : -1.0f;
            break;
        case MoveType::Down:
            f = mBackIsMirror ? -1.0f : 1.0f;
            break;
        case MoveType::Left:
            // Left and Right only record the mirroring for later Up and Down moves; f stays 1, so
            // x returns to mBackPos.x.
            mBackIsMirror = true;
            break;
        case MoveType::Right:
            mBackIsMirror = false;
            break;
        default:
            break;
    }
    auto node = mBackObject->transform();
    // x and z come from the stored offset, but y is read from the node, so a height changed since
    // the last refresh survives a turn.
    node->localPosition({f * mBackPos.x, node->localPosition().y, mBackPos.z});
}

void Actor::RemoveBack() {
    DestroyAll(mBackObjects);
    // mBackObject is a second handle to a piece in the list just destroyed; this leaves the slot
    // empty as well. RemoveMount and RemovePet follow the same pattern.
    DestroyNow(mBackObject);
    mBackAnimtor = {};
}

// ---- Mount ----

void Actor::BindMount() {
    // RemoveMount also sets isShowMount to false, and it turns true again only once a piece
    // exists. An empty list or failed creation therefore leaves the back piece without its mount
    // offset.
    RemoveMount();
    if (!mInfo || mInfo->modelData.mountModelIds.empty()) return;
    for (std::int32_t id : Ids(mInfo->modelData.mountModelIds)) {
        eng::Handle<eng::Object> obj;
        eng::Handle<eng::Animator> animator;
        CreateMountObj(Row("Model", id), obj, animator);
        if (!obj) continue;
        mMountObjects.push_back(obj);
        mMountObject = obj;
        mMountAnimtor = animator;
        if (IsUsePlayActorLayer()) SetPlayerActorLayer(obj);
        isShowMount = true;
    }
}

void Actor::CreateMountObj(const std::shared_ptr<DataProperty::Data> &mountData,
                           eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator) {
    if (!mountData) return;
    obj = ActorPieces::CreatePiece(mountData);
    if (!obj) return;
    obj->SetActive(false);
    const std::string dummy = mountData->GetString("dummy");
    // The node is kept in mMountDummy so that ChangeActorModel can look up its name when it hangs
    // the mounts again.
    mMountDummy = GetDummyByName(dummy == kBackDummy ? kBackDummyRef : dummy);
    AttachToDummy(obj, mMountDummy);
    obj->SetActive(true);
    obj->transform()->localScale({1, 1, 1});
    obj->name = mountData->GetString("base_model");
    ReplacePieceMaterials(obj, mountData);
    SetUpPiece(obj, mountData,
               actorModelType == ActorModelType::PLAYER ? "MountBaseAnimatorController"
                                                        : "HeroBaseAnimatorController",
               animator);
}

// Puts the mount at zero position and rotation on its node; no offset is read from a table.
void Actor::RefreshMountOffset() {
    if (!mInfo || mInfo->modelData.mountModelIds.empty() || !mMountObject || !mObject) return;
    auto ids = Ids(mInfo->modelData.mountModelIds);
    if (ids.empty()) return;
    auto row = Row("Model", ids.front());
    if (!row) return;
    AttachToDummy(mMountObject, TransformUtil::FindTransform(mObject->transform(), row->GetString("dummy")));
}

void Actor::RemoveMount() {
    DestroyAll(mMountObjects);
    DestroyNow(mMountObject);
    mMountAnimtor = {};
    mMountDummy = {};
    isShowMount = false;
}

// ---- Pet ----

void Actor::BindPet() {
    RemovePet();
    if (mInfo && !mInfo->modelData.petModelIds.empty())
        for (std::int32_t id : Ids(mInfo->modelData.petModelIds)) {
            eng::Handle<eng::Object> obj;
            eng::Handle<eng::Animator> animator;
            CreatePetObj(Row("Model", id), obj, animator);
            if (!obj) continue;
            mPetObjects.push_back(obj);
            mPetObject = obj;
            mPetAnimtor = animator;
        }
    // Called even when no pet was made; RefreshPetOffset tests for that itself.
    RefreshPetOffset();
}

void Actor::CreatePetObj(const std::shared_ptr<DataProperty::Data> &petData, eng::Handle<eng::Object> &obj,
                         eng::Handle<eng::Animator> &animator) {
    if (!petData) return;
    obj = ActorPieces::CreatePiece(petData);
    if (!obj) return;
    if (mObject)
        AttachToDummy(obj, TransformUtil::FindTransform(mObject->transform(), petData->GetString("dummy")));
    obj->transform()->localScale({1, 1, 1});
    obj->name = petData->GetString("base_model");
    // A pet carries its own shader manager as a component, so it is destroyed with the pet, and
    // MPetShaderManager fetches it from the object each time instead of storing it. SetUpPiece
    // also binds the pet to the character's manager when there is one.
    auto shading = obj->AddComponent<PetShaderManager>();
    shading->BindRenderer(obj);
    ReplacePieceMaterials(obj, petData);
    SetUpPiece(obj, petData, "PetBaseAnimatorController", animator);
}

// Replaces the zero position left by attaching with the offset for this pair of character and pet,
// and resets rotation and scale.
void Actor::RefreshPetOffset() {
    if (!mInfo || mInfo->modelData.petModelIds.empty() || !mPetObject) return;
    auto node = mPetObject->transform();
    node->localPosition(ActorPieces::PetOffset(mInfo->baseId, mInfo->modelData.petId));
    node->localRotation(eng::Quat::identity());
    node->localScale({1, 1, 1});
}

void Actor::SetPetIsShow(bool isShow) {
    if (mPetObject) mPetObject->SetActive(isShow);
}

void Actor::RemovePet() {
    DestroyAll(mPetObjects);
    DestroyNow(mPetObject);
    mPetAnimtor = {};
}

eng::Handle<PetShaderManager> Actor::MPetShaderManager() const {
    return mPetObject ? mPetObject->GetComponent<PetShaderManager>() : eng::Handle<PetShaderManager>();
}

// ---- Re-rooting ----

void Actor::SetWeaponRoot(const std::string &dummyNode_L, const std::string &dummyNode_R) {
    // The search starts at the character's own transform, not at the body, so both the character's
    // node and nodes inside the body can be named. Like the other Set...Root methods it zeroes the
    // local position, so offsets need a refresh afterwards.
    Rehang(mWeaponObject_L, transform(), dummyNode_L);
    Rehang(mWeaponObject_R, transform(), dummyNode_R);
}

void Actor::SetBackRoot(const std::string &dummyNode) {
    for (auto &obj : mBackObjects) Rehang(obj, transform(), dummyNode);
}

void Actor::SetPetRoot(const std::string &dummyNode) {
    for (auto &obj : mPetObjects) Rehang(obj, transform(), dummyNode);
}

void Actor::SetMountRoot(const std::string &dummyNode) {
    for (auto &obj : mMountObjects) Rehang(obj, transform(), dummyNode);
}

// Strips head parts and carried pieces but leaves the body object and mInfo as they are, so the
// Bind methods can build the pieces again from the same ids.
void Actor::RemoveAllModelComponent() {
    if (headCtrl) headCtrl->ResetHeadObjs();
    DestroyWeapon(mWeaponObject_L, mWeaponAnimtor_L);
    DestroyWeapon(mWeaponObject_R, mWeaponAnimtor_R);
    RemoveBack();
    RemoveMount();
    RemovePet();
}

// ---- Model change ----

void Actor::ChangeActorModel(const ActorModelData &data, bool isPlayAni) {
    if (data.bodyModelId <= 0 || !mInfo) return;
    // The comparison must come before mInfo->modelData is overwritten below; afterwards there
    // would be no difference to find.
    auto changed = mInfo->modelData.EqualsModelData(data);
    auto row = Row("Model", data.bodyModelId);
    // Without the body's row the character keeps its old row, look and pieces.
    if (!row) return;
    modelData = row;
    baseModelName = row->GetString("base_model");
    skillHitName.clear();
    // Stored before the loop because the Bind and Refresh methods read their ids from
    // mInfo->modelData, not from the argument.
    mInfo->modelData = data;
    const std::string own = object()->name;
    for (const auto &[kind, ids] : changed) {
        (void)ids;
        switch (kind) {
            case FashionModelType::Mask:
            case FashionModelType::Hair:
            case FashionModelType::Head:
                BindHead();
                SetForwardByMoveType(moveType);
                break;
            case FashionModelType::Weapon:
                BindWeapon();
                break;
            case FashionModelType::Body: {
                // The order in this case matters: park the pieces, rebuild the body and its
                // animator, hang the pieces on the new nodes, then restore the offsets.
                if (headCtrl) headCtrl->ResetHeadObjs();
                // The pieces wait on the character's own node while the body is rebuilt.
                SetWeaponRoot(own, own);
                SetBackRoot(own);
                SetPetRoot(own);
                SetMountRoot(own);
                CreateActorModel();
                InitAnimator();
                SetWeaponRoot(kWeaponLeft, kWeaponRight);
                if (mObject) {
                    // Back pieces and pets return to the node carrying the body object's name, not
                    // to the "dummy" node of their rows.
                    SetBackRoot(mObject->name);
                    SetPetRoot(mObject->name);
                }
                if (mMountDummy) SetMountRoot(mMountDummy->object()->name);
                BindHead();
                SetForwardByMoveType(moveType);
                // The offsets come last because hanging a piece on a node zeroes its position.
                // This also draws a new random back entry, so the back piece may shift after a
                // body change.
                RefreshBackOffset();
                RefreshPetOffset();
                RefreshMountOffset();
                ProcessModelRefNode();
                break;
            }
            case FashionModelType::Back:
                BindBack();
                RefreshBackOffset();
                break;
            case FashionModelType::Mount:
                BindMount();
                // Only the mount changed, but isShowMount may have changed with it, and that
                // decides whether the back piece gets its extra offset.
                RefreshBackOffset();
                break;
            case FashionModelType::Pet:
                // No offset call is needed here, as BindPet ends with one.
                BindPet();
                break;
            default:
                break;
        }
    }
    // Runs once after all the changed parts are in place, and also when nothing differed, so a
    // call with identical data still resets the current animation.
    ResetCurAnim();
    if (isPlayAni) PlayIdleAnim();
    if (sm) sm->UpdateRendererImmdiate();
    RefreshActorShadow();
}
