/*
 * Dissolves and fades a character or an effect's own model by swapping its materials to dissolve
 * shaders and driving amounts through property blocks. OnEnable picks the target and Begin arms
 * two countdowns, state for the dissolve and fadeState for the opacity, which Step advances each
 * frame. InitEffect swaps the shaders before the first amount is written, and End puts the normal
 * ones back and reports to the owner or the loaded model. With an owner set, renderers come from
 * its list and opacity goes through it; otherwise the effect writes to its own renderers.
 */
#include "actors/shading/dissolution_effect.h"

#include <algorithm>
#include <string>

#include "actors/actor.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/shading/material_names.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "presentation/effects/effect_load_model.h"
#include "presentation/shaders/shader_helper.h"

namespace {

const std::string kEdgeColor = "_EdgeColor";
const std::string kDissolveTex = "_DissolveTex";
const std::string kDisslove = "_Disslove";
const std::string kEdgeWidth = "_EdgeWidth";
const std::string kHardness = "_Hardness";
const std::string kOpacity = "_Opacity";
const std::string kAlpha = "_Alpha";

// Every shader name below begins with this one, so a prefix test on kBody also matches the head
// and rim shaders; the order of the checks in SetMaterialShader depends on that.
const std::string kBody = "K7CharacterShader";
const std::string kBodyDissolve = "K7CharacterShader_Dissolve";
const std::string kHead = "K7CharacterShader_Head";
const std::string kHeadDissolve = "K7CharacterShader_Head_Dissolve";
const std::string kRimAlpha = "K7CharacterShader_Rim_Alpha";
const std::string kRimAlphaDissolve = "K7CharacterShader_Rim_Alpha_Dissolve";

bool Excluded(const std::shared_ptr<eng::Material> &material) {
    if (!material) return true;
    for (const char *prefix : {"Hero_Head", "Hero_Hair", "Hero_Mask", "HeadObjMat", "Player_Hair"})
        if (shading::StartsWithNoCase(material->name(), prefix)) return true;
    return false;
}

std::shared_ptr<eng::Shader> Find(const std::string &name) { return ShaderHelper::Find(name); }

}  // namespace

void DissolutionEffect::OnEnable() {
    // A pooled effect starts afresh: nothing of the previous character is kept.
    headRenderer.clear();
    dissolveEnded_ = false;
    owner = {};
    effLoadModel = {};
    skinnedRender = {};
    weaponRenderR = weaponRenderL = {};
    if (dissolutionType == DissolutionType::EFFECT_MODEL) {
        // The effect dissolves the model it loads itself.
        effLoadModel = object()->GetComponentInParent<EffectLoadModel>(true);
        if (effLoadModel) {
            effLoadModel->LoadModel();
            skinnedRender = effLoadModel->GetBodyRenderer();
        }
    } else if ((owner = object()->GetComponentInParent<BaseActor>(true))) {
        skinnedRender = owner->GetBodyRenderer();
        weaponRenderR = owner->GetWeaponRendererR();
        weaponRenderL = owner->GetWeaponRendererL();
        owner->StartDissolution(dissolutionType);
    }
    if (skinnedRender) Begin();
}

void DissolutionEffect::Begin() {
    if (delay <= 0) {
        state = DissolutionState::DISSOLUTION;
        curDelayTime = duration;
        InitEffect();
        // A step of no time matters when duration is 0 or less: it writes the final amount and
        // ends the dissolve at once.
        Step(0);
    } else {
        state = DissolutionState::DELAY;
        // curDelayTime serves both phases: it counts the delay down first and is reloaded with
        // duration when the dissolve starts.
        curDelayTime = delay;
    }
    if (useFade) {
        fadeState = DissolutionState::FADE_DELAY;
        curFadeTime = fadeDelay;
    } else {
        fadeState = DissolutionState::STOP;
        SetMatPropertyAlpha(1);
    }
}

void DissolutionEffect::CollectHeadRenderers() {
    headRenderer.clear();
    auto actor = owner.As<Actor>();
    if (!actor || !actor->headCtrl) return;
    auto head = actor->headCtrl->headDummy001 ? actor->headCtrl->headDummy001 : actor->headCtrl->headRoot;
    if (!head) return;
    for (const auto &renderer : head->object()->GetComponentsInChildren<eng::Renderer>(false)) {
        auto own = renderer->material();
        if (own && own->shader() && own->shader()->name() == kHead) headRenderer.push_back(renderer);
    }
}

