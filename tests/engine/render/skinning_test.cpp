// Skinned figures posed on the GPU from their bone palette: they draw where the CPU pose
// draws, their bounds follow the bones, and the figures of one mesh share its one GPU copy.
// Unchanged renderers fill no buffer again, and a screen effect that leaves the picture as
// it is costs its camera nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/tilemap.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::Color;
using eng::Vec3;

/// A strip 0.4 wide from y = -0.9 to 0.9 in four rows facing the camera: the two lower rows
/// follow the first bone, the third is shared half and half, the top row follows the second.
std::shared_ptr<eng::Mesh> StripMesh() {
    auto mesh = std::make_shared<eng::Mesh>();
    const float rows[] = {-0.9f, -0.3f, 0.3f, 0.9f};
    for (int r = 0; r < 4; ++r)
        for (float x : {-0.2f, 0.2f}) {
            mesh->vertices.push_back({x, rows[r], 0});
            mesh->normals.push_back({0, 0, -1});
            eng::BoneWeight w;
            if (r == 2) w = {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
            if (r == 3) w = {{1, 0, 0, 0}, {1, 0, 0, 0}};
            mesh->boneWeights.push_back(w);
        }
    for (std::uint32_t r = 0; r < 3; ++r) {
        std::uint32_t a = r * 2;
        mesh->triangles.insert(mesh->triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    mesh->bindposes.assign(2, eng::Mat4::identity());
    mesh->MarkChanged();
    return mesh;
}

struct Figure {
    eng::Handle<eng::Object> root;
    eng::Handle<eng::Transform> arm;
    eng::Handle<eng::SkinnedMeshRenderer> body;
};

/// Root, its bones "Hip" and "Hip/Arm" at the root's origin, and the skinned body.
Figure AddFigure(const std::shared_ptr<eng::Mesh> &mesh, std::shared_ptr<eng::Material> material, Vec3 at) {
    Figure f;
    f.root = eng::Object::Create("Figure");
    f.root->transform()->position(at);
    auto hip = eng::Object::Create("Hip");
    hip->transform()->SetParent(f.root->transform(), false);
    auto arm = eng::Object::Create("Arm");
    arm->transform()->SetParent(hip->transform(), false);
    f.arm = arm->transform();
    auto body = eng::Object::Create("Body");
    body->transform()->SetParent(f.root->transform(), false);
    f.body = body->AddComponent<eng::SkinnedMeshRenderer>();
    f.body->sharedMesh = mesh;
    f.body->bones = {hip->transform(), arm->transform()};
    f.body->sharedMaterial(std::move(material));
    return f;
}

/// Pixels whose colour differs by more than one step in any channel.
int DifferentPixels(const eng::Image &a, const eng::Image &b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < std::min(a.rgba.size(), b.rgba.size()); i += 4)
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > 1) {
                ++n;
                break;
            }
    return n;
}

/// Reads a position of four components, which the GPU pose does not rewrite: such a pass is
/// posed on the CPU.
std::shared_ptr<eng::Shader> WidePositionShader() {
    return eng::Shader::Load("Test/WidePosition", R"(#pass Forward cull=off
#vertex
in vec4 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
void main() { gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position.xyz, 1.0); }
#fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)",
                             "test shader");
}

class Skinning : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        ambient_ = eng::RenderSettings::ambientLight();
        eng::RenderSettings::ambientLight({0.1f, 0.1f, 0.1f, 1});
        // A light from above and to the side, so that the shading shows the posed normals.
        auto sun = eng::Object::Create("Sun");
        sun->transform()->rotation(eng::Quat::Euler(40, -30, 0));
        sun->AddComponent<eng::Light>();
    }
    void TearDown() override {
        if (!IsSkipped()) eng::RenderSettings::ambientLight(ambient_);
        RenderTest::TearDown();
    }
    Color ambient_;
};

