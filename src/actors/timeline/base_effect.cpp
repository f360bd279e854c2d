/*
 * Ties a table effect to a pooled scene object for as long as the effect may use it. Init finds
 * the row, CreateEffect borrows a hidden object for it, and Start or PlaySceneEffect places the
 * object, shows it and begins its countdown. Start takes the place from the caster, the target,
 * the running battle action or a fixed position, as the row's attach type says. The return
 * callback and the later calls share one flag: once the object is back, Prefab gives nothing and
 * the calls that go through it do nothing.
 */
#include "actors/timeline/base_effect.h"

#include <cmath>
#include <exception>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/records/actor_info.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/effect_dic.h"
#include "actors/timeline/effect_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "core/log/log_util.h"
#include "core/pools/game_object_pool.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/sound/sound_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"

namespace Engine {

using Common::GameObjectPool::GameObjectPoolManager;
using Common::GameObjectPool::RecycleObjectComponent;

namespace {

constexpr const char *kCameraDummy = "ActorCamera";
/// Effects living this long or longer are not aligned to a battle character's point.
constexpr float kAlignedLifeLimit = 10000;

void ClearTrails(eng::Handle<eng::Object> obj) {
    for (auto &trail : obj->GetComponentsInChildren<eng::TrailRenderer>(true)) trail->Clear();
}

/// The descendant of parent named name, or parent itself.
eng::Handle<eng::Transform> FindDescendant(eng::Handle<eng::Transform> parent, const std::string &name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        eng::Handle<eng::Transform> child = parent->GetChild(i);
        if (child->object()->name == name) return child;
        eng::Handle<eng::Transform> deeper = FindDescendant(child, name);
        // The search is depth first, and getting the child itself back means its subtree has no
        // match. At the top level that same rule makes parent the fallback.
        if (deeper != child) return deeper;
    }
    return parent;
}

// Zero counts as positive, so multiplying by the result can flip a scale but never flatten it.
float Sign(float value) { return value < 0 ? -1.0f : 1.0f; }

}  // namespace

void BaseEffect::Init(const std::string &name) { mInfo = EffectDic::GetEffect(name); }
void BaseEffect::Init(std::int32_t id) { mInfo = EffectDic::GetEffect(id); }

eng::Handle<RecycleObjectComponent> BaseEffect::Prefab() const {
    if (returned_ && *returned_) return {};
    return mPrefab;
}

void BaseEffect::CreateEffect() {
    try {
        // Thrown only to reach the handler below, so a missing row is logged and the effect stays
        // without an object.
        if (!mInfo) throw std::runtime_error("no BattleEffect row");
        auto manager = GameObjectPoolManager::Inst();
        auto pool = manager ? manager->EffectPool : nullptr;
        eng::Handle<RecycleObjectComponent> obj =
            pool ? pool->GetObject(mInfo->Path) : eng::Handle<RecycleObjectComponent>();
        if (!obj) {
            BrenicLog::LogUtil::Error("BaseEffect", "CreateEffect",
                                      eng::Value("创建特效失败---特效名：" + mInfo->Path));
            return;
        }
        mPrefab = obj;
        // The pool hands this object to the next user once it is back; from then on this
        // effect must not touch it, whoever gave it back.
        returned_ = std::make_shared<bool>(false);
        // Weak, so the callback stored in the pooled object does not keep the effect alive. The
        // flag is captured separately and can still be set after the effect is gone.
        std::weak_ptr<BaseEffect> self = weak_from_this();
        obj->SetRecycleCallback([flag = returned_, self] {
            *flag = true;
            // The flag is already set here, so Prefab gives nothing during RecycleCallback.
            if (auto effect = self.lock()) effect->RecycleCallback();
        });
        obj->SetActive(false);
        dynamicHit = {};
    } catch (const std::exception &failure) {
        BrenicLog::LogUtil::Error("BaseEffect", "CreateEffect", eng::Value(std::string(failure.what())));
    }
}

void BaseEffect::RefreshTarget() {
    auto battle = Battle::BattleManager::Inst();
    if (!battle || !battle->curUnitAction || !Caster) return;
    auto &action = battle->curUnitAction;
    // Only an action of this caster may replace the target; otherwise the one set earlier stays.
    if (action->actorId != Caster->GetId()) return;
    Target = action->GetTarget();
}

