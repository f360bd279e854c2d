/*
 * Keeps a preview's shader values in step with its camera, its shadow settings and its opacity.
 * InitPreview sets the actor, camera and axes before it binds renderers, because UpdateActorShadow
 * does nothing without the actor and UpdateRenderer nothing without the camera. After that Update
 * runs the camera pass and then the fade. Shadow and opacity values go into per-renderer property
 * blocks, while shader and queue changes go to the materials.
 */
#include "actors/shading/actor_preview_shader_manager.h"

#include <algorithm>
#include <cmath>

#include "actors/shading/material_names.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/shaders/shader_helper.h"

namespace {

const std::string kFloorPos = "_FloorPos";
const std::string kShadowColor = "_ShadowColor";
const std::string kShadowFalloff = "_ShadowFalloff";
const std::string kOpacity = "_Opacity";

}  // namespace

void ActorPreviewShaderManager::Awake() {
    ActorShaderManagerBase::Awake();
    // Both shaders are static, so the first manager to wake looks them up and later ones reuse
    // them; one that is still empty is looked up again by the next Awake.
    if (!replaceShader) replaceShader = ShaderHelper::Find(kCharacterShader + "_Preview");
    if (!replaceBodyShader) replaceBodyShader = ShaderHelper::Find(kCharacterShader + "_Body_Preview");
}

void ActorPreviewShaderManager::InitPreview(eng::Handle<eng::Object> rootObj,
                                            eng::Handle<eng::Transform> refNode,
                                            eng::Handle<eng::Camera> camera) {
    actor = object()->GetComponent<ActorPreview>();
    lookCamera = camera;
    mRefNode = refNode ? refNode : transform();
    if (mRefNode) {
        // The axis takes the aspect of the personal camera itself here; without that
        // camera the axis and shadow axis are still set up.
        auto node = mRefNode->Find("PersonalCamera");
        SetupPersonalCamera(node ? node->object()->GetComponent<eng::Camera>() : eng::Handle<eng::Camera>());
    }
    // Read only after the camera setup, which prepares mAxis; without an axis the body shadow axis
    // keeps its earlier value.
    if (mAxis) mShadowBodyAxis = mAxis->Find("ShadowBodyAxis");
    SetupDistCamera();
    // Passing the root's own name means that renderers on objects with that name get the body
    // preview shader.
    if (rootObj) BindRenderer(rootObj, rootObj->name, true);
}

void ActorPreviewShaderManager::BindRenderer(eng::Handle<eng::Object> obj, const std::string &specialObjName,
                                             bool isBodyObj) {
    if (!obj) return;
    for (const auto &renderer : UnboundFamilyRenderers(obj)) {
        if (!specialObjName.empty() && renderer->object()->name == specialObjName) {
            auto own = renderer->material();
            auto shader = isBodyObj ? replaceBodyShader : replaceShader;
            // A material already on the rim alpha shader keeps it; one with no shader at all is
            // given the preview shader.
            if (own && shader && (!own->shader() || own->shader()->name() != kCharacterShader + "_Rim_Alpha"))
                own->shader(shader);
        }
        renderers.push_back(renderer);
    }
    // Without this flag a still preview would take the early exit in UpdateRenderer, and the new
    // renderers would get no matrices.
    needUpdateRender = true;
    UpdateRenderer(0);
    UpdateActorShadow();
    CheckHeadRenderQueue(obj->GetComponentsInChildren<eng::Renderer>(true));
}

void ActorPreviewShaderManager::CheckHeadRenderQueue(const std::vector<eng::Handle<eng::Renderer>> &list) {
    for (const auto &renderer : list) {
        if (!renderer) continue;
        auto shared = renderer->sharedMaterial();
        if (!shared || !shared->shader() || shared->shader()->name() != kCharacterShader + "_Head") continue;
        auto own = renderer->material();
        // These queue values lie above the ones ActorShaderManager passes to the same helper for
        // the head shader.
        own->renderQueue(shading::HeadMaterialQueue(own->name(), 3100, 3120, 3050));
    }
}

// Forces a full pass although nothing moved. Without a camera the pass returns at once and the
// flag stays set for a later one.
void ActorPreviewShaderManager::UpdateRendererImmdiate() {
    isFirstRender = true;
    UpdateRenderer(0);
}

