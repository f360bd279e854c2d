/*
 * Places meshes in the world for drawing and for bounds, by the object's own matrix or by a
 * palette of bone matrices. Skin fills the palette with matrices that lead from mesh space
 * straight to world space, so posed draws pass an identity object matrix. The bounds and each
 * posed draw refill the same member palette before reading it. A posed draw then chooses pass by
 * pass between the rigid mesh, the palette and a pose baked on the CPU.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/draw_state.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/scene/transform.h"

namespace eng {
namespace {

// Grows a box from the moved centre over the eight moved corners. Bits 0, 1 and 2 of i pick the
// sign of x, y and z, so i = 5 is the corner (+x, -y, +z). The result is axis-aligned, so it may
// be larger than the turned box.
Bounds TransformBounds(const Bounds &local, const Mat4 &m) {
    Bounds out(m.MultiplyPoint3x4(local.center), {});
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = local.center + Vec3{i & 1 ? local.extents.x : -local.extents.x,
                                          i & 2 ? local.extents.y : -local.extents.y,
                                          i & 4 ? local.extents.z : -local.extents.z};
        out.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return out;
}

Mat4 Scaled(const Mat4 &m, float s) {
    Mat4 out = m;
    for (float &v : out.m) v *= s;
    return out;
}

Mat4 Add(const Mat4 &a, const Mat4 &b) {
    Mat4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = a.m[i] + b.m[i];
    return out;
}

}  // namespace

void MeshRenderer::CopyUnstored(const Component &original, const CopyMap &map) {
    Renderer::CopyUnstored(original, map);
    if (const auto *from = dynamic_cast<const MeshRenderer *>(&original)) mesh = from->mesh;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform()->position(), {});
    return TransformBounds(mesh->bounds(), transform()->localToWorldMatrix());
}

void MeshRenderer::DrawGeometry(const DrawContext &context, const Material &material,
                                const PropertySet *block) {
    if (mesh) context.DrawMesh(*mesh, transform()->localToWorldMatrix(), material, block);
}

// Sized by the bind poses, not by bones, so a short bones list still gives a matrix for each bind
// pose. sharedMesh must be set.
bool SkinnedMeshRenderer::Skin(std::vector<Mat4> &skin) const {
    const Mesh &src = *sharedMesh;
    skin.resize(src.bindposes.size());
    for (std::size_t b = 0; b < skin.size(); ++b) {
        // A bone lost with its object leaves its vertices where they were bound.
        Mat4 bone = b < bones.size() && bones[b]
                        ? bones[b]->localToWorldMatrix()
                        : transform()->localToWorldMatrix() * src.bindposes[b].inverse();
        skin[b] = bone * src.bindposes[b];
    }
    // One flag serves the whole draw, so the first matrix speaks for the pose; a negative
    // determinant means that it flips the winding of the triangles.
    const Mat4 &first = skin.empty() ? transform()->localToWorldMatrix() : skin[0];
    return Determinant3x3(first) < 0;
}

void SkinnedMeshRenderer::BakeMesh(std::shared_ptr<Mesh> &out) const {
    if (!out) out = std::make_shared<Mesh>();
    const Mesh &src = *sharedMesh;
    std::vector<Mat4> skin;
    Skin(skin);
    out->vertices.resize(src.vertices.size());
    out->normals.resize(src.vertices.size());
    for (std::size_t i = 0; i < src.vertices.size(); ++i) {
        Mat4 m;
        if (src.boneWeights.size() == src.vertices.size() && !skin.empty()) {
            const BoneWeight &w = src.boneWeights[i];
            // The first influence is taken even at weight 0, which gives m its start; the others
            // are added only when they weigh something.
            m = Scaled(skin[std::size_t(w.index[0])], w.weight[0]);
            for (int k = 1; k < 4; ++k)
                if (w.weight[k] != 0) m = Add(m, Scaled(skin[std::size_t(w.index[k])], w.weight[k]));
        } else {
            m = transform()->localToWorldMatrix();
        }
        out->vertices[i] = m.MultiplyPoint3x4(src.vertices[i]);
        Vec3 n = i < src.normals.size() ? src.normals[i] : Vec3{0, 0, 1};
        out->normals[i] = m.MultiplyVector(n).normalized();
    }
    out->uv = src.uv;
    out->colors = src.colors;
    if (out->triangles.size() != src.triangles.size()) out->triangles = src.triangles;
    out->MarkChanged();
}

void SkinnedMeshRenderer::CopyUnstored(const Component &original, const CopyMap &map) {
    Renderer::CopyUnstored(original, map);
    const auto *from = dynamic_cast<const SkinnedMeshRenderer *>(&original);
    if (!from) return;
    sharedMesh = from->sharedMesh;
    // One entry is pushed for each original bone, whatever the map finds, so that bone b still
    // pairs with bind pose b.
    bones.clear();
    for (const Handle<Transform> &bone : from->bones)
        bones.push_back(Handle<Transform>(dynamic_cast<Transform *>(map.Find(bone.Get()))));
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Bounds(transform()->position(), {});
    const auto &boxes = sharedMesh->boneBounds();
    if (boxes.empty()) return TransformBounds(sharedMesh->bounds(), transform()->localToWorldMatrix());
    Skin(palette_);
    // Starts from the first moved box, not from an empty one, which would pull its own centre into
    // the result.
    Bounds out = TransformBounds(boxes.front().second, palette_[std::size_t(boxes.front().first)]);
    for (std::size_t i = 1; i < boxes.size(); ++i)
        out.Encapsulate(TransformBounds(boxes[i].second, palette_[std::size_t(boxes[i].first)]));
    return out;
}

void SkinnedMeshRenderer::DrawPosed(const DrawContext &context, const Material &material,
                                    const PropertySet *block) {
    Shader *shader = context.ShaderFor(material);
    if (!shader) return;
    const bool mirrored = Skin(palette_);
    // Needs one weight entry a vertex and at least one bind pose, the same test by which BakeMesh
    // decides to blend.
    const bool weighted = sharedMesh->boneWeights.size() == sharedMesh->vertices.size() && !palette_.empty();
    const bool fits = weighted && palette_.size() <= std::size_t(kMaxGpuBones);
    for (int pass = 0; pass < shader->passCount(); ++pass) {
        if (!weighted) {
            // No bones to follow: the mesh moves with the object.
            context.DrawMeshPass(*sharedMesh, transform()->localToWorldMatrix(), material, pass, block);
        } else if (fits && shader->Program(pass, true)) {
            // The identity matrix cannot show a mirrored pose, so the flag is handed over beside
            // it.
            context.DrawMeshPass(*sharedMesh, Mat4::identity(), material, pass, block, mirrored, palette_);
        } else {
            BakeMesh(posed_);
            context.DrawMeshPass(*posed_, Mat4::identity(), material, pass, block, mirrored);
        }
    }
}

void SkinnedMeshRenderer::Draw(const DrawContext &context) {
    if (!sharedMesh) return;
    for (const auto &m : sharedMaterials)
        if (m) DrawPosed(context, *m, &propertyBlock());
}

void SkinnedMeshRenderer::DrawGeometry(const DrawContext &context, const Material &material,
                                       const PropertySet *block) {
    if (sharedMesh) DrawPosed(context, material, block);
}

}  // namespace eng
