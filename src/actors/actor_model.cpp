// The character's model build: the record binding, the body row and model kind, the body
// model with its animator and clip list, the shading, the collider, the head, the loop
// effects, the mirror, the titles and the placement in the scene.

#include <cmath>

#include "actors/actor.h"
#include "actors/actor_shadow_ctrl.h"
#include "actors/engines/data_wrapper.h"
#include "actors/hud/title_manager.h"
#include "actors/kinds/actor_head.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/pc_actor.h"
#include "actors/piece_loading.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "actors/shading/actor_shader_manager.h"
#include "actors/timeline/base_effect.h"
#include "core/log/log_util.h"
#include "core/pools/game_object_pool.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "resources/loader/res_manager.h"
#include "world/map/map_manager.h"

namespace {

using FsmStateType = BattleClientLib::FsmStateType;

// The layer is looked up by this name; if the lookup gives a negative index, SetPlayerActorLayer
// leaves the objects on their layers.
constexpr const char *kPlayerActorLayer = "PlayerActor";
constexpr const char *kTitleTemplate = "UI/Widget/PlayerHud/TitleManager";
constexpr const char *kAnimatorFolder = "Character/BaseAnimator/";

// Here and in FloatColumn a null row reads as empty text or 0, so the title offsets and loop
// effects need no check of their own when the model row was not found.
std::string Column(const std::shared_ptr<DataProperty::Data> &row, const char *column) {
    return row ? row->GetString(column) : "";
}

float FloatColumn(const std::shared_ptr<DataProperty::Data> &row, const char *column) {
    return row ? row->GetFloat(column) : 0;
}

std::shared_ptr<DataProperty::Data> ModelRow(std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData("Model", id);
}

/// The numbers of a "x,y,z" cell, empty parts dropped; an unreadable number is logged and
/// counts as 0, so that the others keep their axes.
std::vector<float> Numbers(const std::string &text) {
    // "1,abc,2" gives {1, 0, 2}, and "1,2" gives two entries. The result can therefore have fewer
    // or more than three numbers, and UpdateCollider resizes it before indexing.
    std::vector<float> out;
    for (const std::string &part : CommonUtility::SplitText(text, ",", false)) {
        auto value = CommonUtility::ReadFloatText(part);
        if (!value)
            BrenicLog::LogUtil::ErrorFormat("Actor", "UpdateCollider", "not a number: {0} in {1}",
                                            {part, text});
        out.push_back(value.value_or(0));
    }
    return out;
}

}  // namespace

eng::Handle<AnimClipPath> LoadClipList(const std::string &path, eng::Handle<eng::Transform> parent) {
    auto tree = ResManager::ResLoad<eng::ObjectTree>(path);
    if (!tree) return {};
    // The list is kept as an inactive child, so that its clips live as long as the model.
    auto list = eng::Instantiate(*tree, parent->object());
    list->SetActive(false);
    auto clips = list->GetComponent<AnimClipPath>();
    // A list without the clip component is destroyed at once rather than left as a stray inactive
    // child. The caller gets an empty handle, the same as when the template does not load.
    if (!clips) eng::Object::DestroyImmediate(list);
    return clips;
}

void Actor::SetActorInfo(std::shared_ptr<ActorInfo> info) {
    mInfo = std::move(info);
    // The character counts as unbuilt from here until OnBuildActorFinish sets the flag again. A
    // null record stops right after this, with the old one already released.
    isCreatedActor = false;
    if (!mInfo) return;
    // This placement is not forced, so a record at the last placed position leaves the node alone;
    // InitMotion and OnBuildActorFinish force it later. The steps below go from data to engines:
    // the model row is found through the record, and the state machine and engines start last.
    BindPosition(true, false);
    InitHeroClientData();
    InitModelData();
    if (mInfo->isBattleMode) InitBattle();
    InitActorSystem();
}

