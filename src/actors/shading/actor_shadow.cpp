/*
 * Keeps a flat shadow quad under a character by two timers checked in LateUpdate. SetWorkInfo
 * picks the node to follow and the skinned meshes to measure. One timer moves the quad below the
 * node and renews heightScale, the other has SetBounds turn the mesh bounds into a target scale,
 * and ScaleStep eases the transform to that target over several frames. SetBounds does nothing
 * while the mesh list or m_pelvis, which Start fills, is empty.
 */
#include "actors/shading/actor_shadow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "actors/actor.h"
#include "core/tables/data_list_manager.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"

namespace {

constexpr float kBoundsStart = 10000;
constexpr float kGroundHeight = 0.8f;

// A missing row gives 0, which lets the matching interval check in LateUpdate pass each time it is
// reached.
float TableSeconds(const char *row) {
    auto data = DataProperty::DataListManager::Inst().GetData("GameClientConfig", std::string(row));
    return data ? data->GetFloat("default") : 0.0f;
}

}  // namespace

void ActorShadow::Awake() {
    if (refreshTime < 0) refreshTime = TableSeconds("ActorShadowRefresh");
    if (refreshMoveTime < 0) refreshMoveTime = TableSeconds("ActorShadowMoveRefresh");
}

void ActorShadow::OnEnable() { transform()->localScale({1, 1, 1}); }

void ActorShadow::Start() {
    transform()->eulerAngles({90, 135, 0});
    meshRender = object()->GetComponent<eng::MeshRenderer>();
    m_render = object()->GetComponent<eng::Renderer>();
    if (m_render && m_render->material()) m_render->material()->renderQueue(depth);
    m_pelvis = transform();
    for (const auto &node : object()->GetComponentsInChildren<eng::Transform>(true))
        if (node->object()->name.find("Pelvis") != std::string::npos) {
            m_pelvis = node;
            break;
        }
    if (auto collider = object()->GetComponent<eng::Collider>()) collider->enabled = false;
    if (tex && m_render && m_render->material()) m_render->material()->mainTexture(tex);
    lastTime = lastMoveTime = eng::Time::time();
    eng::Vec3 p = transform()->localPosition();
    transform()->localPosition({p.x, 0.01f, p.z});
}

void ActorShadow::SetWorkInfo(eng::Handle<Actor> actor, ::WorkMode mode) {
    workMode = mode;
    // A bound Barrack shadow keeps its target and meshes, though workMode has already changed.
    if (mode == ::WorkMode::Barrack && targetTra) return;
    if (!actor) return;
    auto root = actor->GetModelRoot();
    targetTra = root ? root->transform()->Find(actor->GetBaseModelName()) : eng::Handle<eng::Transform>();
    mSkinnedMeshRenderers.clear();
    if (root)
        for (const auto &skinned : root->GetComponentsInChildren<eng::SkinnedMeshRenderer>(false))
            mSkinnedMeshRenderers.push_back(skinned);
    SetBounds();
}

void ActorShadow::SetBounds() {
    if (mSkinnedMeshRenderers.empty() || !m_pelvis) return;
    // Inverted start corners, so the first living mesh replaces them.
    aMin = {kBoundsStart, 0, kBoundsStart};
    aMax = {-kBoundsStart, 0, -kBoundsStart};
    bool any = false;
    for (const auto &skinned : mSkinnedMeshRenderers) {
        if (!skinned) continue;
        eng::Bounds b = skinned->bounds();
        aMin.x = std::min(aMin.x, b.min().x);
        aMin.z = std::min(aMin.z, b.min().z);
        aMax.x = std::max(aMax.x, b.max().x);
        aMax.z = std::max(aMax.z, b.max().z);
        any = true;
    }
    // With every mesh gone the corners would span the whole start range: keep the last size.
    if (!any) return;
    measured_ = true;
    // A 2 by 2 footprint gives hx = hz = 1 and s = sqrt(3), about 1.732. A pelvis 1 above the
    // parent gives k = 0.5 and size 1.299, so with heightScale and mulScale at 1 the target is
    // about (1.039, 1.039, 0.909). k reaches 1 at 1.5 above the parent, which halves the size.
    float hx = (aMax.x - aMin.x) * 0.5f, hz = (aMax.z - aMin.z) * 0.5f;
    float s = std::sqrt(hx * hx + 1 + hz * hz);
    float parentHeight = transform()->parent() ? transform()->parent()->position().y : 0.0f;
    float k = saturate(m_pelvis->position().y - parentHeight - 0.5f);
    float size = s * (1 - 0.5f * k);
    tempScale = {heightScale * 0.8f * size * mulScale, heightScale * 0.8f * size * mulScale,
                 0.7f * size * mulScale};
    scaleStartTime = eng::Time::time();
    scaleAnimStart = true;
}

void ActorShadow::ScaleStep() {
    if (!scaleAnimStart) return;
    // The factor 3 ends the easing after a third of refreshTime: 0.1 seconds for an interval of
    // 0.3. Each step starts from the current scale, so the approach is faster than linear.
    float t = refreshTime > 0 ? saturate((eng::Time::time() - scaleStartTime) / refreshTime * 3) : 1.0f;
    eng::Vec3 cur = transform()->localScale();
    transform()->localScale(cur + (tempScale - cur) * t);
    if (t >= 1) scaleAnimStart = false;
}

void ActorShadow::LateUpdate() {
    if (eng::Time::timeScale() < 1) return;
    float now = eng::Time::time();
    if (now - lastMoveTime >= refreshMoveTime && workMode != ::WorkMode::Town) {
        if (!targetTra) return;
        eng::Vec3 target = targetTra->position();
        eng::Vec3 own = transform()->position();
        transform()->position({target.x, own.y, target.z});
        // A target at height 5.8 with maxHeight 10 gives d = 5 and heightScale 0.5, which
        // SetBounds applies at its next measurement.
        float d = std::clamp(target.y - kGroundHeight, 0.0f, maxHeight);
        heightScale = maxHeight > 0 ? 1 - d / maxHeight : 1.0f;
        // Invoke is given the method by name, so renaming EnabledRender has to change this string
        // too.
        if (meshRender && !meshRender->enabled()) Invoke("EnabledRender", 0.25f);
        lastMoveTime = now;
    }
    if (now - lastTime >= refreshTime) {
        SetBounds();
        lastTime = now;
    }
    ScaleStep();
}

void ActorShadow::EnableShadow() {
    if (!object()->activeInHierarchy()) object()->SetActive(true);
}

void ActorShadow::DisableShadow() {
    if (object()->activeInHierarchy()) object()->SetActive(false);
}

void ActorShadow::EnabledRender() {
    if (meshRender) meshRender->enabled(true);
}