TEST_F(Skinning, ABentFigureDrawsWhereAndHowItsCpuPoseDraws) {
    const struct {
        const char *shader;
        bool wide;
    } cases[] = {{"Standard", false}, {"Test/WidePosition", true}};
    ASSERT_TRUE(WidePositionShader());
    auto mesh = StripMesh();
    for (auto [shaderName, wide] : cases) {
        SCOPED_TRACE(shaderName);
        auto material = eng::Material::Create(shaderName);
        ASSERT_TRUE(material);
        material->color(Color::red());
        Figure f = AddFigure(mesh, material, {0, -0.1f, 0});
        // The arm tipped towards the camera and swung to the right: its normals turn too.
        f.arm->localRotation(eng::Quat::Euler(-35, 0, -70));
        f.arm->localScale({1.2f, 1.2f, 1.2f});
        eng::Image gpu = Shoot();
        EXPECT_EQ(material->shader()->Program(0, true) != 0, !wide) << "skinned on the GPU";
        EXPECT_GT(At(gpu, 0.6f, 0.1f).r, 0.1f) << "the swung arm";
        EXPECT_LT(At(gpu, 0, 0.8f).r, 0.01f) << "nothing where the arm stood";
        EXPECT_GT(At(gpu, 0, -0.6f).r, 0.1f) << "the standing lower half";

        std::shared_ptr<eng::Mesh> baked;
        f.body->BakeMesh(baked);
        f.body->enabled(false);
        auto reference = eng::Object::Create("Baked")->AddComponent<eng::MeshRenderer>();
        reference->mesh = baked;
        reference->sharedMaterial(material);
        eng::Image cpu = Shoot();
        EXPECT_LE(DifferentPixels(gpu, cpu), 2) << "of " << kSize * kSize;
        if (!wide) gpu.SavePng((support::DataDir() / "skinned_gpu.png").string());
        eng::Object::DestroyImmediate(f.root);
        eng::Object::DestroyImmediate(reference->object());
    }
}

TEST_F(Skinning, BoundsFollowTheBonesAndHoldEveryPosedVertex) {
    auto material = eng::Material::Create("Unlit/Color");
    material->color(Color::red());
    // Standing left of the view: only the arm, swung right and stretched, reaches into it.
    Figure f = AddFigure(StripMesh(), material, {-3, 0, 0});
    EXPECT_LT(At(Shoot(), -0.9f, 0.5f).r, 0.01f);
    f.arm->localRotation(eng::Quat::Euler(0, 0, -90));
    f.arm->localScale({4, 4, 4});
    EXPECT_GT(At(Shoot(), 0.4f, 0).r, 0.9f) << "culled by its rest pose's box";

    const Vec3 poses[] = {{0, 0, -90}, {0, 0, 135}, {60, 20, 10}, {-80, 0, 45}};
    for (Vec3 euler : poses) {
        f.arm->localRotation(eng::Quat::Euler(euler.x, euler.y, euler.z));
        std::shared_ptr<eng::Mesh> posed;
        f.body->BakeMesh(posed);
        eng::Bounds box = f.body->bounds();
        box.Expand(1e-4f);
        for (Vec3 v : posed->vertices)
            EXPECT_TRUE(box.Contains(v))
                << euler.x << " " << euler.y << " " << euler.z << ": " << v.x << " " << v.y << " " << v.z;
    }
}

TEST_F(Skinning, FiguresOfOneMeshShareItsBuffersAndUnchangedRenderersFillNothingAgain) {
    auto mesh = StripMesh();
    auto material = eng::Material::Create("Unlit/Color");
    std::vector<Figure> figures;
    for (float x : {-0.6f, 0.0f, 0.6f}) figures.push_back(AddFigure(mesh, material, {x, 0, 0}));
    auto texture = eng::Texture2D::FromImage({2, 2, std::vector<std::uint8_t>(16, 255)}, "white2x2");
    auto sprite = eng::Object::Create("Sprite")->AddComponent<eng::SpriteRenderer>();
    sprite->sprite = eng::Sprite::Create(texture, {0, 0, 2, 2}, {0.5f, 0.5f}, 20);
    sprite->transform()->position({0, 0.8f, 0});
    auto tiles = eng::Object::Create("Tiles")->AddComponent<eng::Tilemap>();
    tiles->cellSize = {0.1f, 0.1f};
    tiles->SetTile({-8, -8}, sprite->sprite);
    Shoot();

    for (int frame = 0; frame < 3; ++frame) {
        // Every figure in a pose of its own, every frame.
        for (std::size_t i = 0; i < figures.size(); ++i)
            figures[i].arm->localRotation(eng::Quat::Euler(0, 0, float(20 * frame + 30 * int(i))));
        const eng::RenderCounts before = eng::RenderCounters();
        Shoot();
        EXPECT_EQ((eng::RenderCounters() - before).bufferUploads, 0u) << "frame " << frame;
        EXPECT_EQ((eng::RenderCounters() - before).textureUploads, 0u) << "frame " << frame;
        EXPECT_EQ((eng::RenderCounters() - before).drawCalls, 5u) << "one a figure, the sprite and the tiles";
    }
    // What changes is filled again, once.
    sprite->color = Color::red();
    tiles->SetTile({-7, -8}, sprite->sprite);
    const eng::RenderCounts changed = eng::RenderCounters();
    Shoot();
    EXPECT_EQ((eng::RenderCounters() - changed).bufferUploads, 2u);
    const eng::RenderCounts unchanged = eng::RenderCounters();
    Shoot();
    EXPECT_EQ((eng::RenderCounters() - unchanged).bufferUploads, 0u);
}