void Actor::InitHeroClientData() {
    if (mInfo && (mInfo->IsHero() || mInfo->IsPC()))
        baseClientData = DataProperty::DataListManager::Inst().GetData("HeroCardClient", mInfo->baseId);
}

void Actor::InitActorSystem() {
    InitFSM();
    InitAnimEngine();
    InitEffEngine();
    InitDelayActionEngine();
}

void Actor::InitModelData() {
    if (!mInfo) return;
    modelData = ModelRow(mInfo->modelData.bodyModelId);
    InitModelType();
    InitSoundModelName();
}

void Actor::InitModelType() {
    if (!modelData) return;
    static const std::pair<const char *, ActorModelType> kinds[] = {
        {"Player", ActorModelType::PLAYER},   {"Hero", ActorModelType::HERO},
        {"Monster", ActorModelType::MONSTER}, {"NPC", ActorModelType::NPC},
        {"Goods", ActorModelType::GOODS},     {"Pet", ActorModelType::FISH}};
    // The text must match exactly, and a name outside the table leaves actorModelType unchanged.
    // The kind comes from the body and can differ from the record's type: a monster with
    // model_path "Hero" becomes HERO, which InitAnimator and IsUseEnemyOutline depend on.
    const std::string family = modelData->GetString("model_path");
    for (const auto &[name, kind] : kinds)
        if (family == name) actorModelType = kind;
}

std::vector<std::shared_ptr<DataProperty::Data>> Actor::GetPartModelData(const std::string &partIds) {
    std::vector<std::shared_ptr<DataProperty::Data>> rows;
    for (const std::string &item : CommonUtility::SplitText(partIds, "||", true)) {
        auto id = CommonUtility::ReadIntText(item);
        // An unreadable id adds a null entry instead of being skipped, so that the rows stay in
        // step with the split parts. Callers have to expect nulls.
        rows.push_back(id ? ModelRow(*id) : nullptr);
    }
    return rows;
}

void Actor::BuildActor() { InitTitleManager(); }

void Actor::InitTitleManager() {
    // Battle characters get no title here, and the second test keeps a repeated build from making
    // another one.
    if ((mInfo && mInfo->isBattleMode) || mTitleManager) return;
    const float x = FloatColumn(modelData, "title_offset_x");
    const float y = FloatColumn(modelData, "title_offset_y");
    auto holder = OBJ::CreateObject(kTitleTemplate, TitleManager::ActorTitleNode, true);
    if (!holder) return;
    mTitleManager = holder->GetComponent<TitleManager>();
    if (!mTitleManager) return;
    mTitleManager->Init(eng::Handle<Actor>(this), x, y);
    UpdateTitlePosition();
}

void Actor::UpdateTitleOffsetPos() {
    if (!mTitleManager) return;
    mTitleManager->Init(eng::Handle<Actor>(this), FloatColumn(modelData, "title_offset_x"),
                        FloatColumn(modelData, "title_offset_y"));
}

