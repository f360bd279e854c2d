/*
 * Drives a map's look through per-renderer property blocks, leaving the shared materials' own
 * values untouched. Awake gathers the renderers and indexes the ground materials by name, and the
 * other methods work on those lists. A colour change only stores its start and end; Update then
 * moves between them frame by frame and also advances the current skill light. Ground light values
 * go to the ground renderers and to characters as well, while showing or hiding the light swaps
 * whole materials. Reading a current value back relies on the first map renderer standing for the
 * rest.
 */
#include "world/map/map_color_controller.h"

#include <algorithm>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "battle/skill_hit_config.h"
#include "core/settings/constants.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {

constexpr const char *kSceneColor = "_SceneColor";
constexpr const char *kEffectOpacity = "_EffectOpacity";
constexpr const char *kLightTextureMask = "_LightTextureMask";
constexpr const char *kWorldPos = "_WorldPos";
constexpr const char *kGradientColors1 = "_GradientColors1";
constexpr const char *kGradientColors2 = "_GradientColors2";
constexpr const char *kGradientPosition1 = "_GradientPosition1";
constexpr const char *kGradientFactor = "_GradientFactor";
constexpr const char *kMaxLightRadius = "_Max_Light_Radius";
constexpr const char *kLightFactor = "_Light_Factor";
/// The shortest colour change, seconds.
constexpr float kMinChangeTime = 0.01f;
/// The preset changes take this long, seconds.
constexpr float kPresetSeconds = 1;
/// The map's second renderer root is named after the map root with this suffix.
constexpr const char *kActRootSuffix = "_act";

/// Changes one renderer's block: read first so the other values stay.
template <class Edit>
void EditBlock(eng::MaterialPropertyBlock &scratch, eng::Renderer &renderer, Edit edit) {
    renderer.GetPropertyBlock(scratch);
    edit(scratch);
    renderer.SetPropertyBlock(scratch);
}

/// Every registered character that is not a player's and has a shading manager.
template <class Apply>
void ForEachLitCharacter(Apply apply) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    // Each list is copied before the loop, so a call that adds or removes characters cannot
    // invalidate the iteration. An actor without an info record counts as no player's and is
    // included.
    for (const CharacterManager::ActorMap *list : {&registry->mActorList, &registry->mNPCActorList})
        for (const auto &[id, actor] : CharacterManager::ActorMap(*list))
            if (actor && actor->sm && !(actor->mInfo && actor->mInfo->IsPC())) apply(*actor->sm);
}

void AddRenderers(std::vector<eng::Handle<eng::Renderer>> &into, const eng::Handle<eng::Object> &root) {
    if (!root) return;
    for (eng::Handle<eng::Renderer> renderer : root->GetComponentsInChildren<eng::Renderer>(true))
        into.push_back(renderer);
}

}  // namespace

void MapColorController::Awake() {
    materialBlock = {};
    mapRenderList.clear();
    if (map) {
        AddRenderers(mapRenderList, map->object());
        // A map object named "city" leads to a lookup of "/city_act". If there is no such object,
        // AddRenderers adds nothing.
        AddRenderers(mapRenderList, eng::Object::Find("/" + map->object()->name + kActRootSuffix));
    }
    // With two materials of one name the first is kept, since try_emplace does not overwrite.
    for (const auto &material : mapLightMats)
        if (material) mapLightMatsDict.try_emplace(material->name(), material);
    // The ground's own materials are recorded here, before SetMapGroundVisible has swapped any,
    // because they are what it later puts back.
    const int mapLayer = CameraLayer::MAP();
    for (const auto &renderer : mapRenderList) {
        if (!renderer || renderer->object()->layer() != mapLayer) continue;
        for (const auto &material : renderer->sharedMaterials)
            if (material) mapDefaultMatsDict.try_emplace(material->name(), material);
    }
    effRenderList.clear();
    for (const auto &effect : mapEffectObjList) AddRenderers(effRenderList, effect);
    // Gives every collected renderer a written starting value that agrees with the initial white
    // and full opacity of the fields.
    ApplyColorAndOpacity(eng::Color::white(), 1);
}

