/*
 * Holds a mesh's vertex data on the CPU and sends it to GL when it is next drawn. Whoever edits
 * the arrays calls MarkChanged, which refreshes the bounds and sets the dirty flag; Draw then
 * uploads before it issues the call, so several edits between two draws cost one upload. Upload
 * interleaves the arrays into one vertex buffer, with skin data in a second, and records the
 * layout in the vertex array that later draws bind.
 */
#include "engine/render/mesh.h"

#include "engine/render/display.h"
#include "engine/render/draw_state.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"

namespace eng {
namespace {

/// Interleaved position, normal, uv and colour.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

/// A skinned vertex's four bone indices and weights, in a buffer of their own.
struct GpuSkin {
    // Indices are stored as floats because Attribute describes every input as GL_FLOAT.
    float bones[4];
    float weights[4];
};

template <class Layout>
void Attribute(GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Layout),
                          reinterpret_cast<void *>(offset));
}

}  // namespace

Mesh::~Mesh() {
    if (!Display::hasContext()) return;
    // A deleted array's name may come back for another mesh: the next draw binds it anew.
    if (vao_) ForgetDrawState();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (skin_vbo_) glDeleteBuffers(1, &skin_vbo_);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    boneWeights.clear();
    bindposes.clear();
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    dirty_ = true;
    ++RenderCounters().meshChanges;
}

void Mesh::RecalculateBounds() {
    bone_bounds_.clear();
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices[0], hi = vertices[0];
    for (Vec3 v : vertices) {
        lo = Vec3::Min(lo, v);
        hi = Vec3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
    // Without one set of weights per vertex the per-bone boxes stay empty and only the whole box
    // is known.
    if (boneWeights.size() != vertices.size()) return;
    // A posed vertex is a weighted mean of its bones' moves of it, so it lies inside the
    // union of those bones' moved boxes.
    std::vector<int> slot(bindposes.size(), -1);
    // slot maps a bone to its box, or -1 while it has none. If bone 5 is met first and bone 2
    // next, their boxes are 0 and 1, so bones that move no vertex take no space.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            int bone = boneWeights[i].index[std::size_t(k)];
            // An influence of weight 0 does not move the vertex and must not widen that bone's
            // box. Indices outside bindposes are skipped too, as they have no slot.
            if (boneWeights[i].weight[std::size_t(k)] == 0 || bone < 0 || std::size_t(bone) >= slot.size())
                continue;
            int &at = slot[std::size_t(bone)];
            if (at < 0) {
                at = int(bone_bounds_.size());
                // The box starts with no size at this vertex and grows with each further vertex
                // the bone moves.
                bone_bounds_.push_back({bone, Bounds(vertices[i], {})});
            } else {
                bone_bounds_[std::size_t(at)].second.Encapsulate(vertices[i]);
            }
        }
}

bool Mesh::Validate(std::string &why) const {
    if (triangles.size() % 3) {
        why = "index count is not a multiple of 3";
        return false;
    }
    // With 4 vertices the highest valid index is 3; an index of 4 is reported as "index 4 past 4
    // vertices".
    for (std::uint32_t i : triangles)
        if (i >= vertices.size()) {
            why = "index " + std::to_string(i) + " past " + std::to_string(vertices.size()) + " vertices";
            return false;
        }
    if (!boneWeights.empty() && boneWeights.size() != vertices.size()) {
        why = "bone weights do not match the vertices";
        return false;
    }
    // All four indices of a vertex are checked, even those whose weight is 0, so unused ones must
    // still name an existing bone.
    for (const auto &w : boneWeights)
        for (int b : w.index)
            if (b < 0 || std::size_t(b) >= bindposes.size()) {
                why = "bone index " + std::to_string(b) + " past " + std::to_string(bindposes.size()) +
                      " bones";
                return false;
            }
    return true;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, {0, 0, -1});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise seen from -z.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    mesh->MarkChanged();
    return mesh;
}

void Mesh::Upload() {
    std::vector<GpuVertex> data(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        GpuVertex &g = data[i];
        // Optional arrays may be empty or shorter than vertices; the rest get a +z normal, zero uv
        // and white.
        Vec3 n = i < normals.size() ? normals[i] : Vec3{0, 0, 1};
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        Color c = i < colors.size() ? colors[i] : Color::white();
        g = {
            {vertices[i].x, vertices[i].y, vertices[i].z}, {n.x, n.y, n.z}, {t.x, t.y}, {c.r, c.g, c.b, c.a}};
    }
    // A mesh filled again is one that changes (trails, particles): say so to the driver.
    const GLenum usage = vao_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute layout set below.
    BindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(GpuVertex)), data.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(std::uint32_t)),
                 triangles.data(), usage);
    // A GpuVertex is 12 floats, so the stride is 48 bytes and the four attributes start at bytes
    // 0, 12, 24 and 32.
    Attribute<GpuVertex>(0, 3, offsetof(GpuVertex, position));
    Attribute<GpuVertex>(1, 3, offsetof(GpuVertex, normal));
    Attribute<GpuVertex>(2, 2, offsetof(GpuVertex, uv));
    Attribute<GpuVertex>(3, 4, offsetof(GpuVertex, color));
    if (boneWeights.size() == vertices.size()) {
        std::vector<GpuSkin> skin(vertices.size());
        for (std::size_t i = 0; i < skin.size(); ++i)
            for (std::size_t k = 0; k < 4; ++k) {
                skin[i].bones[k] = float(boneWeights[i].index[k]);
                skin[i].weights[k] = boneWeights[i].weight[k];
            }
        if (!skin_vbo_) glGenBuffers(1, &skin_vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, skin_vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(GpuSkin)), skin.data(), usage);
        Attribute<GpuSkin>(4, 4, offsetof(GpuSkin, bones));
        Attribute<GpuSkin>(5, 4, offsetof(GpuSkin, weights));
    } else {
        // The vertex array remembers enabled attributes, so a mesh whose weights were removed
        // would otherwise go on reading its old skin buffer.
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    }
    dirty_ = false;
    ++RenderCounters().bufferUploads;
}

void Mesh::Draw() {
    // A mesh without triangles returns before the upload and stays dirty until it has some.
    if (!Display::hasContext() || triangles.empty()) return;
    if (dirty_) Upload();
    BindVertexArray(vao_);
    NoteDraw();
    // The null pointer is an offset of 0 into the index buffer that the vertex array recorded.
    glDrawElements(GL_TRIANGLES, GLsizei(triangles.size()), GL_UNSIGNED_INT, nullptr);
    ++RenderCounters().drawCalls;
}

}  // namespace eng