void Actor::CreateActorModel() {
    if (!modelData) return;
    const std::string name = modelData->GetString("base_model");
    const std::string family = modelData->GetString("model_path");
    ModelOffsetY = modelData->GetFloat("yOffset");
    auto tree = ResManager::ResLoad<eng::ObjectTree>(ActorPieces::TemplatePath(family, name));
    // The new template is loaded before the old body is torn down, so a failed load is logged and
    // the present model stays in the scene. By then ModelOffsetY already holds the new row's
    // value.
    if (!tree) {
        BrenicLog::LogUtil::ErrorFormat("Actor", "CreateActorModel", "prefab {0}",
                                        {ActorPieces::TemplatePath(family, name)});
        return;
    }
    if (mObject) {
        // A rebuild removes the old head, animator, body and back dummy immediately, before the
        // new body is created, so that the lookups further down deal with the new pieces. The head
        // goes before the body because it is reached through headCtrl.
        if (headCtrl && headCtrl->curActorHead && (mInfo->IsHero() || mInfo->IsPC()))
            eng::Object::DestroyImmediate(headCtrl->curActorHead->object());
        if (mAnimator) eng::Object::DestroyImmediate(eng::Handle<eng::Component>(mAnimator));
        eng::Object::DestroyImmediate(mObject);
        if (mBackDummyRef) eng::Object::DestroyImmediate(mBackDummyRef->object());
        mBackDummyRef = {};
        mBackDummy = {};
    }
    mObject = eng::Instantiate(*tree, object());
    auto node = mObject->transform();
    // A negative offset places the body at 0, while ModelOffsetY keeps the raw value: 0.5 lifts
    // the body by 0.5, and -0.3 leaves it at 0.
    node->localPosition({0, ModelOffsetY > 0 ? ModelOffsetY : 0, 0});
    // Battle has its own scale column. The scale is uniform and set before CheckActorMirror, which
    // changes just the sign of z and so keeps this size.
    const float scale = modelData->GetFloat(mInfo->isBattleMode ? "fightscale" : "scale");
    node->localScale({scale, scale, scale});
    node->localRotation(eng::Quat::identity());
    node->SetAsFirstSibling();
    CreateActorDummy();
    // Cleared first, so that a body without a child of the model's name ends with an empty handle
    // and not with the old body's renderer.
    bodyRenderer = {};
    if (auto child = node->Find(name))
        bodyRenderer = child->object()->GetComponent<eng::SkinnedMeshRenderer>();
    ReplaceModelEffectMat(eng::Handle<eng::Renderer>(bodyRenderer), family, name, name);
    UpdateCollider();
    InitShaderManager();
    if (sm)
        sm->UpdateOutline(mObject, modelData->GetFloat("outlineSize"), modelData->GetString("outlineColor"));
    // The head follows InitShaderManager because BindHead hands the head's shadow object to sm.
    // The actor and the animation paths are given to the controller before the pieces are bound.
    if (mInfo->modelData.HasHeadModel()) {
        headCtrl = mObject->GetComponent<ActorHeadController>();
        if (headCtrl) {
            headCtrl->SetActor(eng::Handle<Actor>(this));
            headCtrl->SetActorHeadAnim(GetHeadPathList());
            BindHead();
            if (mInfo->isBattleMode) headCtrl->SetAnimatorNotCulling();
        }
    }
    // Done after the head is bound, so that whatever hangs under the body by then moves to the
    // layer too.
    if (IsUsePlayActorLayer()) SetPlayerActorLayer(mObject);
    mDummy.clear();
    AddModelLoopEffect();
    CheckActorMirror();
}

void Actor::ReplaceModelEffectMat(eng::Handle<eng::Renderer> renderer, const std::string &path,
                                  const std::string &modelFolder, const std::string &name) {
    ActorPieces::ReplaceMaterial(renderer, ActorPieces::MaterialPath(path, modelFolder, name) + "_Eff");
}

void Actor::InitShaderManager() {
    // The manager is looked up once and kept, but Init runs again on a rebuild because mObject is
    // then a different object.
    if (!sm) sm = object()->GetComponent<ActorShaderManager>();
    if (!sm) return;
    sm->Init(mObject, transform(), eng::Handle<Actor>(this));
    sm->isNoShadow = modelData && modelData->GetBoolean("no_shadow");
}

std::optional<std::vector<std::string>> Actor::GetHeadPathList() {
    const std::int32_t clientId = baseClientData ? baseClientData->GetInt("ID") : 0;
    const ActorModelData &look = mInfo->modelData;
    if (look.headModelIds.empty()) {
        BrenicLog::LogUtil::Error("ActorCreate", "AddModelHead",
                                  " HeroCardClient ID " + std::to_string(clientId));
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const std::string &item : CommonUtility::SplitText(look.headModelIds, "||", false)) {
        auto id = CommonUtility::ReadIntText(item);
        auto row = id ? ModelRow(*id) : nullptr;
        // One bad id voids the whole list: for "101||x", where 101 has a row, the path for 101 is
        // built, "x" is logged and nullopt is returned. BindHead, in contrast, skips such an id
        // and shows the rest.
        if (!row) {
            BrenicLog::LogUtil::Error(
                "ActorCreate", "AddModelHead",
                "Error Model ID " + item + " HeroCardClient ID " + std::to_string(clientId));
            return std::nullopt;
        }
        const std::string model = row->GetString("base_model");
        // A base_model of "abc" gives "Character/Head/abc/abc_head".
        paths.push_back("Character/Head/" + model + "/" + model + "_head");
    }
    return paths;
}

