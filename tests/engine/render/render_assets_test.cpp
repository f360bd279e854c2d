/*
 * Packs a texture, a shader, materials, a render texture and a model into one package, loads them
 * by path and draws the result. The picture and the model are first made with the fixture's own
 * drawing and glTF writer, then stored as package content. A second test needs no drawing and
 * checks how a property block stores, orders, copies and defaults its values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/assets_fixture.h"
#include "engine/assets/resources.h"
#include "engine/core/error.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_loader.h"
#include "engine/render/render_assets.h"
#include "engine/render/shader.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

// Opened as binary so that PNG and buffer bytes come through unchanged on platforms that translate
// line ends.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Registers the render asset types after the base set-up. When the base skips for want of a
// context, only its own SetUp returns early; the registration still runs, and the test body does
// not.
class RenderAssets : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        eng::InstallRenderAssetTypes();
    }
};

TEST_F(RenderAssets, ContentShadersMaterialsTexturesAndModelsLoadByPath) {
    // A picture made by drawing, then read back as content.
    auto m = eng::Material::Create("Unlit/Color");
    m->color({0, 0, 1, 1});
    auto quad = eng::Object::Create("Quad");
    // The camera sees two units each way, so this scale fills the whole picture with blue and any
    // pixel of the saved PNG will do for the check.
    quad->transform()->localScale({2, 2, 1});
    auto r = quad->AddComponent<eng::MeshRenderer>();
    r->mesh = eng::Mesh::Quad();
    r->sharedMaterial(m);
    std::string png = (support::DataDir() / "blue.png").string();
    ASSERT_TRUE(Shoot().SavePng(png));
    // Gone before the last picture is taken, where it would cover the strip and the glass quad.
    eng::Object::DestroyImmediate(quad);

    // The model's buffer goes inline, as a bundle needs it.
    std::string gltf = ReadAll(WriteSkinnedStrip(support::DataDir() / "strip"));
    // The 9 is the length of "strip.bin", so just the file name inside the uri gives way to the
    // data text.
    gltf.replace(
        gltf.find("strip.bin"), 9, "data:application/octet-stream;base64," + [&] {
            std::string bin = ReadAll((support::DataDir() / "strip" / "strip.bin").string());
            static const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            std::string out;
            for (std::size_t i = 0; i < bin.size(); i += 3) {
                // Three bytes are packed into 24 bits and cut into four groups of six. The cast to
                // an unsigned byte comes first, since a plain char may be signed and a byte above
                // 127 would then fill the upper bits.
                unsigned v = unsigned(std::uint8_t(bin[i])) << 16;
                if (i + 1 < bin.size()) v |= unsigned(std::uint8_t(bin[i + 1])) << 8;
                if (i + 2 < bin.size()) v |= unsigned(std::uint8_t(bin[i + 2]));
                out += digits[(v >> 18) & 63];
                out += digits[(v >> 12) & 63];
                // Missing bytes at the end become padding. The strip's 344 bytes make 114 full
                // groups and 2 bytes over, so the last group ends in one "=" and the text is 460
                // characters long.
                out += i + 1 < bin.size() ? digits[(v >> 6) & 63] : '=';
                out += i + 2 < bin.size() ? digits[v & 63] : '=';
            }
            return out;
        }());

    assets_test::MakePackage(
        "render",
        {
            {"Textures/blue.png", ReadAll(png)},
            {"Shaders/Tint.shader",
             "#pass Forward cull=off\n#vertex\nin vec3 a_position;\nuniform mat4 eng_ObjectToWorld;\n"
             "uniform mat4 eng_MatrixVP;\nvoid main() { gl_Position = eng_MatrixVP * eng_ObjectToWorld * "
             "vec4(a_position, 1.0); }\n#fragment\nuniform vec4 _Tint;\nuniform sampler2D _MainTex;\n"
             "out vec4 c;\nvoid main() { c = _Tint * texture(_MainTex, vec2(0.5)); }\n"},
            {"Materials/Glass.mat",
             R"({"shader": "Unlit/Color", "queue": 3100, "colors": {"_Color": [1, 1, 0]},
                                    "textures": {"_MainTex": "Textures/blue"}})"},
            {"Materials/Bad.mat", R"({"shader": "Unlit/Color", "colour": {}})"},
            {"Targets/Mirror.rendertexture", R"({"width": 32, "height": 16, "depth": 0})"},
            {"Models/strip.gltf", gltf},
        });

    auto texture = eng::Resources::Load<eng::Texture2D>("Textures/blue");
    ASSERT_TRUE(texture);
    EXPECT_NEAR(texture->GetPixel(10, 10).b, 1, 0.01f);

    auto tint = eng::Resources::Load<eng::Shader>("Shaders/Tint");
    ASSERT_TRUE(tint);
    // The name is the file's own, without its folder or extension.
    EXPECT_EQ(eng::Shader::Find("Tint"), tint) << "a loaded shader is found by name";

    auto glass = eng::Resources::Load<eng::Material>("Materials/Glass");
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->name(), "Glass");
    EXPECT_EQ(glass->renderQueue(), 3100);
    // The material's texture reference and the direct load above must give the same object, not
    // two copies of the picture.
    EXPECT_EQ(glass->mainTexture(), texture);
    // The content shader draws with the texture the material file named.
    glass->shader(tint);
    // A white tint leaves the sampled texture as it is, so the quad can come out blue only if
    // _MainTex outlived the change of shader.
    glass->SetColor("_Tint", {1, 1, 1, 1});

    try {
        eng::Resources::Load<eng::Material>("Materials/Bad");
        ADD_FAILURE() << "a material with an unknown field loaded";
    } catch (const eng::Error &e) {
        // The message has to name the file, so that a content author can find the faulty one.
        EXPECT_NE(std::string(e.what()).find("Bad.mat"), std::string::npos) << e.what();
    }

    auto mirror = eng::Resources::Load<eng::RenderTexture>("Targets/Mirror");
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->width(), 32);
    EXPECT_EQ(mirror->depth(), 0);

    auto model = eng::Resources::Load<eng::ModelAsset>("Models/strip");
    ASSERT_TRUE(model);
    auto root = model->Instantiate({}, "Unlit/Color");
    ASSERT_TRUE(root);
    auto on_quad = eng::Object::Create("Lit quad");
    // Spans 0.35 to 0.85 on both axes, clear of the strip, which reaches only 0.2 from the middle.
    on_quad->transform()->position({0.6f, 0.6f, 0});
    on_quad->transform()->localScale({0.5f, 0.5f, 1});
    auto lit = on_quad->AddComponent<eng::MeshRenderer>();
    lit->mesh = eng::Mesh::Quad();
    lit->sharedMaterial(glass);
    eng::Image image = Shoot();
    EXPECT_NEAR(At(image, 0, -0.7f).r, 1, 0.05f);
    EXPECT_NEAR(At(image, 0.6f, 0.6f).b, 1, 0.05f);
}

TEST(PropertyValues, KeepTheirKindAndFirstSetOrderAndReadUnknownNamesAsDefaults) {
    eng::MaterialPropertyBlock block;
    block.SetFloat("_HitGlow", 2);
    block.SetColor("_HitColor", eng::Color{1, 0, 0, 1});
    block.SetMatrix("_PosM", eng::Mat4::TRS({1, 2, 3}, eng::Quat::identity(), {1, 1, 1}));
    // Set again: the value changes, its place does not; a new kind replaces the old one.
    block.SetVector("_HitGlow", {4, 5, 6, 7});
    block.SetFloat("_LightDir", 1);
    block.SetVector("_LightDir", {0.5f, 1, 2, 0.25f});

    std::vector<std::string> names;
    for (const auto &[name, value] : block.values()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"_HitGlow", "_HitColor", "_PosM", "_LightDir"}));
    EXPECT_EQ(block.GetFloat("_HitGlow"), 0) << "a value of another kind reads as the default";
    EXPECT_EQ(block.GetVector("_HitGlow").z, 6);
    EXPECT_EQ(block.GetColor("_HitColor").r, 1);
    // Matrices are stored by column, so elements 12 to 14 hold the translation 1, 2, 3 and element
    // 13 is its y.
    EXPECT_EQ(block.GetMatrix("_PosM").m[13], 2);
    EXPECT_EQ(block.GetVector("_LightDir").w, 0.25f);

    // Reading names never set hands out no ids and gives the defaults.
    EXPECT_FALSE(block.Has("_NeverSetInAnyBlock"));
    // The default matrix is the identity, hence a 1 in the first element.
    EXPECT_EQ(block.GetMatrix("_NeverSetInAnyBlock").m[0], 1);
    EXPECT_EQ(eng::FindShaderPropertyId("_NeverSetInAnyBlock"), -1);
    EXPECT_EQ(eng::ShaderPropertyName(eng::ShaderPropertyId("_LightDir")), "_LightDir");

    // A block read, changed and written back, as a renderer's is.
    eng::MaterialPropertyBlock copy;
    copy.SetFloat("_Opacity", 1);
    copy = block;
    copy.SetFloat("_Opacity", 0.5f);
    // The four values taken over from the block and _Opacity.
    EXPECT_EQ(copy.values().size(), 5u);
    EXPECT_FALSE(block.Has("_Opacity"));
    // Clearing the source must not reach into the copy made from it.
    block.Clear();
    EXPECT_TRUE(block.isEmpty());
    EXPECT_EQ(copy.GetColor("_HitColor").r, 1);
}

}  // namespace
}  // namespace rendertest