void BaseEffect::Start(eng::Handle<eng::Object> effParentObj) {
    eng::Handle<RecycleObjectComponent> prefab = Prefab();
    if (!prefab || !mInfo) return;
    if (!Target && Caster) Target = Caster->GetBaseTarget();

    // With a parent object the search falls back to the parent itself when it has no such dummy.
    // The caster's lookup can come back empty.
    eng::Handle<eng::Transform> startPoint = effParentObj
                                                 ? FindDescendant(effParentObj->transform(), mInfo->Dummy)
                                                 : Effect2GetTransform(Caster, mInfo->Dummy);
    // Without a start point the object is never shown. An inactive object's countdown
    // never runs, so it goes back at once instead of leaking when no timeline holds it.
    if (!startPoint) {
        prefab->Recycle();
        return;
    }
    eng::Handle<eng::Transform> self = prefab->transform();
    ClearTrails(prefab->object());
    self->localScale(defaultScale);

    bool mirror = false;
    eng::Handle<BaseActor> reference = Caster;
    auto alignTo = [&](eng::Handle<eng::Transform> point) {
        eng::Handle<Actor> actor = Caster.As<Actor>();
        bool battleActor = actor && actor->mInfo && actor->mInfo->isBattleMode;
        // Sets the scale again after the reparenting. The exception is a battle actor's effect
        // with a life between 0 and 10000: life 3 keeps the scale that reparenting left, while 0
        // or 10000 gets the default.
        if (!(battleActor && mInfo->Life > 0 && mInfo->Life < kAlignedLifeLimit))
            self->localScale(defaultScale);
        // Such an effect ignores the point's position and rotation: it sits at its parent's origin
        // and faces the way the caster faces.
        if (mInfo->ForwardCaster) {
            self->localPosition({0, 0, 0});
            self->localRotation(eng::Quat::identity());
            if (Caster) self->forward(Caster->transform()->forward());
        } else if (point) {
            self->position(point->position());
            self->rotation(point->rotation());
        }
    };
    auto underActors = [&] {
        if (auto characters = CharacterManager::Inst()) self->SetParent(characters->ActorsNode(), true);
        alignTo(startPoint);
        mirror = true;
    };

    switch (mInfo->Attach) {
        // The target's point replaces the caster's, then the Caster case attaches the object to
        // it.
        case EffectAtachType::Target:
            RefreshTarget();
            startPoint = Effect2GetTransform(Target, mInfo->Dummy);
            if (!startPoint) {
                // No target: no start point, so the object goes back at once as above.
                prefab->Recycle();
                return;
            }
            [[fallthrough]];
        case EffectAtachType::Caster:
            self->SetParent(startPoint, true);
            alignTo(startPoint);
            break;
        case EffectAtachType::TargetPos:
            RefreshTarget();
            underActors();
            reference = Target;
            break;
        case EffectAtachType::TargetCentrePos: {
            RefreshTarget();
            underActors();
            reference = Target;
            auto battle = Battle::BattleManager::Inst();
            // Overrides the position the alignment gave; without a running action of this caster
            // the effect stands at the caster.
            if (battle && battle->curUnitAction && Caster &&
                battle->curUnitAction->actorId == Caster->GetId())
                self->position(battle->curUnitAction->GetTargetCentrePos());
            else if (Caster)
                self->position(Caster->transform()->position());
            break;
        }
        case EffectAtachType::CasterPos:
            underActors();
            break;
        case EffectAtachType::ScenePos:
            underActors();
            // Only the position is replaced; the rotation from the alignment stays.
            self->localPosition(mInfo->EffectPos);
            break;
        default:
            break;
    }

    bool placed = mInfo->Attach >= EffectAtachType::Caster && mInfo->Attach <= EffectAtachType::ScenePos;
    if (placed) {
        eng::Vec3 scale = self->localScale();
        // An object under the actors' node does not inherit the model's mirroring, so the sign of
        // the model root's z scale is copied: z scale 1 with a root at -1 gives -1. An attached
        // object gets a positive z, as its parent already brings any flip.
        if (mirror) {
            eng::Handle<eng::Object> root =
                reference ? reference->GetModelRoot() : eng::Handle<eng::Object>();
            if (root) scale.z *= Sign(root->transform()->localScale().z);
        } else {
            scale.z = std::fabs(scale.z);
        }
        self->localScale(scale);
    }
    if (prefab->IsEnabled()) prefab->SetActive(true);
    // Turns the object on top of the aligned rotation, so it has to come after the placing.
    if (defaultRotation != eng::Vec3{0, 0, 0}) self->Rotate(defaultRotation);
    prefab->Recycle(mInfo->Life);
    if (auto sound = SoundManager::Inst()) sound->PlayEffectCue(mInfo->Name, Caster ? Caster->GetId() : 0);
}