void Actor::BindHead() {
    if (!headCtrl) return;
    // The reset comes before the test for ids, so a look without head ids ends with no pieces
    // instead of the previous ones.
    headCtrl->ResetHeadObjs();
    const ActorModelData &look = mInfo->modelData;
    if (look.headModelIds.empty()) return;
    ActorPieces::HeadPieces pieces;
    auto file = [&](const std::string &ids) {
        if (ids.empty()) return;
        for (const std::string &item : CommonUtility::SplitText(ids, "||", false)) {
            auto id = CommonUtility::ReadIntText(item);
            // A missing row is skipped: there is no piece to show for it.
            if (auto row = id ? ModelRow(*id) : nullptr) pieces.Add(row->GetString("base_model"));
        }
    };
    file(look.headModelIds);
    file(look.hairModelIds);
    file(look.maskModelIds);
    headCtrl->SetHeadObjs(pieces.back, pieces.side, pieces.front);
    // The pieces start out facing right at a fixed angle; SetForwardByMoveType goes through the
    // same sequence again with the actual direction.
    headCtrl->SetHeadActiveByType(MoveType::Right);
    headCtrl->SetHeadAngle(50.0f);
    headCtrl->ReseHeadOffset();
    headCtrl->RefreshHeadRenderParam();
    if (sm) sm->BindRenderer(headCtrl->CreateHeadShadowObj());
}

bool Actor::IsUsePlayActorLayer() const { return IsMyActor() || (mInfo && mInfo->IsNPC()); }

namespace {

/// The object and every descendant, inactive ones included, go to the layer, whatever
/// layer each was on.
void SetLayerOfTree(eng::Handle<eng::Transform> node, int layer) {
    node->object()->layer(layer);
    for (int i = 0; i < node->childCount(); ++i) SetLayerOfTree(node->GetChild(i), layer);
}

}  // namespace

void Actor::SetPlayerActorLayer(eng::Handle<eng::Object> obj) {
    if (!obj) return;
    const int layer = eng::Layers::NameToLayer(kPlayerActorLayer);
    // An object already on the layer is taken as done, with its descendants.
    if (layer < 0 || obj->layer() == layer) return;
    SetLayerOfTree(obj->transform(), layer);
}

void Actor::AddModelLoopEffect() {
    RemoveModelLoopEffect();
    for (int id : Engine::DataWrapper::ParseArrayInt(Column(modelData, "model_loop_effect"))) {
        auto effect = Engine::EffectFactory::GetEffect(id, eng::Handle<BaseActor>(this));
        if (!effect) continue;
        effect->Start({});
        // The effect's object is moved to the layer separately, since CreateActorModel has already
        // run its pass over the body. The object is tested because an effect may have none after
        // Start.
        if (IsUsePlayActorLayer() && effect->Prefab()) SetPlayerActorLayer(effect->Prefab()->object());
        modelLoopEffect.push_back(effect);
    }
}

void Actor::AddModelLoopEffect(eng::Handle<eng::Object> obj,
                               const std::shared_ptr<DataProperty::Data> &data) {
    // These effects join the same list as the body's, without the pruning that the other overload
    // does first.
    for (int id : Engine::DataWrapper::ParseArrayInt(Column(data, "model_loop_effect"))) {
        auto effect = Engine::EffectFactory::GetEffect(id, eng::Handle<BaseActor>(this));
        if (!effect) continue;
        effect->Start(obj);
        effect->SetEffScale({1, 1, 1});
        modelLoopEffect.push_back(effect);
    }
}