void MapColorController::Update() {
    if (isInLerp) {
        // Despite its name, startTime holds the seconds elapsed since the change began.
        startTime += eng::Time::deltaTime();
        // With a changeTime of 1 and 0.25 seconds elapsed, t is 0.25, and a fade from 1 to 0.42
        // stands at 1 + 0.25 * (0.42 - 1) = 0.855.
        float t = std::clamp(startTime / changeTime, 0.0f, 1.0f);
        curEffectOpacity = curSrcOpacity + t * (curDestOpacity - curSrcOpacity);
        eng::Color color(curSrcColor.r + t * (curDestColor.r - curSrcColor.r),
                         curSrcColor.g + t * (curDestColor.g - curSrcColor.g),
                         curSrcColor.b + t * (curDestColor.b - curSrcColor.b),
                         curSrcColor.a + t * (curDestColor.a - curSrcColor.a));
        ApplyColorAndOpacity(color, curEffectOpacity);
        // Since t is clamped, the frame that reaches 1 has already written the destination when
        // the fade stops.
        if (t >= 1) isInLerp = false;
    }
    if (curSkillLightData) {
        curSkillLightData->Process(eng::Time::deltaTime());
        // The end is tested after the step, so the last step is still carried out before the data
        // is released.
        if (curSkillLightData && curSkillLightData->isEnd) curSkillLightData.reset();
    }
}

// ---- Scene colour ----

void MapColorController::ApplyColorAndOpacity(eng::Color color, float opacity) {
    // The lists date from Awake, so empty handles are skipped. Colour goes only to the map's
    // renderers and opacity only to the effects'.
    for (const auto &renderer : mapRenderList)
        if (renderer)
            EditBlock(materialBlock, *renderer,
                      [&](eng::MaterialPropertyBlock &b) { b.SetColor(kSceneColor, color); });
    for (const auto &renderer : effRenderList)
        if (renderer)
            EditBlock(materialBlock, *renderer,
                      [&](eng::MaterialPropertyBlock &b) { b.SetFloat(kEffectOpacity, opacity); });
}

void MapColorController::SetSceneColor(eng::Color destColor, float destOpacity, float time) {
    // Starting from the colour now on screen avoids a jump when one fade interrupts another.
    // Halfway from 1 to 0.42 the channel is 0.71, and the new fade begins there.
    curSrcColor = GetCurSceneColor();
    curSrcOpacity = curEffectOpacity;
    curDestColor = destColor;
    curDestOpacity = destOpacity;
    startTime = 0;
    // The lower bound keeps Update from dividing by zero: a time of 0 becomes 0.01.
    changeTime = std::max(time, kMinChangeTime);
    isInLerp = true;
}

void MapColorController::SetSceneToDark(eng::Color color, float opacity, float time) {
    SetSceneColor(color, opacity, time);
}
void MapColorController::SetSceneToNormal(float time) { SetSceneColor(eng::Color::white(), 1, time); }
// The presets pair each colour with an effect opacity: 0.5 for half dark, 0 for all dark and 1 for
// the normal look.
void MapColorController::SceneHalfDark() { SetSceneColor(halfDarkColor, 0.5f, kPresetSeconds); }
void MapColorController::SceneAllDark() { SetSceneColor(allDarkColor, 0, kPresetSeconds); }
void MapColorController::SceneNoDark() { SetSceneColor(eng::Color::white(), 1, kPresetSeconds); }

void MapColorController::SetDefaultSenceColor() {
    ApplyColorAndOpacity(eng::Color::white(), 1);
    curSkillLightData.reset();
    // A fade left running would overwrite the white at the next Update.
    isInLerp = false;
}

// The result is a borrowed pointer into the renderer's block or material; callers here read it at
// once and do not store it. It is null when there is no first renderer or that renderer has
// neither block nor material.
const eng::PropertySet *MapColorController::FirstRendererValues() const {
    if (mapRenderList.empty() || !mapRenderList.front()) return nullptr;
    const eng::Renderer &first = *mapRenderList.front();
    if (first.HasPropertyBlock()) return &first.propertyBlock();
    std::shared_ptr<eng::Material> shared = first.sharedMaterial();
    return shared.get();
}

eng::Color MapColorController::GetCurSceneColor() const {
    if (mapRenderList.empty() || !mapRenderList.front()) return eng::Color::white();
    // One renderer can answer for all because ApplyColorAndOpacity writes the same colour to the
    // whole list.
    const eng::PropertySet *values = FirstRendererValues();
    return values ? values->GetColor(kSceneColor) : eng::Color::white();
}

// ---- Ground light ----

std::vector<eng::Handle<eng::Renderer>> MapColorController::GroundRenderers() const {
    // Built anew on each call, so a renderer whose layer changed after Awake is judged by its
    // present layer.
    std::vector<eng::Handle<eng::Renderer>> ground;
    const int mapLayer = CameraLayer::MAP();
    for (const auto &renderer : mapRenderList)
        if (renderer && renderer->object()->layer() == mapLayer) ground.push_back(renderer);
    return ground;
}

