#pragma once
/// glTF models written for the reader's tests as their format gives them: a builder of
/// one inline buffer with its views and accessors, and a textured, quantized and sparse
/// quad on the z = 0 plane, facing the fixture's camera. Every model here passes the
/// Khronos validator (see the validator case).

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/crypto/bytes.h"
#include "engine/render/texture.h"

namespace rendertest {

using Json = nlohmann::ordered_json;

/// A glTF document with one inline buffer.
class GltfBuilder {
public:
    Json doc;

    GltfBuilder() { doc["asset"] = {{"version", "2.0"}}; }

    /// Appends bytes as a buffer view (with a byte stride when given); its index.
    int View(const void *data, std::size_t size, int stride = 0) {
        while (bin_.size() % 4) bin_.push_back(0);
        Json view = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", size}};
        if (stride) view["byteStride"] = stride;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        bin_.insert(bin_.end(), bytes, bytes + size);
        return Add("bufferViews", std::move(view));
    }
    template <class T>
    int View(const std::vector<T> &values, int stride = 0) {
        return View(values.data(), values.size() * sizeof(T), stride);
    }
    /// Appends an item to one of the document's lists; its index.
    int Add(const char *list, Json item) {
        doc[list].push_back(std::move(item));
        return int(doc[list].size()) - 1;
    }
    /// One mesh of one primitive on one node, the scene's only node.
    void Mesh(Json primitive, Json node = Json::object()) {
        Add("meshes", {{"primitives", Json::array({std::move(primitive)})}});
        node["mesh"] = 0;
        Add("nodes", std::move(node));
        doc["scene"] = 0;
        doc["scenes"] = Json::array({{{"nodes", {0}}}});
    }
    void RedMaterial() {
        Add("materials", {{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}});
    }
    std::string Text() const {
        Json out = doc;
        out["buffers"] =
            Json::array({{{"byteLength", bin_.size()},
                          {"uri", "data:application/octet-stream;base64," + eng::Base64Encode(bin_)}}});
        return out.dump(1);
    }

private:
    std::vector<std::uint8_t> bin_;
};

/// Per-component least and greatest of float vectors of n components, as accessors declare
/// them: a float's value printed in full, so that it reads back as the same float.
inline std::pair<Json, Json> Bounds(const std::vector<float> &values, int n) {
    Json low = Json::array(), high = Json::array();
    for (int c = 0; c < n; ++c) {
        float lo = values[std::size_t(c)], hi = lo;
        for (std::size_t i = std::size_t(c); i < values.size(); i += std::size_t(n)) {
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
        }
        low.push_back(double(lo));
        high.push_back(double(hi));
    }
    return {low, high};
}

/// The corners of a quad from (x0, y0) to (x1, y1) as two triangles, counter-clockwise seen
/// from -z, where the camera stands: bottom left, bottom right, top left, top right.
constexpr std::uint16_t kQuadIndices[] = {0, 2, 1, 1, 2, 3};

inline int QuadIndices(GltfBuilder &gltf) {
    const int view = gltf.View(kQuadIndices, sizeof kQuadIndices);
    return gltf.Add("accessors",
                    {{"bufferView", view}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}});
}

inline std::vector<float> QuadCorners(float x0, float y0, float x1, float y1) {
    return {x0, y0, 0, x1, y0, 0, x0, y1, 0, x1, y1, 0};
}

inline int FloatPositions(GltfBuilder &gltf, const std::vector<float> &positions) {
    const auto [low, high] = Bounds(positions, 3);
    return gltf.Add("accessors", {{"bufferView", gltf.View(positions)},
                                  {"componentType", 5126},
                                  {"count", positions.size() / 3},
                                  {"type", "VEC3"},
                                  {"min", low},
                                  {"max", high}});
}

/// The colours of the textured quad's picture, by quarter as it is seen.
inline const eng::Color kTopLeft = eng::Color::red(), kTopRight = eng::Color::green(),
                        kBottomLeft = eng::Color::blue(), kBottomRight = eng::Color::white();