void Actor::RemoveModelLoopEffect() {
    // Only entries whose effect or object is gone are dropped; an effect with a live object stays
    // in the list. Going backwards means that erase shifts just entries already visited, and
    // testing before the decrement keeps the unsigned index from wrapping: size 2 visits 1, then
    // 0.
    for (std::size_t i = modelLoopEffect.size(); i-- > 0;)
        if (!modelLoopEffect[i] || !modelLoopEffect[i]->Prefab())
            modelLoopEffect.erase(modelLoopEffect.begin() + std::ptrdiff_t(i));
}

void Actor::CheckActorMirror() {
    if (!mObject || !mInfo || !mInfo->modelData.isUseMirror) return;
    auto node = mObject->transform();
    eng::Vec3 scale = node->localScale();
    // Both signs are built from the absolute value, so a repeated call for the same angle gives
    // the same result instead of flipping the model back.
    const float z = std::fabs(scale.z);
    if (!mInfo->isBattleMode && !mInfo->modelData.HasHeadModel()) {
        // Outside battle, a model without a head is both turned by 180 degrees and mirrored while
        // its angle lies above the down angle and up to the up angle, which is included. At other
        // angles both are undone.
        if (float(FORWARD_DOWN_LOOK_ANGLE) < lookAngle && lookAngle <= float(FORWARD_UP_LOOK_ANGLE)) {
            node->localRotation(eng::Quat::Euler(0, 180, 0));
            scale.z = -z;
        } else {
            node->localRotation(eng::Quat::identity());
            scale.z = z;
        }
    } else {
        // Models with a head, and those in battle, are mirrored at exactly the left angle and are
        // not turned. Comparing floats for equality works because SetForwardImmediate stores whole
        // degrees.
        scale.z = lookAngle == float(FORWARD_LEFT_LOOK_ANGLE) ? -z : z;
    }
    node->localScale(scale);
}

void Actor::BindPosition(bool isInfoUpdatePos, bool forceUpdate) {
    // With this flag the record is the source of the position; without it, the mPosition that Move
    // has worked out is used.
    if (isInfoUpdatePos && mInfo) mPosition = mInfo->cPos;
    // Only the map position is compared, so a caller that changed nothing but the height, such as
    // UpdatePositionY, has to force the update.
    if (mPosition == lastPosition && !forceUpdate) return;
    // The map's x and y become the world's x and z. The height carries over from the last call
    // unless the record asks for the map's view position.
    viewPosition.x = mPosition.x;
    viewPosition.z = mPosition.y;
    if (mInfo && mInfo->isCheckViewPosY)
        if (auto map = MapManager::Inst()) viewPosition = map->GetViewPosition(viewPosition);
    auto node = transform();
    // Read before the node moves, since the shadow is refreshed only when the height really
    // changes.
    const float oldY = NodePosition().y;
    node->position(viewPosition);
    lastPosition = mPosition;
    UpdateTitlePosition();
    if (viewPosition.y != oldY && sm) sm->UpdateActorShadow();
}

eng::Vec3 Actor::NodePosition() const {
    auto node = transform();
    eng::Handle<eng::Transform> parent = node->parent();
    // The local position is taken through the parent to get the world position; for a root node
    // the two are the same.
    return parent ? parent->TransformPoint(node->localPosition()) : node->localPosition();
}

void Actor::UpdatePositionY(float y) {
    viewPosition.y = y;
    BindPosition(true, true);
}

void Actor::SetForwardImmediate(std::int32_t angle) {
    // The angle must be stored before CheckActorMirror runs, because the mirror is chosen from
    // lookAngle and not from the node.
    lookAngle = float(angle);
    if (mInfo) mInfo->lookAngle = angle;
    forward.y = float(angle);
    transform()->eulerAngles(forward);
    CheckActorMirror();
}

