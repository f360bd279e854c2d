#pragma once
/// The mesh that a graphic fills and its modifiers change: vertices in the graphic's local
/// space and triangles as index triples.

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace eng {

struct REFLECTED UIVertex {
    Vec3 position;
    Color color = Color::white();
    Vec2 uv0;
    /// Which of its graphic's textures the vertex samples (Graphic::pageTexture); 0 is
    /// the main texture. A text's glyphs of a fallback font and its inline sprites use
    /// pages of their own.
    int texturePage = 0;
};

class REFLECTED VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return int(vertices_.size()); }
    int currentIndexCount() const { return int(indices_.size()); }
    void AddVert(Vec3 position, Color color, Vec2 uv) { vertices_.push_back({position, color, uv}); }
    HIDDEN void AddVert(const UIVertex &v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    /// Four vertices in order round the quad, two triangles.
    HIDDEN void AddQuad(const UIVertex &a, const UIVertex &b, const UIVertex &c, const UIVertex &d);
    HIDDEN UIVertex &vertex(int index) { return vertices_.at(std::size_t(index)); }

    HIDDEN std::vector<UIVertex> &vertices() { return vertices_; }
    HIDDEN std::vector<int> &indices() { return indices_; }
    HIDDEN const std::vector<UIVertex> &vertices() const { return vertices_; }
    HIDDEN const std::vector<int> &indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