void DissolutionEffect::InitEffect() {
    if (isInitEffect) return;
    isInitEffect = true;
    // Collect before the swap: heads are recognized by their normal shader name, which the swap
    // replaces.
    CollectHeadRenderers();
    SetMaterialShader(true);
    // The amount has to come after the swap, because SetMatAllProperty writes the amount stored in
    // mat into each block.
    SetMatPropertyDissolve(StartAmount());
    if (effLoadModel) effLoadModel->SetRenderEnabled(true);
}

void DissolutionEffect::Update() { Step(eng::Time::deltaTime()); }

void DissolutionEffect::Step(float delta) {
    if (state == DissolutionState::DISSOLUTION) {
        InitEffect();
        curDelayTime -= delta;
        // curDelayTime counts down, so t is the finished share: with a duration of 2 and 1.5 left,
        // t is 0.25, and a run from 0 to 1 writes 0.25. The clamp holds the last frame's overshoot
        // at the end value.
        float t = duration > 0 ? std::clamp(1 - curDelayTime / duration, 0.0f, 1.0f) : 1.0f;
        float from = StartAmount(), to = isReverse ? 0.0f : 1.0f;
        SetMatPropertyDissolve(from + (to - from) * t);
        if (curDelayTime <= 0) End();
    } else if (state == DissolutionState::DELAY) {
        if (curDelayTime > 0) {
            curDelayTime -= delta;
        } else {
            // The switch takes a step of its own. A delay of 0.1 with steps of 0.06 goes to 0.04,
            // then -0.02, and the third step switches; the dissolve advances from the fourth.
            state = DissolutionState::DISSOLUTION;
            curDelayTime = duration;
            InitEffect();
        }
    }
    if (fadeState == DissolutionState::FADE) {
        curFadeTime -= delta;
        float t = fadeDuration > 0 ? std::clamp(1 - curFadeTime / fadeDuration, 0.0f, 1.0f) : 1.0f;
        // Runs from full opacity towards destAlpha: for a destAlpha of 0.2, a quarter of the way
        // gives 1 - 0.8 * 0.25 = 0.8.
        SetMatPropertyAlpha(1 + (destAlpha - 1) * t);
        if (curFadeTime <= 0) fadeState = DissolutionState::STOP;
    } else if (fadeState == DissolutionState::FADE_DELAY) {
        if (curFadeTime > 0) {
            curFadeTime -= delta;
        } else {
            fadeState = DissolutionState::FADE;
            curFadeTime = fadeDuration;
            // Only a dissolve still to come gets its shaders early; once it has ended they
            // stay restored.
            if (!dissolveEnded_) InitEffect();
        }
    }
}

void DissolutionEffect::OnDisable() { End(); }

void DissolutionEffect::End() {
    // OnDisable after a finished dissolve returns here, so the owner or model is not told a second
    // time.
    if (state == DissolutionState::STOP) return;
    isInitEffect = false;
    dissolveEnded_ = true;
    if (!skinnedRender) return;
    state = DissolutionState::STOP;
    SetMaterialShader(false);
    // The normal shaders draw the model whole; one program serves both, so the amount goes.
    SetMatPropertyDissolve(0);
    if (owner) {
        // The two calls above still need owner to reach its renderers. It is cleared before the
        // callback, and state is already STOP, so a callback that disables this effect finds End
        // with nothing left to do.
        auto told = owner;
        owner = {};
        told->OnEndDissolution(dissolutionType);
    }
    if (effLoadModel) effLoadModel->OnEndDissolution(isReverse, dissolutionType);
}

std::vector<eng::Handle<eng::Renderer>> DissolutionEffect::OwnerRenderers() const {
    std::vector<eng::Handle<eng::Renderer>> list;
    if (!owner) return list;
    // Copied, so the callers' loops do not depend on the owner's list staying unchanged while they
    // run.
    if (auto *bound = owner->GetActorRendererList()) list = *bound;
    return list;
}

std::vector<eng::Handle<eng::Renderer>> DissolutionEffect::OwnRenderers() const {
    if (effLoadModel) return effLoadModel->GetAllModelRenderer();
    std::vector<eng::Handle<eng::Renderer>> list;
    if (skinnedRender) list.push_back(skinnedRender);
    return list;
}