/// A PNG of 4 x 4 pixels whose quarters are those colours.
inline std::vector<std::uint8_t> QuarterPicture(const std::filesystem::path &folder) {
    eng::Image image{4, 4, std::vector<std::uint8_t>(64)};
    for (int y = 0; y < 4; ++y)  // rows from the bottom
        for (int x = 0; x < 4; ++x) {
            const eng::Color c =
                y >= 2 ? (x < 2 ? kTopLeft : kTopRight) : (x < 2 ? kBottomLeft : kBottomRight);
            std::uint8_t *p = &image.rgba[std::size_t(y * 4 + x) * 4];
            p[0] = std::uint8_t(c.r * 255), p[1] = std::uint8_t(c.g * 255), p[2] = std::uint8_t(c.b * 255),
            p[3] = 255;
        }
    std::filesystem::create_directories(folder);
    const auto path = folder / "quarters.png";
    image.SavePng(path.string());
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/// A quad from -0.5 to 0.5 showing the quarter picture the right way up: glTF's texture
/// coordinates start at the picture's top left.
inline std::string TexturedQuad(const std::filesystem::path &folder) {
    GltfBuilder gltf;
    const int position = FloatPositions(gltf, QuadCorners(-0.5f, -0.5f, 0.5f, 0.5f));
    const std::vector<float> uv = {0, 1, 1, 1, 0, 0, 1, 0};
    const int texcoord =
        gltf.Add("accessors",
                 {{"bufferView", gltf.View(uv)}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}});
    gltf.Add("images", {{"uri", "data:image/png;base64," + eng::Base64Encode(QuarterPicture(folder))}});
    gltf.Add("samplers", {{"magFilter", 9728}, {"minFilter", 9728}});
    gltf.Add("textures", {{"source", 0}, {"sampler", 0}});
    gltf.Add("materials",
             {{"name", "Picture"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}});
    gltf.Mesh({{"attributes", {{"POSITION", position}, {"TEXCOORD_0", texcoord}}},
               {"indices", QuadIndices(gltf)},
               {"material", 0}});
    return gltf.Text();
}

/// How a quantized quad stores its corners.
enum class Quantized { NormalisedBytes, PlainShorts, PlainUnsignedShorts };

/// A red quad from -0.5 to 0.5 whose corners are integers, as KHR_mesh_quantization lets a
/// file store them, brought to size by its node's scale and translation: signed bytes
/// normalised to [-1, 1] with normalised byte normals, signed shorts of -100 and 100, or
/// unsigned shorts of 0 and 100.
inline std::string QuantizedQuad(Quantized kind) {
    GltfBuilder gltf;
    gltf.doc["extensionsUsed"] = {"KHR_mesh_quantization"};
    gltf.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
    Json attributes, node;
    auto corners = [](int lo, int hi) {
        return std::vector<int>{lo, lo, 0, hi, lo, 0, lo, hi, 0, hi, hi, 0};
    };
    // Each vertex attribute starts on four bytes: three components take a padded stride.
    auto accessor = [&](auto sample, const std::vector<int> &values, int type, bool normalised, bool bounds) {
        using T = decltype(sample);
        constexpr int stride = sizeof(T) == 1 ? 4 : 8;
        std::vector<std::uint8_t> bytes(4 * stride);
        for (std::size_t v = 0; v < 4; ++v)
            for (std::size_t c = 0; c < 3; ++c) {
                const T value = T(values[v * 3 + c]);
                std::memcpy(&bytes[v * stride + c * sizeof(T)], &value, sizeof(T));
            }
        Json a = {{"bufferView", gltf.View(bytes, stride)},
                  {"componentType", type},
                  {"count", 4},
                  {"type", "VEC3"}};
        if (normalised) a["normalized"] = true;
        if (bounds) {
            a["min"] = {*std::min_element(values.begin(), values.end()), values[1], 0};
            a["max"] = {*std::max_element(values.begin(), values.end()), values[7], 0};
        }
        return gltf.Add("accessors", std::move(a));
    };
    switch (kind) {
        case Quantized::NormalisedBytes:
            attributes["POSITION"] = accessor(std::int8_t{}, corners(-127, 127), 5120, true, true);
            attributes["NORMAL"] =
                accessor(std::int8_t{}, {0, 0, -127, 0, 0, -127, 0, 0, -127, 0, 0, -127}, 5120, true, false);
            node["scale"] = {0.5, 0.5, 1};
            break;
        case Quantized::PlainShorts:
            attributes["POSITION"] = accessor(std::int16_t{}, corners(-100, 100), 5122, false, true);
            node["scale"] = {0.005, 0.005, 1};
            break;
        case Quantized::PlainUnsignedShorts:
            attributes["POSITION"] = accessor(std::uint16_t{}, corners(0, 100), 5123, false, true);
            node["translation"] = {-0.5, -0.5, 0};
            node["scale"] = {0.01, 0.01, 1};
            break;
    }
    gltf.RedMaterial();
    gltf.Mesh({{"attributes", attributes}, {"indices", QuadIndices(gltf)}, {"material", 0}}, node);
    return gltf.Text();
}

/// How a sparse quad gets its corners.
enum class Sparse { MovesTwoCorners, OnZeros };

