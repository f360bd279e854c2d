/*
 * Drives the shader values of a character in the world: camera matrices, planar shadow, opacity,
 * glow and ground light. Init takes the cameras, binds the renderers and forces a first pass;
 * Update then advances the fade, the matrices and the glows in a fixed order. Most values go into
 * per-renderer property blocks obtained by index, while the render queue is set on shared
 * materials. Hit glow and selection glow write the same two properties, so whichever writes last
 * in a frame is the one seen.
 */
#include "actors/shading/actor_shader_manager.h"

#include <algorithm>
#include <cmath>

#include "actors/actor.h"
#include "actors/shading/material_names.h"
#include "core/settings/constants.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "presentation/shaders/shader_property_id.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/map/map_manager.h"

namespace {

const std::string kHitGlow = "_HitGlow";
const std::string kHitColor = "_HitColor";
const std::string kOpacity = "_Opacity";
const std::string kWorldPos = "_WorldPos";
const std::string kGradientColors1 = "_GradientColors1";
const std::string kGradientColors2 = "_GradientColors2";
const std::string kGradientPosition1 = "_GradientPosition1";
const std::string kGradientFactor = "_GradientFactor";
const std::string kMaxLightRadius = "_Max_Light_Radius";
const std::string kLightFactor = "_Light_Factor";

// Tolerances of SameShadow: the first for each component of the light direction, the second for
// the height.
constexpr float kDirEpsilon = 0.01f;
constexpr float kHeightEpsilon = 0.001f;

// t is not limited here; both callers clamp it to 0..1 first.
eng::Color Lerp(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Gives an empty handle while there is no controller or no current camera, in which case
// UpdateRenderer returns without doing anything.
eng::Handle<eng::Camera> CurrentMainCamera() {
    auto controller = CameraController::Inst();
    if (!controller || !controller->curCamera) return {};
    return controller->curCamera->mainCamera;
}

eng::Handle<BaseCamera> CurrentCamera() {
    auto controller = CameraController::Inst();
    return controller ? controller->curCamera : eng::Handle<BaseCamera>();
}

}  // namespace

void ActorShaderManager::Awake() {
    ActorShaderManagerBase::Awake();
    if (!selectGlowCurve) {
        // The default pulse rises from 0 to 1 at half time and falls back to 0 at the end, looping
        // on both sides. A curve that is already set is kept.
        selectGlowCurve = std::make_shared<eng::Curve>(
            std::vector<eng::Keyframe>{eng::Keyframe(0, 0), eng::Keyframe(0.5f, 1), eng::Keyframe(1, 0)});
        selectGlowCurve->preWrapMode = eng::WrapMode::Loop;
        selectGlowCurve->postWrapMode = eng::WrapMode::Loop;
    }
}

void ActorShaderManager::Init(eng::Handle<eng::Object> rootObj, eng::Handle<eng::Transform> refNode,
                              eng::Handle<Actor> owner) {
    actor = owner;
    // Without an owner lookCamera keeps whatever it held before, so a camera set earlier is not
    // replaced.
    if (actor) lookCamera = CurrentMainCamera();
    mRefNode = refNode ? refNode : transform();
    isFirstRender = true;
    curCamera = CurrentCamera();
    SetupPersonalCamera(lookCamera);
    SetupDistCamera();
    BindRenderer(rootObj);
    curDistanceUp = distanceUp;
    eng::Vec3 axisPos = zoneShadowAxisPos;
    // Dungeon and hunting boss maps use the fight camera height and shadow axis position, other
    // maps the zone ones. This must be settled before the UpdateRenderer call below, which places
    // the camera with curDistanceUp.
    if (auto map = MapManager::Inst(); map && (map->isDungeonMap || map->IsHuntingBossScene())) {
        curDistanceUp = distanceUp_Fight;
        axisPos = fightShadowAxisPos;
    }
    if (mShadowAxis) mShadowAxis->localPosition(axisPos);
    isFirstRender = true;
    UpdateRenderer(0);
}

// New renderers start at glow 1 and white, the same neutral state to which a finished hit glow
// returns.
void ActorShaderManager::BindRenderer(eng::Handle<eng::Object> obj) {
    for (const auto &renderer : UnboundFamilyRenderers(obj)) {
        // The renderer's current block is read first, so that setting the two glow values does not
        // discard others already in it.
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetFloat(kHitGlow, 1);
        materialBlock.SetColor(kHitColor, COLOR::WHITE_COLOR);
        renderer->SetPropertyBlock(materialBlock);
        renderers.push_back(renderer);
    }
    needUpdateRender = true;
}

void ActorShaderManager::UpdateRendererImmdiate() {
    isFirstRender = true;
    UpdateRenderer(0);
}

// UpdateRenderer works with the cached lookCamera and does not ask the controller, so a camera
// switch has to be passed on through this call.
void ActorShaderManager::UpdateLookCamera() {
    lookCamera = CurrentMainCamera();
    isFirstRender = true;
}

// The fade is handed unscaled time, while the glow timers run on scaled time and so slow down with
// the game. Selection runs after the hit glow and therefore overrides it within the frame.
void ActorShaderManager::Update() {
    if (auto shown = FadeFrame(eng::Time::unscaledDeltaTime())) WriteOpacity(*shown);
    float delta = eng::Time::deltaTime();
    UpdateRenderer(delta);
    HitGlowStep(delta);
    if (isStartSelectGlow) SelectGlowStep(delta);
}

// Unlike the preview's version this one has no movement test: it sets isFirstRender on each call,
// ignores the result of TrackChanges and writes the matrices whenever both cameras exist.
void ActorShaderManager::UpdateRenderer(float deltaTime) {
    (void)deltaTime;
    if (!lookCamera) return;
    eng::Vec3 p = transform()->position();
    eng::Vec3 f = lookCamera->transform()->forward();
    isFirstRender = true;
    PlacePersonalCamera(p, curDistanceUp);
    if (mShadowAxis && mAxis) {
        eng::Vec3 own = mShadowAxis->localEulerAngles();
        mShadowAxis->localEulerAngles({ActorShadowMagicNumber + mAxis->localEulerAngles().x, own.y, own.z});
    }
    if (mDistCam && distT) mDistCam->transform()->LookAt(distT);
    // The personal camera and shadow axis are already placed at this point; without curCamera only
    // the turn of the distance parent and the matrices are left out.
    if (!curCamera) return;
    TurnDistParent(curCamera->transform()->eulerAngles().y);
    TrackChanges(p, f);
    WriteMatrices({});
}

// ---- Planar shadow ----

float ActorShaderManager::ShownHeight() const { return actor ? actor->viewPosition.y : 0.0f; }

// curForwardShadow packs the last light direction in x, y, z and the actor's height in w. A height
// going from 1 to 1.0005 counts as the same shadow; a light x going from 0.50 to 0.52 does not.
bool ActorShaderManager::SameShadow(eng::Vec3 lightDir, float height) const {
    return std::fabs(lightDir.x - curForwardShadow.x) <= kDirEpsilon &&
           std::fabs(lightDir.y - curForwardShadow.y) <= kDirEpsilon &&
           std::fabs(lightDir.z - curForwardShadow.z) <= kDirEpsilon &&
           std::fabs(curForwardShadow.w - height) <= kHeightEpsilon;
}

// Passes the stored direction back in, so only a changed height can cause a write.
void ActorShaderManager::UpdateActorShadow() {
    UpdateActorShadow(eng::Vec3{curForwardShadow.x, curForwardShadow.y, curForwardShadow.z});
}

void ActorShaderManager::UpdateActorShadow(eng::Vec3 lightDir) {
    if (!actor) return;
    float height = ShownHeight();
    if (SameShadow(lightDir, height)) return;
    // Stored only when the tolerance is exceeded, so slow drift adds up against the last written
    // value and is written in the end.
    curForwardShadow = {lightDir.x, lightDir.y, lightDir.z, height};
    WriteShadow(false);
}

void ActorShaderManager::UpdateActorShadow(eng::Vec3 lightDir, eng::Color color) {
    if (!actor) return;
    float height = ShownHeight();
    // The color is compared exactly, so even a slight change of color is written while light and
    // height stand still.
    if (SameShadow(lightDir, height) && color.r == curShadowColor.r && color.g == curShadowColor.g &&
        color.b == curShadowColor.b && color.a == curShadowColor.a)
        return;
    curForwardShadow = {lightDir.x, lightDir.y, lightDir.z, height};
    curShadowColor = color;
    WriteShadow(true);
}

void ActorShaderManager::WriteShadow(bool withColor) {
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        block->SetVector(ShaderPropertyID::_LightDir, curForwardShadow);
        // The direction-only overload leaves the color already in the block as it is.
        if (withColor) block->SetColor(ShaderPropertyID::_ShadowColor, curShadowColor);
    }
}