void MapColorController::SetMapGroundLight(std::shared_ptr<Battle::SkillLightData> lightData) {
    if (!lightData) return;
    // The data is initialised before it becomes current, and the assignment then lets go of any
    // light step still running. A null argument leaves the running step alone.
    lightData->InitStartData(false);
    curSkillLightData = std::move(lightData);
}

void MapColorController::SetMapGroundVisible(bool isVisible) {
    // Both tables are keyed by material name, which lets the swap work in either direction: a
    // ground material "Rock" is exchanged for the light material "Rock" and back.
    const auto &swap = isVisible ? mapLightMatsDict : mapDefaultMatsDict;
    for (const auto &renderer : GroundRenderers()) {
        std::vector<std::shared_ptr<eng::Material>> materials = renderer->sharedMaterials;
        for (auto &material : materials) {
            if (!material) continue;
            auto found = swap.find(material->name());
            // A material without a counterpart stays in its slot, so the order and number of slots
            // do not change.
            if (found != swap.end()) material = found->second;
        }
        renderer->sharedMaterials = materials;
    }
}

void MapColorController::SetMapGroundDefault() {
    SetGroundTexture(Battle::SkillLightTexture::TEXTURE_1);
    SetMapGroundLightColor(eng::Vec3(0, 0, 0), eng::Color::white(), eng::Color::white(), 0, 0);
    SetMapGroundLightRange(0, 0);
}

void MapColorController::SetGroundTexture(Battle::SkillLightTexture lightTexture) {
    if (mapRenderList.empty()) return;
    // Any value other than TEXTURE_2 selects the first texture.
    std::shared_ptr<eng::Texture> texture =
        lightTexture == Battle::SkillLightTexture::TEXTURE_2 ? groundTexture2 : groundTexture1;
    // If the first renderer already shows this mask, the pass over all ground renderers is saved.
    if (const eng::PropertySet *values = FirstRendererValues();
        values && values->GetTexture(kLightTextureMask) == texture)
        return;
    for (const auto &renderer : GroundRenderers())
        EditBlock(materialBlock, *renderer,
                  [&](eng::MaterialPropertyBlock &b) { b.SetTexture(kLightTextureMask, texture); });
}

void MapColorController::SetMapGroundLightColor(eng::Vec3 worldPos, eng::Color color1, eng::Color color2,
                                                float gradientPosition, float gradientFactor) {
    for (const auto &renderer : GroundRenderers())
        EditBlock(materialBlock, *renderer, [&](eng::MaterialPropertyBlock &b) {
            b.SetVector(kWorldPos, eng::Vec4(worldPos.x, worldPos.y, worldPos.z, 0));
            b.SetColor(kGradientColors1, color1);
            b.SetColor(kGradientColors2, color2);
            b.SetFloat(kGradientPosition1, gradientPosition);
            b.SetFloat(kGradientFactor, gradientFactor);
        });
    // Characters receive the same numbers as the ground, so the gradient has the same centre and
    // colours on both.
    ForEachLitCharacter([&](ActorShaderManager &shading) {
        shading.SetMapGroundLightColor(worldPos, color1, color2, gradientPosition, gradientFactor);
    });
}

void MapColorController::SetMapGroundLightRange(float srcLightRadius, float srcLightFactor) {
    // Only radius and factor are written. EditBlock keeps the point and colours set earlier, so a
    // growing light need not send them again.
    for (const auto &renderer : GroundRenderers())
        EditBlock(materialBlock, *renderer, [&](eng::MaterialPropertyBlock &b) {
            b.SetFloat(kMaxLightRadius, srcLightRadius);
            b.SetFloat(kLightFactor, srcLightFactor);
        });
    ForEachLitCharacter(
        [&](ActorShaderManager &shading) { shading.SetMapGroundLightRange(srcLightRadius, srcLightFactor); });
}

void MapColorController::GetCurMapGroundLight(float &srcLightRadius, float &srcLightFactor) const {
    // Cleared first, so the caller gets defined values even when there is nothing to read.
    srcLightRadius = 0;
    srcLightFactor = 0;
    const eng::PropertySet *values = FirstRendererValues();
    if (!values) return;
    srcLightRadius = values->GetFloat(kMaxLightRadius);
    srcLightFactor = values->GetFloat(kLightFactor);
}
