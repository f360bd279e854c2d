/*
 * Draws indexed triangles into a float RGBA picture on the CPU and writes the picture out as PNG.
 * Fill blends over whatever the pixels already hold, so the order of calls matters, as with layers
 * on a screen. Rows count from the bottom in memory and are turned over only when saving.
 */
#include "engine/ui/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/test_env.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace uitest {

using eng::Color;
using eng::UIVertex;
using eng::Vec2;

Picture::Picture(int w, int h, Color clear) : width(w), height(h), rgba(std::size_t(w * h * 4)) {
    for (int i = 0; i < w * h; ++i) {
        rgba[std::size_t(i * 4)] = clear.r;
        rgba[std::size_t(i * 4 + 1)] = clear.g;
        rgba[std::size_t(i * 4 + 2)] = clear.b;
        rgba[std::size_t(i * 4 + 3)] = clear.a;
    }
}

// The caller must keep x below width and y below height, neither negative, as the index is not
// checked.
Color Picture::at(int x, int y) const {
    std::size_t i = std::size_t((y * width + x) * 4);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Picture::Fill(const std::vector<UIVertex> &v, const std::vector<int> &idx, int first, int count,
                   const Sampler &sampler) {
    // An incomplete triangle at the end is left out: with first 0 and count 7, the passes start at
    // 0 and 3, and 6 fails the test.
    for (int t = first; t + 2 < first + count; t += 3) {
        const UIVertex &a = v[std::size_t(idx[std::size_t(t)])];
        const UIVertex &b = v[std::size_t(idx[std::size_t(t + 1)])];
        const UIVertex &c = v[std::size_t(idx[std::size_t(t + 2)])];
        float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (b.position.y - a.position.y) * (c.position.x - a.position.x);
        // Twice the signed area. The weights are divided by it, so triangles with no area must be
        // skipped.
        if (std::fabs(area) < 1e-8f) continue;
        // The box is clipped to the picture, so a triangle wholly outside gives an empty range and
        // writes nothing.
        int x0 = std::max(0, int(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
        int x1 = std::min(width - 1, int(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
        int y0 = std::max(0, int(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
        int y1 = std::min(height - 1, int(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Pixels are tested at their centres: a quad from 0 to 2 covers the centres 0.5
                // and 1.5 but not 2.5.
                float px = float(x) + 0.5f, py = float(y) + 0.5f;
                auto edge = [&](const UIVertex &p, const UIVertex &q) {
                    return ((q.position.x - p.position.x) * (py - p.position.y) -
                            (q.position.y - p.position.y) * (px - p.position.x)) /
                           area;
                };
                // Each weight is 1 at its own corner and 0 along the opposite side, and the three
                // add up to 1. Dividing by the signed area makes them positive inside for either
                // winding, so back faces are drawn too.
                float wa = edge(b, c), wb = edge(c, a), wc = edge(a, b);
                if (wa < 0 || wb < 0 || wc < 0) continue;
                Color col = a.color * wa + b.color * wb + c.color * wc;
                Vec2 uv = a.uv0 * wa + b.uv0 * wb + c.uv0 * wc;
                float alpha = col.a * (sampler ? sampler(uv) : 1.0f);
                std::size_t i = std::size_t((y * width + x) * 4);
                rgba[i] = rgba[i] * (1 - alpha) + col.r * alpha;
                rgba[i + 1] = rgba[i + 1] * (1 - alpha) + col.g * alpha;
                rgba[i + 2] = rgba[i + 2] * (1 - alpha) + col.b * alpha;
                // The result is kept opaque whatever the source alpha was.
                rgba[i + 3] = 1;
            }
    }
}

bool Picture::SavePng(const std::string &path) const {
    std::vector<unsigned char> bytes(std::size_t(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 4; ++k) {
                // PNG stores the top row first, hence the reversed y. Clamping keeps the scaled
                // value within a byte, and 0.5 becomes 128.
                float f = std::clamp(rgba[std::size_t(((height - 1 - y) * width + x) * 4 + k)], 0.f, 1.f);
                bytes[std::size_t((y * width + x) * 4 + k)] =
                    static_cast<unsigned char>(std::lround(f * 255));
            }
    return stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4) != 0;
}

std::string PicturePath(const std::string &name) { return support::PicturePath(name); }

}  // namespace uitest
