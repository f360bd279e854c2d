#pragma once
/// Offscreen drawing for the render tests: one hidden 64 x 64 GLES context for the
/// process, an orthographic camera two units high looking along +z into a render texture,
/// and small glTF models written on the spot.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/crypto/bytes.h"
#include "engine/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace rendertest {

constexpr int kSize = 64;

/// A vertex stage that places a mesh by its object's transform, for the tests' own shaders.
constexpr const char *kPlacedVertex = R"(#vertex
in vec3 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
void main() { gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position, 1.0); }
)";

inline bool OpenContext() { return support::OpenTestWindow(kSize, kSize); }

class RenderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!OpenContext()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
        target = std::make_shared<eng::RenderTexture>(kSize, kSize);
        auto object = eng::Object::Create("Camera");
        object->transform()->position({0, 0, -5});
        camera = object->AddComponent<eng::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        camera->backgroundColor = eng::Color::black();
        camera->targetTexture(target);
    }

    /// Another camera placed and shaped as the fixture's own, drawing the layers of mask into
    /// texture (the window when null) after clearing what clear asks.
    static eng::Handle<eng::Camera> AddCamera(const char *name, int mask, eng::CameraClearFlags clear,
                                              float depth, std::shared_ptr<eng::RenderTexture> texture) {
        auto object = eng::Object::Create(name);
        object->transform()->position({0, 0, -5});
        auto added = object->AddComponent<eng::Camera>();
        added->orthographic = true;
        added->orthographicSize = 1;
        added->cullingMask = mask;
        added->clearFlags = clear;
        added->depth = depth;
        added->targetTexture(std::move(texture));
        return added;
    }

    /// Draws the camera and reads its picture.
    eng::Image Shoot() {
        camera->Render();
        return target->ReadPixels();
    }

public:
    /// The pixel under a world point on the z = 0 plane.
    static eng::Color At(const eng::Image &image, float x, float y) {
        int px = int((x + 1) * 0.5f * kSize), py = int((y + 1) * 0.5f * kSize);
        return image.GetPixel(std::min(px, kSize - 1), std::min(py, kSize - 1));
    }

protected:
    std::shared_ptr<eng::RenderTexture> target;
    eng::Handle<eng::Camera> camera;
};

/// A vertical strip from y = -1 to 1, 0.4 wide, in two joints: "Hip" at the origin holds
/// the lower half, "Arm" (child of Hip, also at the origin) the upper row. Turning Arm
/// swings the upper half about the origin. Its material is red, unlit by default.
inline std::string WriteSkinnedStrip(const std::filesystem::path &folder) {
    std::filesystem::create_directories(folder);
    const float positions[] = {-0.2f, -1, 0, 0.2f, -1, 0, -0.2f, 0, 0, 0.2f, 0, 0, -0.2f, 1, 0, 0.2f, 1, 0};
    // Counter-clockwise seen from -z, where the camera stands.
    const std::uint16_t indices[] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    const std::uint8_t joints[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    float weights[24] = {};
    for (int v = 0; v < 6; ++v) weights[v * 4] = 1;
    float ibm[32] = {};
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 4; ++k) ibm[j * 16 + k * 5] = 1;
    std::vector<char> bin;
    auto put = [&bin](const void *data, std::size_t size) {
        bin.insert(bin.end(), static_cast<const char *>(data), static_cast<const char *>(data) + size);
        while (bin.size() % 4) bin.push_back(0);
    };
    put(positions, sizeof positions);  // 0, 72
    put(indices, sizeof indices);      // 72, 24
    put(joints, sizeof joints);        // 96, 24
    put(weights, sizeof weights);      // 120, 96
    put(ibm, sizeof ibm);              // 216, 128
    std::ofstream(folder / "strip.bin", std::ios::binary).write(bin.data(), std::streamsize(bin.size()));
    const char *json = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 2]}],
  "nodes": [
    {"name": "Hip", "children": [1]},
    {"name": "Arm"},
    {"name": "Body", "mesh": 0, "skin": 0}
  ],
  "skins": [{"joints": [0, 1], "inverseBindMatrices": 4, "skeleton": 0}],
  "materials": [{"name": "Skin", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "meshes": [{"name": "Strip", "primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 2, "WEIGHTS_0": 3},
                                            "indices": 1, "material": 0}]}],
  "buffers": [{"uri": "strip.bin", "byteLength": 344}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 72},
    {"buffer": 0, "byteOffset": 72, "byteLength": 24},
    {"buffer": 0, "byteOffset": 96, "byteLength": 24},
    {"buffer": 0, "byteOffset": 120, "byteLength": 96},
    {"buffer": 0, "byteOffset": 216, "byteLength": 128}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 6, "type": "VEC3", "min": [-0.2, -1, 0], "max": [0.2, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 12, "type": "SCALAR"},
    {"bufferView": 2, "componentType": 5121, "count": 6, "type": "VEC4"},
    {"bufferView": 3, "componentType": 5126, "count": 6, "type": "VEC4"},
    {"bufferView": 4, "componentType": 5126, "count": 2, "type": "MAT4"}
  ]
})";
    std::ofstream(folder / "strip.gltf") << json;
    return (folder / "strip.gltf").string();
}

/// The same strip as one glTF text with its buffer inline, as bundles and packages hold it.
inline std::string InlineSkinnedStrip(const std::filesystem::path &folder) {
    auto read = [](const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string gltf = read(WriteSkinnedStrip(folder));
    std::string bin = read(folder / "strip.bin");
    std::vector<std::uint8_t> bytes(bin.begin(), bin.end());
    gltf.replace(gltf.find("strip.bin"), 9,
                 "data:application/octet-stream;base64," + eng::Base64Encode(bytes));
    return gltf;
}

}  // namespace rendertest