void ActorShaderManager::SetActorShadowColor(eng::Color color) {
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        block->SetColor(ShaderPropertyID::_ShadowColor, color);
        // The falloff is written along with each color: 1 when isNoShadow is set, otherwise 0.
        block->SetFloat(ShaderPropertyID::_ShadowFalloff, isNoShadow ? 1.0f : 0.0f);
    }
}

// ---- Opacity ----

void ActorShaderManager::FadeTo(float duration, float opacity, bool useUnscaleTime) {
    StartFade(duration, opacity, useUnscaleTime);
    // The queue is set once, as the fade starts; the later fade frames touch only the opacity in
    // the blocks.
    CheckRenderQueue();
}

void ActorShaderManager::WriteOpacity(float opacity) {
    shownOpacity_ = opacity;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (!renderers[i]) {
            // Indexes are collected, not erased, so that the remaining positions stay valid for
            // BoundBlock during the loop.
            removeRenderList.push_back(int(i));
            continue;
        }
        auto shared = renderers[i]->sharedMaterial();
        if (!shared || !shared->HasProperty(kOpacity)) continue;
        // The material's own opacity is a ceiling: with 0.6 on the material a requested 1 gives
        // 0.6 and a requested 0.3 stays 0.3. Where the material holds no value of its own the
        // ceiling is 1.
        float cap = shared->Has(kOpacity) ? shared->GetFloat(kOpacity) : 1.0f;
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        block->SetFloat(kOpacity, std::min(opacity, cap));
    }
}