void BaseEffect::PlaySceneEffect(eng::Handle<eng::Transform> parent) {
    eng::Handle<RecycleObjectComponent> prefab = Prefab();
    if (!prefab || !mInfo) return;
    eng::Handle<eng::Transform> self = prefab->transform();
    if (parent) self->SetParent(parent, true);
    // World position, set after the reparenting: under a parent at (5, 0, 0) the object still
    // stands at (0, 0, 0).
    self->position({0, 0, 0});
    self->rotation(eng::Quat::identity());
    self->localScale({1, 1, 1});
    ClearTrails(prefab->object());
    prefab->SetActive(true);
    prefab->Recycle(mInfo->Life);
    if (mInfo->PlayAudio)
        if (auto sound = SoundManager::Inst()) sound->PlayCue(mInfo->Name);
}

bool BaseEffect::Stop() {
    DestroyEffect();
    return true;
}

void BaseEffect::DestroyEffect() {
    if (eng::Handle<RecycleObjectComponent> prefab = Prefab()) prefab->Recycle();
    mPrefab = {};
}

void BaseEffect::DestroyEffect(float delay) {
    // mPrefab is kept, so the effect can still be changed until the delay has passed and the
    // object goes back.
    if (eng::Handle<RecycleObjectComponent> prefab = Prefab()) prefab->Recycle(delay);
}

bool BaseEffect::End(BreakType type) const {
    if (type == BreakType::All) return true;
    // On death, effects of the DEAD_EFFECT type carry on; others, and those without a row, end.
    return !mInfo || mInfo->EffectType != EffectType::DEAD_EFFECT;
}

void BaseEffect::SetEffectScale(float scale) {
    // Start writes defaultScale over this, so a scale meant to last from the beginning belongs in
    // SetEffDefaultScale.
    if (auto prefab = Prefab()) prefab->transform()->localScale(eng::Vec3{1, 1, 1} * scale);
}

void BaseEffect::SetEffScale(eng::Vec3 scale) {
    if (auto prefab = Prefab()) prefab->transform()->localScale(scale);
}

void BaseEffect::SetUseUnsacleTime(bool isUse) {
    if (auto prefab = Prefab()) prefab->SetUnscaleTime(isUse);
}

bool BaseEffect::UsesUnscaledTime() const {
    auto prefab = Prefab();
    return prefab && prefab->GetUseUnscaled();
}

void BaseEffect::RecycleCallback() {
    // Given back to the target together with the effect's object, then cleared so that it is not
    // given back twice.
    if (dynamicHit && Target) Target->RecycleDynamicHit(dynamicHit);
    dynamicHit = {};
}

float BaseEffect::Delay() const { return mInfo ? mInfo->Delay : 0; }

eng::Handle<eng::Transform> BaseEffect::Effect2GetTransform(eng::Handle<BaseActor> actor,
                                                            const std::string &dummyName) {
    if (!actor) return {};
    // No dummy name means the model root, and the camera name means the battle camera whoever the
    // actor is. Other names are looked up on the actor.
    if (dummyName.empty()) {
        eng::Handle<eng::Object> root = actor->GetModelRoot();
        return root ? root->transform() : eng::Handle<eng::Transform>();
    }
    if (dummyName == kCameraDummy) {
        auto cameras = CameraController::Inst();
        if (!cameras || !cameras->battleCamera || !cameras->battleCamera->mainCamera) return {};
        return cameras->battleCamera->mainCamera->transform();
    }
    return actor->GetDummyByName(dummyName);
}

std::shared_ptr<BaseEffect> EffectFactory::GetEffect(const std::string &name, eng::Handle<BaseActor> act) {
    auto effect = GetEffect();
    effect->Init(name);
    effect->SetCaster(act);
    // Needs the row from Init, whose path names the object to borrow. The effect is returned even
    // if this fails, and its object stays hidden until Start.
    effect->CreateEffect();
    return effect;
}

std::shared_ptr<BaseEffect> EffectFactory::GetEffect(std::int32_t id, eng::Handle<BaseActor> act) {
    auto effect = GetEffect();
    effect->Init(id);
    effect->SetCaster(act);
    effect->CreateEffect();
    return effect;
}

}  // namespace Engine