void Actor::SetShadowDirection() {
    if (!sm) return;
    auto map = MapManager::Inst();
    if (!map) return;
    const eng::Vec4 dir = map->GetActorShadowDir();
    sm->UpdateActorShadow(eng::Vec3{dir.x, dir.y, dir.z});
    sm->SetActorShadowColor(map->GetActorShadowColor());
}

void Actor::RefreshActorShadow() {
    auto map = MapManager::Inst();
    if (!map || !sm) return;
    auto ctrl = map->GetActorShadowCtrl();
    if (!ctrl) return;
    // The current forward shadow is reset before the new direction goes in. Direction and colour
    // come from the map's shadow controller here, while SetShadowDirection asks the map itself.
    sm->ResetCurForwardShadow();
    sm->UpdateActorShadow(ctrl->lightDir);
    sm->SetActorShadowColor(ctrl->shadowColor);
}

void Actor::InitMotion() {
    InitAnimator();
    BindPosition(true, true);
}

void Actor::InitAnimator() {
    if (mInfo && mInfo->IsGoods()) return;
    if (!mObject) return;
    mAnimator = mObject->GetComponent<eng::Animator>();
    if (!mAnimator) return;
    mAnimator->applyRootMotion = true;
    if (mInfo && mInfo->isBattleMode) SetAnimatorNotCulling();

    // This value stays when there is no record, or when its type has no case below.
    std::string controller = "PcBaseAnimatorController";
    if (mInfo) {
        switch (mInfo->type) {
            case ActorType::PC:
                controller = IsMyActor() ? "PcBaseAnimatorController_Self" : "PcBaseAnimatorController";
                break;
            case ActorType::Hero:
                controller = "HeroBaseAnimatorController";
                break;
            case ActorType::Monster:
                // The body kind decides, not the record's type: a monster with a hero's body gets
                // the hero controller, one with a player's body the PC controller, and the rest
                // the boss one.
                controller = actorModelType == ActorModelType::HERO     ? "HeroBaseAnimatorController"
                             : actorModelType == ActorModelType::PLAYER ? "PcBaseAnimatorController"
                                                                        : "BossBaseAnimatorController";
                break;
            case ActorType::NPC: {
                auto npc = std::dynamic_pointer_cast<NPCInfo>(mInfo);
                // A plot id of 0 or more wins over the NPC type, so a camp NPC with plotId 0 uses
                // the plot controller. A record that is not an NPCInfo falls through to the plain
                // one.
                if (npc && npc->plotId >= 0)
                    controller = "NPCBaseAnimatorController_Plot";
                else if (npc && (npc->npcType == NPCType::CampNPC || npc->npcType == NPCType::TavernNPC))
                    controller = "NPCBaseAnimatorController_HeroDisplay";
                else
                    controller = "NPCBaseAnimatorController";
                break;
            }
            case ActorType::Fish:
                controller = "FishBaseAnimatorController";
                break;
            default:
                break;
        }
    }
    auto base = ResManager::ResLoad<eng::RuntimeAnimatorController>(kAnimatorFolder + controller);
    // The override controller wraps the loaded base so that clips can be replaced for this
    // character. It has to exist before CreateActorAnimList, which adds the clips to it.
    mOverrideController = std::make_shared<eng::AnimatorOverrideController>(base);
    mAnimator->runtimeAnimatorController(mOverrideController);
    CreateActorAnimList();
}

void Actor::CreateActorAnimList() {
    // The previous list's object goes first, so that animator setups repeated on the same
    // character do not pile up lists.
    if (animClips) eng::Object::DestroyImmediate(animClips->object());
    animClips = ActorPieces::LoadBodyClipList(modelData, mObject, transform(), {"_AnimationList"});
    if (mOverrideController) ActorPieces::AddClips(*mOverrideController, animClips);
}

void Actor::InitAudio() {
    if (!mAudio) mAudio = object()->GetComponent<eng::AudioSource>();
}