// Sets the opacity at once, without a fade, and leaves the render queue alone.
void ActorShaderManager::SetActorOpacity(float opacity) {
    WriteOpacity(opacity);
    SettleOpacity(opacity);
}

void ActorShaderManager::CheckRenderQueue() {
    for (const auto &renderer : renderers) {
        if (!renderer) continue;
        auto shared = renderer->sharedMaterial();
        if (!shared || !shared->shader()) continue;
        const std::string &shader = shared->shader()->name();
        if (shader == kCharacterShader) {
            // The queue goes on the shared material, so it applies to everything that uses that
            // material. Shaders other than the two tested here keep their queue.
            shared->renderQueue(2450);
        } else if (shader == kCharacterShader + "_Head") {
            shared->renderQueue(shading::HeadMaterialQueue(shared->name(), 2450, 2470, 2400));
        }
    }
}

// ---- Hit and selection glow ----

void ActorShaderManager::StartHitGlow(eng::Color color, float glow, float glowTime, float transitionTime) {
    hitColor = color;
    hitGlow = glow;
    hitGlowTransitionTime = transitionTime;
    // A duration of 0.01 or less is replaced by 0.2, so a hit always has time to show.
    hitGlowTime = glowTime <= 0.01f ? 0.2f : glowTime;
    curhitGlowTime = 0;
    // The blend starts from the values now in the first renderer, so a hit during an earlier glow
    // continues from there without a jump.
    GetHitGlowValue();
}

void ActorShaderManager::StartHitGlowTransition(float transitionTime) {
    hitGlowTransitionTime = transitionTime;
    curhitGlowTime = 0;
    GetHitGlowValue();
}