/// Turns the picture negative while on; off, it says it leaves the picture alone.
class Negative : public eng::ImageEffect {
public:
    bool on = true;
    int drawn = 0;
    std::shared_ptr<eng::Material> material;

    bool changesPicture() const override { return on; }
    void OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) override {
        ++drawn;
        eng::Graphics::Blit(source, &destination, material.get(), -1);
    }
};

TEST_F(Skinning, AScreenEffectDrawsOnlyWhileItChangesThePicture) {
    auto shader = eng::Shader::Load("Test/Negative", R"(#pass Copy cull=off zwrite=off ztest=always
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = vec4(a_position.xy, 0.0, 1.0); }
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, v_uv).rgb, 1.0); }
)",
                                    "test shader");
    ASSERT_TRUE(shader);
    auto effect = camera->object()->AddComponent<Negative>();
    effect->material = std::make_shared<eng::Material>(shader);
    EXPECT_GT(At(Shoot(), 0, 0).r, 0.99f) << "the black background turned white";
    EXPECT_EQ(effect->drawn, 1);

    effect->on = false;
    const eng::RenderCounts before = eng::RenderCounters();
    EXPECT_LT(At(Shoot(), 0, 0).r, 0.01f);
    EXPECT_EQ(effect->drawn, 1);
    EXPECT_EQ((eng::RenderCounters() - before).drawCalls, 0u) << "no copy of the picture for the effect";
}

TEST_F(Skinning, APassWhoseWhenValueIsZeroIsNotDrawn) {
    // A green outline pass that draws only while "_Width" is above 0, then the red body.
    auto shader = eng::Shader::Load("Test/When", R"(#pass Outline cull=off when=_Width
#vertex
in vec3 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform float _Width;
void main() { gl_Position = eng_MatrixVP * eng_ObjectToWorld * vec4(a_position * (1.0 + _Width), 1.0); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
#pass Body cull=off ztest=always
)" + std::string(kPlacedVertex) + R"(#fragment
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
)",
                                    "test shader");
    ASSERT_TRUE(shader);
    auto material = std::make_shared<eng::Material>(shader);
    auto quad = eng::Object::Create("Quad")->AddComponent<eng::MeshRenderer>();
    quad->mesh = eng::Mesh::Quad();
    quad->sharedMaterial(material);
    const struct {
        bool set;
        float width;
        std::uint64_t draws;
        bool outline;
    } cases[] = {{true, 0.5f, 2, true}, {true, 0, 1, false}, {true, -1, 1, false}, {false, 0, 2, true}};
    for (auto [set, width, draws, outline] : cases) {
        SCOPED_TRACE(width);
        material->Clear();
        // Unset, the uniform keeps the last value drawn with (0.5 from the first case).
        if (set) material->SetFloat("_Width", width);
        const eng::RenderCounts before = eng::RenderCounters();
        eng::Image image = Shoot();
        EXPECT_EQ((eng::RenderCounters() - before).drawCalls, draws);
        EXPECT_GT(At(image, 0, 0).r, 0.9f);
        EXPECT_EQ(At(image, 0.6f, 0).g > 0.9f, outline);
    }
}

}  // namespace
}  // namespace rendertest
