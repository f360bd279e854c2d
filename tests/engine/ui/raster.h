#pragma once
/// A small software rasteriser for checking what a canvas would draw: triangles with
/// vertex colours, optionally multiplied by a grey coverage texture, blended over an RGBA
/// picture. Tests read its pixels and may save it as PNG.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/vertex_helper.h"

namespace uitest {

struct Picture {
    int width = 0, height = 0;
    std::vector<float> rgba;  ///< Row 0 at the bottom, like the screen's y.

    Picture(int w, int h, eng::Color clear = eng::Color::black());
    eng::Color at(int x, int y) const;
    /// Coverage in [0, 1] at uv; none means fully covered.
    using Sampler = std::function<float(eng::Vec2 uv)>;
    void Fill(const std::vector<eng::UIVertex> &vertices, const std::vector<int> &indices, int first,
              int count, const Sampler &sampler = nullptr);
    bool SavePng(const std::string &path) const;
};

/// Where a test keeps a picture: the folder in UI_PICTURES when set (to look at them),
/// else the test's own data folder.
std::string PicturePath(const std::string &name);

}  // namespace uitest
