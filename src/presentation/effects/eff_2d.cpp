/*
 * Binds to the shader manager found among the parents, gathers the flat-drawn renderers below the
 * object, and hands them that manager's matrices. Start and OnEnable do the binding and fill the
 * list; Update only reads it. The list is therefore as old as the last binding.
 */
#include "presentation/effects/eff_2d.h"

#include "actors/actor_shader_manager_base.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "presentation/shaders/shader_property_id.h"

bool Eff2D::Is2DMaterialName(const std::string &name) {
    static const std::string kMark = "_2D";
    // The exact mark counts anywhere, the other letter case only at the end: "hero_2D_rim" and
    // "hero_2d" pass, "hero_2d_rim" does not.
    if (name.find(kMark) != std::string::npos) return true;
    if (name.size() < kMark.size()) return false;
    std::string tail = name.substr(name.size() - kMark.size());
    for (char &c : tail)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return tail == kMark;
}

void Eff2D::FillRenderList() {
    // Without a manager the old list stays, which does no harm because Update returns before using
    // it.
    if (!shaderManager) return;
    renderList.clear();
    for (const auto &renderer : object()->GetComponentsInChildren<eng::Renderer>(true)) {
        auto material = renderer->sharedMaterial();
        if (material && Is2DMaterialName(material->name())) renderList.push_back(renderer);
    }
}

void Eff2D::Start() {
    shaderManager = object()->GetComponentInParent<ActorShaderManagerBase>(true);
    FillRenderList();
}

void Eff2D::OnEnable() {
    auto found = object()->GetComponentInParent<ActorShaderManagerBase>(true);
    // With the same manager the list is kept, so renderers added below the object in the meantime
    // are not picked up.
    if (shaderManager && found == shaderManager) return;
    shaderManager = found;
    FillRenderList();
}

void Eff2D::Update() {
    if (!shaderManager || !shaderManager->mCam) return;
    if (shaderManager->lastRenderUpdate() == lastRenderUpdate) return;
    const auto &cam = shaderManager->mCam;
    // Projection times view takes a world point straight to clip space; the order of the factors
    // matters.
    eng::Mat4 camVP = cam->projectionMatrix() * cam->worldToCameraMatrix();
    eng::Mat4 axis =
        shaderManager->mAxis ? shaderManager->mAxis->localToWorldMatrix() : eng::Mat4::identity();
    // Without mDistCam both matrices keep their default value and are still written.
    eng::Mat4 distV, distVP;
    if (const auto &dist = shaderManager->mDistCam) {
        distV = dist->worldToCameraMatrix();
        distVP = dist->projectionMatrix() * distV;
    }
    for (const auto &renderer : renderList) {
        if (!renderer) continue;
        // The renderer's block is fetched first so that properties already in it are written back
        // along with the matrices.
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetMatrix(ShaderPropertyID::PropertyName(ShaderPropertyID::_2DCamVP), camVP);
        materialBlock.SetMatrix(ShaderPropertyID::PropertyName(ShaderPropertyID::_PosM), axis);
        materialBlock.SetMatrix(ShaderPropertyID::PropertyName(ShaderPropertyID::_2D_V), distV);
        materialBlock.SetMatrix(ShaderPropertyID::PropertyName(ShaderPropertyID::_AxisM), distVP);
        renderer->SetPropertyBlock(materialBlock);
    }
    lastRenderUpdate = eng::CurrentClock().MonotonicSeconds();
}