/// A red quad from (-0.9, -0.5) to (0.9, 0.5) whose corners come from a sparse accessor:
/// its base holds a quad from -0.9 to -0.5 whose two right corners the sparse values move
/// to x = 0.9, or it has no buffer view (zeros) and the sparse values give every corner.
inline std::string SparseQuad(Sparse kind) {
    GltfBuilder gltf;
    const std::vector<float> final = QuadCorners(-0.9f, -0.5f, 0.9f, 0.5f);
    const auto [low, high] = Bounds(final, 3);
    Json accessor = {{"componentType", 5126}, {"count", 4}, {"type", "VEC3"}, {"min", low}, {"max", high}};
    if (kind == Sparse::MovesTwoCorners) {
        accessor["bufferView"] = gltf.View(QuadCorners(-0.9f, -0.5f, -0.5f, 0.5f));
        const std::vector<std::uint8_t> indices = {1, 3};
        const std::vector<float> values = {0.9f, -0.5f, 0, 0.9f, 0.5f, 0};
        accessor["sparse"] = {{"count", 2},
                              {"indices", {{"bufferView", gltf.View(indices)}, {"componentType", 5121}}},
                              {"values", {{"bufferView", gltf.View(values)}}}};
    } else {
        const std::vector<std::uint16_t> indices = {0, 1, 2, 3};
        accessor["sparse"] = {{"count", 4},
                              {"indices", {{"bufferView", gltf.View(indices)}, {"componentType", 5123}}},
                              {"values", {{"bufferView", gltf.View(final)}}}};
    }
    const int position = gltf.Add("accessors", std::move(accessor));
    gltf.RedMaterial();
    gltf.Mesh({{"attributes", {{"POSITION", position}}}, {"indices", QuadIndices(gltf)}, {"material", 0}});
    return gltf.Text();
}

/// Three quads of one model side by side, as three primitives of one node coloured red,
/// green and blue by their materials: a model whose parts differ only in colour.
/// Its bounds print each corner's float in full, so they match the data to the bit.
inline std::string WriteColouredParts(const std::filesystem::path &folder) {
    std::filesystem::create_directories(folder);
    std::vector<char> bin;
    auto put = [&bin](const void *data, std::size_t size) {
        bin.insert(bin.end(), static_cast<const char *>(data), static_cast<const char *>(data) + size);
        while (bin.size() % 4) bin.push_back(0);
    };
    std::string views, accessors, primitives;
    const std::uint16_t indices[] = {0, 2, 1, 1, 2, 3};
    for (int p = 0; p < 3; ++p) {
        const float x0 = -0.9f + float(p) * 0.6f, x1 = x0 + 0.5f;
        const float positions[] = {x0, -0.5f, 0, x1, -0.5f, 0, x0, 0.5f, 0, x1, 0.5f, 0};
        const std::size_t at = bin.size();
        put(positions, sizeof positions);
        const std::size_t index_at = bin.size();
        put(indices, sizeof indices);
        const int view = p * 2;
        views += (p ? "," : "") + std::string("{\"buffer\": 0, \"byteOffset\": ") + std::to_string(at) +
                 ", \"byteLength\": 48}, {\"buffer\": 0, \"byteOffset\": " + std::to_string(index_at) +
                 ", \"byteLength\": 12}";
        accessors += (p ? "," : "") + std::string("{\"bufferView\": ") + std::to_string(view) +
                     ", \"componentType\": 5126, \"count\": 4, \"type\": \"VEC3\", \"min\": [" +
                     Json(double(x0)).dump() + ", -0.5, 0], \"max\": [" + Json(double(x1)).dump() +
                     ", 0.5, 0]}, {\"bufferView\": " + std::to_string(view + 1) +
                     ", \"componentType\": 5123, \"count\": 6, \"type\": \"SCALAR\"}";
        primitives += (p ? "," : "") + std::string("{\"attributes\": {\"POSITION\": ") +
                      std::to_string(view) + "}, \"indices\": " + std::to_string(view + 1) +
                      ", \"material\": " + std::to_string(p) + "}";
    }
    std::vector<std::uint8_t> bytes(bin.begin(), bin.end());
    const std::string json = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Parts", "mesh": 0}],
  "materials": [
    {"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
    {"name": "Green", "pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 1]}},
    {"name": "Blue", "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}],
  "meshes": [{"name": "Parts", "primitives": [)" +
                             primitives + R"(]}],
  "buffers": [{"uri": "data:application/octet-stream;base64,)" +
                             eng::Base64Encode(bytes) + "\", \"byteLength\": " + std::to_string(bin.size()) +
                             R"(}],
  "bufferViews": [)" + views +
                             R"(],
  "accessors": [)" + accessors +
                             "]}";
    std::ofstream(folder / "parts.gltf") << json;
    return (folder / "parts.gltf").string();
}

}  // namespace rendertest