void DissolutionEffect::SetMaterialShader(bool start) {
    auto body = Find(start ? kBodyDissolve : kBody);
    auto rim = Find(start ? kRimAlphaDissolve : kRimAlpha);
    auto head = Find(start ? kHeadDissolve : kHead);
    if (owner) {
        for (const auto &renderer : OwnerRenderers()) {
            if (!renderer || Excluded(renderer->sharedMaterial())) continue;
            auto own = renderer->material();
            // Heads in the owner's list that are not excluded by name also pass this prefix test
            // and get the body shader for the moment. The loop over headRenderer below then gives
            // them the head shader, so it has to come later.
            if (own && own->shader() && own->shader()->name().rfind(kBody, 0) == 0 && body) own->shader(body);
            SetMatAllProperty(renderer);
        }
    } else {
        for (const auto &renderer : OwnRenderers()) {
            // A destroyed renderer of the model is skipped; the rest of the model dissolves.
            if (!renderer) continue;
            auto own = renderer->material();
            if (own && own->shader()) {
                const std::string &name = own->shader()->name();
                // The rim shaders are tested by full name first, since their names would pass the
                // kBody prefix test as well.
                if ((name == kRimAlpha || name == kRimAlphaDissolve) && rim)
                    own->shader(rim);
                else if (name.rfind(kBody, 0) == 0 && body)
                    own->shader(body);
            }
            SetMatAllProperty(renderer);
        }
        for (const auto &weapon : {weaponRenderR, weaponRenderL}) {
            if (!weapon) continue;
            if (auto own = weapon->material(); own && body) own->shader(body);
            SetMatAllProperty(weapon);
        }
    }
    for (const auto &renderer : headRenderer) {
        if (!renderer) continue;
        if (auto own = renderer->material(); own && head) own->shader(head);
        SetMatAllProperty(renderer);
    }
    if (owner) owner->UpdateRendererInmmdiate();
}

void DissolutionEffect::SetMatAllProperty(const eng::Handle<eng::Renderer> &renderer) {
    if (!renderer || !mat) return;
    // Starting from the renderer's present block keeps the other values stored there, such as
    // matrices or opacity; only the dissolve entries change.
    renderer->GetPropertyBlock(materialBlock);
    materialBlock.SetColor(kEdgeColor, mat->GetColor(kEdgeColor));
    if (auto texture = mat->GetTexture(kDissolveTex)) materialBlock.SetTexture(kDissolveTex, texture);
    materialBlock.SetFloat(kDisslove, mat->GetFloat(kDisslove));
    materialBlock.SetFloat(kEdgeWidth, mat->GetFloat(kEdgeWidth));
    materialBlock.SetFloat(kHardness, mat->GetFloat(kHardness));
    renderer->SetPropertyBlock(materialBlock);
}

void DissolutionEffect::SetMatPropertyDissolve(float amount) {
    if (!skinnedRender) return;
    auto write = [this, amount](const eng::Handle<eng::Renderer> &renderer) {
        if (!renderer) return;
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetFloat(kDisslove, amount);
        renderer->SetPropertyBlock(materialBlock);
    };
    if (owner) {
        // With an owner, weapons and heads are reached here only if they are in its list.
        for (const auto &renderer : OwnerRenderers()) write(renderer);
        return;
    }
    for (const auto &renderer : OwnRenderers()) write(renderer);
    write(weaponRenderR);
    write(weaponRenderL);
    for (const auto &renderer : headRenderer) write(renderer);
}

void DissolutionEffect::SetMatPropertyAlpha(float alpha) {
    if (!skinnedRender) return;
    if (owner) {
        owner->SetActorOpacity(alpha);
        return;
    }
    auto write = [this, alpha](const eng::Handle<eng::Renderer> &renderer) {
        if (!renderer) return;
        renderer->GetPropertyBlock(materialBlock);
        // Writing both names covers shaders that read either one.
        materialBlock.SetFloat(kOpacity, alpha);
        materialBlock.SetFloat(kAlpha, alpha);
        renderer->SetPropertyBlock(materialBlock);
    };
    for (const auto &renderer : OwnRenderers()) write(renderer);
    write(weaponRenderR);
    write(weaponRenderL);
    for (const auto &renderer : headRenderer) write(renderer);
}
