/*
 * Builds a character model below the effect and replays its clips and attached effects. LoadModel
 * does the one-time work: instantiate, collect renderers, swap materials, hide, then set up clips
 * and effects, which also starts them. OnEnable restarts the same playback on later uses; before
 * the model exists its steps find nothing to act on and return. Delays run as routines, which
 * OnEnable stops before starting new ones.
 */
#include "presentation/effects/effect_load_model.h"

#include "actors/actor.h"
#include "actors/kinds/anim_clip_path.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/content/template.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "resources/loader/res_manager.h"
#include "world/effects/battle_effect_data.h"

using BrenicLog::LogUtil;

namespace {
constexpr const char *kClass = "EffectLoadModel";
}

std::string EffectLoadModel::FolderName(ModelFolderEnum folder) {
    switch (folder) {
        case ModelFolderEnum::Pet:
            return "Pet";
        case ModelFolderEnum::Monster:
            return "Monster";
        case ModelFolderEnum::Player:
            return "Player";
        default:
            return "Hero";
    }
}

eng::Color EffectLoadModel::ParseColor(const std::string &color) {
    if (color.empty()) return {0, 0, 0, 1};
    auto parts = CommonUtility::SplitText(color, ",", true);
    if (parts.size() != 3 && parts.size() != 4) return eng::Color::white();
    // Alpha is preset to 1 for the three-part form, and a part that does not parse counts as 0:
    // "1,x,0.5" gives (1, 0, 0.5, 1). The size check above keeps the loop inside the four slots.
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < parts.size(); ++i) v[i] = CommonUtility::ReadFloatText(parts[i]).value_or(0);
    return {v[0], v[1], v[2], v[3]};
}

void EffectLoadModel::Awake() {
    // A missing name is only logged; the component goes on, and LoadModel then fails on the
    // template path.
    if (modelName.empty())
        LogUtil::Error(kClass, "Awake", "模型名不能为空");
    else if (idleAnimName.empty())
        LogUtil::Error(kClass, "Awake", "待机动画名不能为空");
}

void EffectLoadModel::OnEnable() {
    // Looked up once and then kept. The transform of an enclosing BattleEffectData wins over the
    // direct parent.
    if (!effectRootNode) {
        if (auto data = object()->GetComponentInParent<BattleEffectData>(true))
            effectRootNode = data->transform();
        else
            effectRootNode = transform()->parent();
    }
    // Delays left from the previous enable must end before StartAnim and StartEffect queue theirs,
    // or old and new would both fire.
    StopAllRoutines();
    RefreshModelMirror();
    StartAnim();
    StartEffect();
}

void EffectLoadModel::RefreshModelMirror() {
    if (!mObject) return;
    // A negative local z scale on the root is what marks the effect as facing the other way.
    bool mirrored = effectRootNode && effectRootNode->localScale().z < 0;
    // When mirrored, x is negated both here and on the model, so with a uniform scale the model is
    // not left inside out. What remains of the two flips is its turn: an angle.y of 30 acts as
    // -30.
    transform()->localScale(mirrored ? eng::Vec3{-modelScale.x, modelScale.y, modelScale.z} : modelScale);
    mObject->transform()->localScale(mirrored ? eng::Vec3{-1, 1, 1} : eng::Vec3{1, 1, 1});
}

void EffectLoadModel::LoadModel() {
    // After a failed load mObject is still empty, so a later call tries again.
    if (mObject) return;
    StopAllRoutines();
    const std::string folder = FolderName(folderEnum);
    const std::string path = "Character/" + folder + "/" + modelName + "/" + modelName;
    auto tree = ResManager::ResLoad<eng::ObjectTree>(path);
    if (!tree) {
        // Without its template the effect shows no model; the rest of it plays on.
        LogUtil::Error(kClass, "LoadModel", "model template missing: " + path);
        return;
    }
    mObject = eng::Instantiate(*tree);
    auto model = mObject->transform();
    model->SetParent(transform(), false);
    model->localPosition({0, 0, 0});
    model->localRotation(eng::Quat::Euler(angle.x, angle.y, angle.z));
    model->localScale(modelScale);
    auto skinned = mObject->GetComponentsInChildren<eng::SkinnedMeshRenderer>(true);
    // The first skinned renderer stands for the body; a model with none leaves the handle empty,
    // which SetRenderEnabled allows for.
    bodyRenderer = skinned.empty() ? eng::Handle<eng::SkinnedMeshRenderer>() : skinned.front();
    // This list must be filled before the material swap and the hiding below, which both walk it.
    // Attached effects are created later and so never enter it.
    renderers = mObject->GetComponentsInChildren<eng::Renderer>();
    ReplaceModelEffectMat(folder);
    SetRenderEnabled(false);
    InitAnimation(folder);
    InitEffect();
}