void ActorPreviewShaderManager::Update() {
    UpdateRenderer(eng::Time::deltaTime());
    if (auto shown = FadeFrame(eng::Time::unscaledDeltaTime())) RefreshActorOpacity(*shown);
}

// Works in two gated steps: the camera and axes are placed when the preview moved or a flag asks
// for it, and the matrices are written when TrackChanges or a flag reports a change.
void ActorPreviewShaderManager::UpdateRenderer(float deltaTime) {
    (void)deltaTime;
    if (!lookCamera) return;
    eng::Vec3 p = transform()->position();
    eng::Vec3 f = lookCamera->transform()->forward();
    // Each axis is tested alone: a shift of 0.0005 does not count as movement, one of 0.002 does.
    bool moved = std::fabs(p.x - lastLookPosition.x) > 0.001f ||
                 std::fabs(p.y - lastLookPosition.y) > 0.001f || std::fabs(p.z - lastLookPosition.z) > 0.001f;
    if (isUpdateRenderForward || isFirstRender || moved) {
        PlacePersonalCamera(p, distanceUp);
        if (mShadowAxis && mAxis) {
            eng::Vec3 own = mShadowAxis->localEulerAngles();
            // Only the pitch follows the camera axis; yaw and roll keep the shadow axis's own
            // values. With 10 added degrees and an axis pitch of 30 both shadow axes are set to
            // 40.
            eng::Vec3 angles{ActorShadowMagicNumber + mAxis->localEulerAngles().x, own.y, own.z};
            mShadowAxis->localEulerAngles(angles);
            if (mShadowBodyAxis) mShadowBodyAxis->localEulerAngles(angles);
        }
        if (mDistCam && distT) mDistCam->transform()->LookAt(distT);
        TurnDistParent(lookCamera->transform()->eulerAngles().y);
    }
    bool changed = TrackChanges(p, f);
    if (!changed && !needUpdateRender && !isFirstRender) {
        // Frames that write nothing still drop the renderers that have gone.
        CleanRemoved();
        return;
    }
    // The matrices use the body's shadow axis when there is one, else the ordinary shadow axis.
    WriteMatrices(mShadowBodyAxis ? mShadowBodyAxis : mShadowAxis);
}

void ActorPreviewShaderManager::SetCurShadowPosY(float y) {
    if (curFloorPos.y == y) return;
    curFloorPos.y = y;
    UpdateActorShadow();
}

void ActorPreviewShaderManager::SetActorShadowConfig(float y, float falloff, eng::Color shadowColor) {
    curFloorPos.y = y;
    curShadowFalloff = falloff;
    curShadowColor = shadowColor;
    UpdateActorShadow();
}

// Without an actor nothing is written, but the values stay in the fields, so the BindRenderer call
// in InitPreview applies them once the actor is known.
void ActorPreviewShaderManager::UpdateActorShadow() {
    if (!actor) return;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        block->SetVector(kFloorPos, curFloorPos);
        block->SetColor(kShadowColor, curShadowColor);
        block->SetFloat(kShadowFalloff, curShadowFalloff);
    }
}

void ActorPreviewShaderManager::FadeTo(float duration, float opacity, bool useUnscaleTime) {
    StartFade(duration, opacity, useUnscaleTime);
}

void ActorPreviewShaderManager::SetActorOpacity(float opacity) {
    // The fade state is settled first because RefreshActorOpacity divides by destOpacity.
    SettleOpacity(opacity);
    RefreshActorOpacity(opacity);
}

void ActorPreviewShaderManager::RefreshActorOpacity(float opacity) {
    shownOpacity_ = opacity;
    // The shadow fades in proportion to the target opacity: at opacity 0.25 on the way to 0.5, a
    // shadow alpha of 0.8 becomes 0.4. A target of 0 gives 0 and avoids the division.
    float alpha = destOpacity == 0 ? 0.0f : opacity / destOpacity * curShadowColor.a;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (!renderers[i]) {
            // Only the index is noted; erasing here would shift the positions BoundBlock still
            // needs in this loop.
            removeRenderList.push_back(int(i));
            continue;
        }
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        block->SetFloat(kOpacity, opacity);
        // The scaled alpha goes to the block only. curShadowColor keeps its full alpha, so
        // repeated frames do not compound the fade.
        block->SetColor(kShadowColor, {curShadowColor.r, curShadowColor.g, curShadowColor.b, alpha});
    }
}
