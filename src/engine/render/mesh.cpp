#include "engine/render/mesh.h"

#include "engine/render/display.h"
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

}  // namespace

Mesh::~Mesh() {
    if (!Display::hasContext()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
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
}

bool Mesh::Validate(std::string &why) const {
    if (triangles.size() % 3) {
        why = "index count is not a multiple of 3";
        return false;
    }
    for (std::uint32_t i : triangles)
        if (i >= vertices.size()) {
            why = "index " + std::to_string(i) + " past " + std::to_string(vertices.size()) + " vertices";
            return false;
        }
    if (!boneWeights.empty() && boneWeights.size() != vertices.size()) {
        why = "bone weights do not match the vertices";
        return false;
    }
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
        Vec3 n = i < normals.size() ? normals[i] : Vec3{0, 0, 1};
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        Color c = i < colors.size() ? colors[i] : Color::white();
        g = {
            {vertices[i].x, vertices[i].y, vertices[i].z}, {n.x, n.y, n.z}, {t.x, t.y}, {c.r, c.g, c.b, c.a}};
    }
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(GpuVertex)), data.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(std::uint32_t)),
                 triangles.data(), GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void *>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void *>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void *>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void *>(offsetof(GpuVertex, color)));
    dirty_ = false;
    ++RenderCounters().bufferUploads;
}

void Mesh::Draw() {
    if (!Display::hasContext() || triangles.empty()) return;
    if (dirty_) Upload();
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, GLsizei(triangles.size()), GL_UNSIGNED_INT, nullptr);
    ++RenderCounters().drawCalls;
    glBindVertexArray(0);
}

}  // namespace eng