void EffectLoadModel::ReplaceModelEffectMat(const std::string &folder) {
    for (const auto &renderer : renderers) {
        auto shared = renderer ? renderer->sharedMaterial() : nullptr;
        if (!shared) continue;
        // For folder "Pet", model "Wolf" and material "body" this loads
        // "Character/Pet/Wolf/Materials/body_Rim_Eff". A renderer whose variant is missing keeps
        // its material.
        auto material = ResManager::ResLoad<eng::Material>("Character/" + folder + "/" + modelName +
                                                           "/Materials/" + shared->name() + "_Rim_Eff");
        if (material) renderer->material(material);
    }
}

void EffectLoadModel::InitAnimation(const std::string &folder) {
    if (auto animator = mObject->GetComponent<eng::Animator>())
        animator->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
    animation = mObject->AddComponent<eng::Animation>();
    auto clips = LoadClipList("Character/" + folder + "/" + modelName + "/" + modelName + "_AnimationList",
                              mObject->transform());
    if (!clips) {
        LogUtil::Error(kClass, "LoadModel", "找不到Animation List Prefab");
        return;
    }
    for (const auto &clip : clips->anims) {
        if (!clip) continue;
        // Only the two named clips are added. The skill name is tested first, so if both names are
        // equal the clip is added but not set as the default clip.
        if (clip->name() == skillAnimName) {
            animation->AddClip(clip, clip->name());
        } else if (clip->name() == idleAnimName) {
            animation->clip(clip);
            animation->AddClip(clip, clip->name());
        }
    }
    StartAnim();
}

void EffectLoadModel::StartAnim() {
    if (!animation) return;
    animation->Play(idleAnimName);
    // The idle clip is already playing at this point and fills the time until the skill delay is
    // over.
    if (!skillAnimName.empty()) StartRoutine(PlaySkillAnimDelay());
}

eng::Routine EffectLoadModel::PlaySkillAnimDelay() {
    // With a delay of 1.5 and a clip of 2 seconds, the model idles until 1.5, plays the skill
    // until 3.5 and then idles again.
    co_await eng::Seconds(playSkillAnimDelay);
    // The component may have gone during the wait, so the handle is tested again after each one.
    if (!animation) co_return;
    if (!animation->GetClip(skillAnimName)) {
        // A skill clip the list lacks has no state and no length: the model keeps idling.
        LogUtil::Warning(kClass, "PlaySkillAnimDelay",
                         "no skill clip \"" + skillAnimName + "\" for " + modelName + "; it keeps idling");
        co_return;
    }
    animation->Play(skillAnimName);
    co_await eng::Seconds(animation->GetClipLength(skillAnimName));
    if (animation) animation->Play(idleAnimName);
}

void EffectLoadModel::InitEffect() {
    if (effectDatas.empty()) return;
    effectObjList.clear();
    for (const auto &entry : effectDatas) CreateEffect(entry);
    StartEffect();
}

void EffectLoadModel::CreateEffect(const EffectModel &entry) {
    if (entry.effectName.empty()) return;
    auto row = DataProperty::DataListManager::Inst().GetData("BattleEffect", entry.effectName);
    // An entry without a table row or a loadable template is skipped without a log, and the other
    // entries still get their instances.
    if (!row) return;
    auto tree = ResManager::ResLoad<eng::ObjectTree>(row->GetString("Path"));
    if (!tree) return;
    auto effect = eng::Instantiate(*tree);
    // A node name not found in the model falls back to the model's root.
    auto dummy = TransformUtil::FindTransform(mObject->transform(), row->GetString("Dummy"));
    effect->transform()->SetParent(dummy ? dummy : mObject->transform(), true);
    // ShowEffectObj finds instances by this name, so it has to equal the entry's effectName.
    effect->name = entry.effectName;
    effect->SetActive(false);
    effectObjList.push_back(effect);
}

void EffectLoadModel::StartEffect() {
    if (effectObjList.empty()) return;
    // Everything is switched off first so that effects still active from an earlier run go through
    // their delay and start anew.
    for (const auto &effect : effectObjList)
        if (effect) effect->SetActive(false);
    for (const auto &entry : effectDatas) StartRoutine(ShowEffectObj(entry.effectName, entry.effectDelay));
}

// The name is taken by value because the coroutine runs on after its caller has returned; its
// frame needs a copy of its own.
eng::Routine EffectLoadModel::ShowEffectObj(std::string name, float delay) {
    co_await eng::Seconds(delay);
    for (const auto &effect : effectObjList)
        if (effect && effect->name == name) effect->SetActive(true);
}

void EffectLoadModel::SetRenderEnabled(bool isEnabled) {
    // The body's state stands for the whole model, so a call that matches it touches no other
    // renderer. Without a body renderer the loop runs on each call.
    if (bodyRenderer && bodyRenderer->enabled() == isEnabled) return;
    if (bodyRenderer) bodyRenderer->enabled(isEnabled);
    for (const auto &renderer : renderers)
        if (renderer) renderer->enabled(isEnabled);
}

void EffectLoadModel::OnEndDissolution(bool isReverse, DissolutionType) {
    if (!isReverse) SetRenderEnabled(false);
}
