/*
 * Keeps the list of enabled renderers, tracks whether a renderer owns its first material or shares
 * it, and turns a mesh and a material into draws, pass by pass. The list holds raw pointers, so
 * both OnDisable and the destructor take the renderer out.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/draw_state.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/scene/transform.h"

namespace eng {
namespace {

// Allocated once and never freed, so a renderer destroyed during program exit can still erase
// itself from the list.
std::vector<Renderer *> &Enabled() {
    static auto *list = new std::vector<Renderer *>;
    return *list;
}

}  // namespace

Shader *DrawContext::ShaderFor(const Material &material) const {
    return replacementShader ? replacementShader.get() : material.shader().get();
}

void DrawContext::DrawMesh(Mesh &mesh, const Mat4 &objectToWorld, const Material &material,
                           const PropertySet *block, bool mirrored) const {
    Shader *shader = ShaderFor(material);
    if (!shader) return;
    for (int pass = 0; pass < shader->passCount(); ++pass)
        DrawMeshPass(mesh, objectToWorld, material, pass, block, mirrored);
}

void DrawContext::DrawMeshPass(Mesh &mesh, const Mat4 &objectToWorld, const Material &material, int pass,
                               const PropertySet *block, bool mirrored, std::span<const Mat4> bones) const {
    Shader *shader = ShaderFor(material);
    if (!shader || !PassIsOn(*shader, pass, material, block)) return;
    FrameUniforms frame{objectToWorld, view, viewProjection, cameraPosition, camera, bones};
    // The two causes cancel out: a negative determinant with mirrored set gives no flip, while
    // either one alone does.
    bool flip = (Determinant3x3(objectToWorld) < 0) != mirrored;
    if (BindPass(*shader, pass, material, block, frame, flip)) mesh.Draw();
}

Renderer::~Renderer() { std::erase(Enabled(), this); }

void Renderer::OnEnable() {
    // The search keeps a renderer from being listed, and so drawn, twice.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Renderer::OnDisable() { std::erase(Enabled(), this); }

const std::vector<Renderer *> &Renderer::All() { return Enabled(); }

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::sharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials.front() = std::move(material);
    // The new material may have other users, so the next call to material() must copy it.
    own_material_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials.front()) return nullptr;
    // Only the first slot is copied; later slots stay shared.
    if (!own_material_) {
        sharedMaterials.front() = std::make_shared<Material>(*sharedMaterials.front());
        own_material_ = true;
    }
    return sharedMaterials.front();
}

void Renderer::material(std::shared_ptr<Material> material) {
    sharedMaterial(std::move(material));
    // Must follow sharedMaterial, which clears the flag. The given material then counts as owned,
    // and material() returns it without copying.
    own_material_ = true;
}

int Renderer::renderQueue() const {
    auto m = sharedMaterial();
    return m ? m->renderQueue() : 2000;
}

void Renderer::CopyUnstored(const Component &original, const CopyMap &map) {
    Component::CopyUnstored(original, map);
    const auto *from = dynamic_cast<const Renderer *>(&original);
    if (!from) return;
    sharedMaterials = from->sharedMaterials;
    own_material_ = false;
    // An owned material is duplicated so that changes to either renderer's material do not reach
    // the other; shared ones stay shared.
    if (from->own_material_ && !sharedMaterials.empty() && sharedMaterials.front()) {
        sharedMaterials.front() = std::make_shared<Material>(*sharedMaterials.front());
        own_material_ = true;
    }
    block_ = from->block_;
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), {}); }

void Renderer::Draw(const DrawContext &context) {
    for (const auto &m : sharedMaterials)
        if (m) DrawGeometry(context, *m, &propertyBlock());
}

void Renderer::DrawGeometry(const DrawContext &, const Material &, const PropertySet *) {}

}  // namespace eng