void Actor::OnBuildActorFinish() {
    isCreatedActor = true;
    // The own character built: the local player's state and movement reports take it now.
    if (IsMyActor()) PLAYER::CurrentActor();
    // "NONE" marks that no animation is waiting. The name is copied and the field reset before
    // PlayAnim, so that a value stored there during the call is not wiped afterwards.
    if (mSavedAnim != "NONE") {
        const std::string saved = mSavedAnim;
        mSavedAnim = "NONE";
        PlayAnim(saved, false);
    }
    BindPosition(true, true);
    CreateActorTitle();
    UpdateTitlePosition();
    SetShadowDirection();
    if (mInfo->isBattleMode || mInfo->IsHero()) {
        // Battle characters and heroes count as facing left or right: the left angle gives Left
        // and every other angle Right, while the recorded angle itself is still applied. A PC with
        // a known direction keeps it through a rebuild, and the others take the record's angle.
        moveType = mInfo->lookAngle == FORWARD_LEFT_LOOK_ANGLE ? MoveType::Left : MoveType::Right;
        SetForwardImmediate(mInfo->lookAngle);
    } else if (mInfo->IsPC() && moveType != MoveType::None) {
        SetForwardByMoveType(moveType);
    } else {
        SetForward(float(mInfo->lookAngle));
    }
    if (sm) sm->UpdateRendererImmdiate();
    SetActorActive(mInfo->isVisable);
}

void Actor::UpdateCollider() {
    auto node = transform()->Find("collider");
    if (!node || !modelData) return;
    auto collider = node->object()->GetComponent<eng::BoxCollider>();
    if (!collider) return;
    const float scale = modelData->GetFloat("scale");
    // Missing axes become 0 and extra numbers are cut. "1,2,1" at scale 1.5 gives a size of {1.5,
    // 3, 1.5}. An empty col_center puts the centre at half the column's height.
    std::vector<float> size = Numbers(modelData->GetString("col_size"));
    size.resize(3, 0);
    collider->size = {size[0] * scale, size[1] * scale, size[2] * scale};
    std::vector<float> center = Numbers(modelData->GetString("col_center"));
    if (!center.empty()) {
        center.resize(3, 0);
        collider->center = {center[0], center[1], center[2]};
    } else {
        collider->center = {0, size[1] / 2, 0};
    }
    actorCollider = collider;
}

eng::Vec3 Actor::GetActorCenterWorldPos() {
    const eng::Vec3 position = transform()->position();
    return actorCollider ? position + actorCollider->center : position;
}

eng::Vec3 Actor::GetActorColliderSize() { return actorCollider ? actorCollider->size : eng::Vec3{0, 0, 0}; }

void Actor::ActorBorn() {
    SetActorObjectActive(false);
    // The hidden character is parked at height 1000 until ActorBornStart shows it and sets the
    // height back to 0. Both calls force BindPosition, because the map position has not changed.
    viewPosition.y = 1000;
    BindPosition(true, true);
    RequestState(FsmStateType::BORN, true);
}

void Actor::ActorBornStart() {
    SetActorObjectActive(true);
    viewPosition.y = 0;
    BindPosition(true, true);
}

void Actor::ActorBornEnd() {
    if (!mInfo) return;
    // The birth is marked as over before StartFighting, so that code reached from there no longer
    // sees the character as being born.
    mInfo->isBorning = false;
    if (mInfo->isBattleMode) StartFighting();
}

bool Actor::IsUseEnemyOutline() const {
    if (!mInfo || !mInfo->isBattleMode) return false;
    auto own = PLAYER::CurrentActor();
    // Enmity is judged from the local player's side, so without an own character there is no
    // outline. The const_cast is needed just to form the handle.
    if (!own || !own->IsEnemy(eng::Handle<Actor>(const_cast<Actor *>(this)))) return false;
    if (!mInfo->IsHero() && !mInfo->IsMonster()) return false;
    // The body matters as well as the type: a monster with a hero's body is outlined, one with a
    // monster's body is not.
    return actorModelType == ActorModelType::PLAYER || actorModelType == ActorModelType::HERO;
}