// Blends toward the target and counts down the total time side by side. With a time of 0.2 and a
// transition of 0.1, the glow rises for 0.1, holds for 0.1 and then fades for another 0.1.
void ActorShaderManager::HitGlowStep(float delta) {
    if (curhitGlowTime < hitGlowTransitionTime) {
        curhitGlowTime += delta;
        // The test above keeps a transition time of 0 from reaching this division. From glow 1 to
        // 3 over 0.2, after 0.05 t is 0.25 and the glow 1.5.
        float t = std::clamp(curhitGlowTime / hitGlowTransitionTime, 0.0f, 1.0f);
        UpdateHitGlow(Lerp(curHitColor, hitColor, t), curHitGlow + (hitGlow - curHitGlow) * t);
    }
    if (hitGlowTime > 0) {
        hitGlowTime -= delta;
        // When time runs out the targets become neutral and the transition restarts from the shown
        // values, so the glow fades out at the pace it came in. hitGlowTime is set to 0 so that
        // this happens once per hit.
        if (hitGlowTime <= 0) {
            hitGlowTime = 0;
            hitColor = COLOR::WHITE_COLOR;
            hitGlow = 1;
            curhitGlowTime = 0;
            GetHitGlowValue();
        }
    }
}

// The first renderer speaks for all, since UpdateHitGlow gives them the same values. With no
// usable renderer the neutral white and 1 remain.
void ActorShaderManager::GetHitGlowValue() {
    curHitGlow = 1;
    curHitColor = COLOR::WHITE_COLOR;
    if (renderers.empty() || !renderers.front()) return;
    const auto &first = renderers.front();
    // A property block overrides the material, so it is asked first.
    if (first->HasPropertyBlock()) {
        curHitGlow = first->propertyBlock().GetFloat(kHitGlow);
        curHitColor = first->propertyBlock().GetColor(kHitColor);
    } else if (auto shared = first->sharedMaterial()) {
        curHitGlow = shared->GetFloat(kHitGlow);
        curHitColor = shared->GetColor(kHitColor);
    }
}

void ActorShaderManager::UpdateHitGlow(eng::Color color, float glow) {
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        // GetHitGlowValue reads these values back through the string names, so the ids and those
        // names must mean the same properties.
        block->SetFloat(ShaderPropertyID::_HitGlow, glow);
        block->SetColor(ShaderPropertyID::_HitColor, color);
    }
    // Runs after the loop, because removing entries earlier would shift the indexes.
    CleanRemoved();
}

void ActorShaderManager::StartSelectGlow() {
    // A repeated call while the pulse runs is ignored, so the pulse does not jump back to its
    // start.
    if (isStartSelectGlow) return;
    isStartSelectGlow = true;
    selectGlowStartTime = 0;
}

void ActorShaderManager::SelectGlowStep(float delta) {
    selectGlowStartTime += delta;
    float a = std::clamp(selectGlowCurve->Evaluate(selectGlowStartTime / selectGlowTime), 0.0f, 1.0f);
    // The pulse swings between brightColor at 1.5 when a is 0 and darkColor at 0.8 when a is 1;
    // halfway the glow is 1.15.
    UpdateHitGlow(Lerp(brightColor, darkColor, a), 1.5f - 0.7f * a);
}

void ActorShaderManager::StopSelectGlow() {
    isStartSelectGlow = false;
    UpdateHitGlow(COLOR::WHITE_COLOR, 1);
}

// Writes the dark color once. While a selection pulse is running, the next Update replaces it, so
// stop the pulse first.
void ActorShaderManager::SetSelectDisabledGlow() { UpdateHitGlow(darkColor, 1); }

// ---- Ground light ----

void ActorShaderManager::SetMapGroundLightColor(eng::Vec3 worldPos, eng::Color color1, eng::Color color2,
                                                float gradientPosition, float gradientFactor) {
    // The values are kept in the blocks and not in fields here, so renderers bound later need
    // another call.
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        block->SetVector(kWorldPos, {worldPos.x, worldPos.y, worldPos.z, 0});
        block->SetColor(kGradientColors1, color1);
        block->SetColor(kGradientColors2, color2);
        block->SetFloat(kGradientPosition1, gradientPosition);
        block->SetFloat(kGradientFactor, gradientFactor);
    }
}

// Sets radius and factor apart from the colors, so either can change without the other being sent
// again.
void ActorShaderManager::SetMapGroundLightRange(float srcLightRadius, float srcLightFactor) {
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        block->SetFloat(kMaxLightRadius, srcLightRadius);
        block->SetFloat(kLightFactor, srcLightFactor);
    }
}
