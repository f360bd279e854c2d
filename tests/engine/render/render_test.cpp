/*
 * Builds small scenes in front of the fixture's camera, draws them and compares single pixels with
 * colours worked out by hand. Most pictures are read from the 64 x 64 target; the window tests run
 * whole frames and read the kept last frame instead. Where the picture alone can't tell, tests
 * take the difference of two readings of the render counters. Anti-aliasing, ambient light, window
 * size and frame keeping belong to the process, so tests that change them set them back at their
 * end for those that follow.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <tuple>

#include "engine/app/application.h"
#include "engine/render/graphics.h"
#include "engine/render/height_fog.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_loader.h"
#include "engine/render/overdraw_monitor.h"
#include "engine/render/render_stats.h"
#include "engine/render/screen.h"
#include "engine/render/screen_effects.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/tilemap.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/raster.h"
#include "model_fixtures.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::Color;

// Alpha is left out of the comparison, so an expected colour may carry any alpha. The tolerance
// itself still counts as near.
bool Near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// 0.05 is about 12 steps of an 8-bit channel, enough for rounding in the shader and the target.
bool Near(Color a, Color b) { return Near(a, b, 0.05f); }

::testing::AssertionResult Looks(const eng::Image &image, float x, float y, Color expected,
                                 float tolerance = 0.05f) {
    // The point is in world units on the z = 0 plane. One unit is 32 pixels, so x = 0.7 gives 1.7
    // x 0.5 x 64 = 54.4 and reads column 54. This holds for images of the fixture's size.
    Color c = RenderTest::At(image, x, y);
    if (Near(c, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << ") got " << c.r << " " << c.g << " " << c.b << ", wanted "
           << expected.r << " " << expected.g << " " << expected.b;
}

// Puts a unit quad into the scene, so the scale is its width and height in world units and a scale
// of 2 x 2 fills the view. The renderer is returned because tests go on from it to the object, its
// layer or its property block.
eng::Handle<eng::MeshRenderer> AddQuad(const char *name, eng::Vec3 position, eng::Vec3 scale,
                                       std::shared_ptr<eng::Material> material) {
    auto object = eng::Object::Create(name);
    object->transform()->position(position);
    object->transform()->localScale(scale);
    auto renderer = object->AddComponent<eng::MeshRenderer>();
    renderer->mesh = eng::Mesh::Quad();
    renderer->sharedMaterial(std::move(material));
    return renderer;
}

/// Draws its "_Color" at half brightness.
std::shared_ptr<eng::Shader> HalfShader() {
    // Loading also makes the shader known by its name, which a later test relies on when it asks a
    // model for "Test/Half". _Color is its only material property, so a material that uses it has
    // no _MainTex.
    return eng::Shader::Load("Test/Half", std::string("#pass Forward\n") + kPlacedVertex + R"(#fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * 0.5, 1.0); }
)",
                             "test shader");
}

// Adds the two-joint strip to the render fixture, drawn unlit so that its red arrives in the
// picture unchanged.
class ModelRender : public RenderTest {
protected:
    eng::Handle<eng::Object> LoadStrip() {
        auto root =
            eng::ModelLoader::Instantiate(WriteSkinnedStrip(support::DataDir() / "strip"), {}, "Unlit/Color");
        // An ASSERT can't be used in a function that returns a value. The failure is only recorded
        // here, and the callers assert on the root themselves before they go on.
        EXPECT_TRUE(root);
        return root;
    }
};

TEST_F(ModelRender, SkinnedModelFollowsItsBonesInTwoPoses) {
    auto root = LoadStrip();
    ASSERT_TRUE(root);
    eng::Image rest = Shoot();
    EXPECT_TRUE(Looks(rest, 0, 0.7f, Color::red()));
    EXPECT_TRUE(Looks(rest, 0, -0.7f, Color::red()));
    // The strip is 0.4 wide and stands upright, so nothing of it reaches x = 0.7 until the arm
    // turns.
    EXPECT_TRUE(Looks(rest, 0.7f, 0, Color::black()));

    // Arm turned a quarter clockwise seen by the camera: the upper half points to +x.
    root->transform()->Find("Hip/Arm")->localRotation(eng::Quat::Euler(0, 0, -90));
    eng::Image turned = Shoot();
    // Only the top row of vertices belongs to Arm. Turned by -90 degrees, (-0.2, 1) goes to (1,
    // 0.2) and (0.2, 1) to (1, -0.2), while the row at y = 0 stays with Hip. The upper half
    // therefore lies along +x and leaves its old place black.
    EXPECT_TRUE(Looks(turned, 0, 0.7f, Color::black()));
    EXPECT_TRUE(Looks(turned, 0.7f, 0, Color::red()));
    EXPECT_TRUE(Looks(turned, 0, -0.7f, Color::red()));
    turned.SavePng((support::DataDir() / "skinned_turned.png").string());
}

TEST_F(ModelRender, MirroredModelsStillShowTheirFrontFaces) {
    auto root = LoadStrip();
    ASSERT_TRUE(root);
    root->transform()->Find("Hip/Arm")->localRotation(eng::Quat::Euler(0, 0, -90));
    // A negative scale on one axis reverses the winding of the triangles on screen. The renderer
    // has to turn its idea of the front face round with it, for the skinned model here and for the
    // plain quad below.
    root->transform()->localScale({-1, 1, 1});
    auto plain = eng::Material::Create("Unlit/Color");
    plain->color(Color::green());
    AddQuad("Mirrored quad", {0.6f, 0.6f, 0}, {-0.4f, 0.4f, 1}, plain);

    eng::Image image = Shoot();
    // The arm now points to -x; the back-face culling did not drop the flipped triangles.
    EXPECT_TRUE(Looks(image, -0.7f, 0, Color::red()));
    EXPECT_TRUE(Looks(image, 0.7f, 0, Color::black()));
    EXPECT_TRUE(Looks(image, 0, -0.7f, Color::red()));
    EXPECT_TRUE(Looks(image, 0.6f, 0.6f, Color::green()));
}

TEST_F(RenderTest, PropertyBlockTintsOneOfTwoRenderersAndSurvivesAShaderSwap) {
    auto shared = eng::Material::Create("Unlit/Color");
    shared->set_name("Shared");
    auto left = AddQuad("Left", {-0.5f, 0, 0}, {0.8f, 0.8f, 1}, shared);
    auto right = AddQuad("Right", {0.5f, 0, 0}, {0.8f, 0.8f, 1}, shared);
    eng::MaterialPropertyBlock block;
    // The block is read from the renderer first and then written back, so values it already held
    // would be kept.
    right->GetPropertyBlock(block);
    block.SetColor("_Color", Color::red());
    right->SetPropertyBlock(block);

    eng::Image image = Shoot();
    EXPECT_TRUE(Looks(image, -0.5f, 0, Color::white()));
    EXPECT_TRUE(Looks(image, 0.5f, 0, Color::red()));

    // Another shader on the shared material: the block still wins on the right.
    auto tinted = HalfShader();
    ASSERT_TRUE(tinted);
    shared->shader(tinted);
    // The properties a material has follow its present shader: the new one declares _Color and no
    // _MainTex.
    EXPECT_TRUE(shared->HasProperty("_Color"));
    EXPECT_FALSE(shared->HasProperty("_MainTex"));
    image = Shoot();
    // The left quad has the material's white, halved to 0.5. The right one has the block's red,
    // halved the same way, which shows that the block is applied over the material whatever the
    // shader.
    EXPECT_TRUE(Looks(image, -0.5f, 0, {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Looks(image, 0.5f, 0, {0.5f, 0, 0}));

    // An own copy keeps the name and leaves the other renderer alone.
    auto own = left->material();
    EXPECT_EQ(own->name(), "Shared");
    own->color(Color::blue());
    EXPECT_EQ(right->sharedMaterial(), shared);
    image = Shoot();
    EXPECT_TRUE(Looks(image, -0.5f, 0, {0, 0, 0.5f}));
    EXPECT_TRUE(Looks(image, 0.5f, 0, {0.5f, 0, 0}));
}

/// Runs a built-in screen shader over its camera's picture, as the game's post effects do:
/// one blit for each listed pass (-1 draws every pass of the shader in one blit).
class ShaderEffect : public eng::ImageEffect {
public:
    std::shared_ptr<eng::Material> material;
    // Pass indices in the order they run; the same index may come up more than once.
    std::vector<int> passes;

    // Works with two temporaries in turn. The source is copied into a, each pass reads a and
    // writes b, and the swap makes a the newest picture again. A pass therefore never reads the
    // texture it draws into, and with no passes listed the source simply goes through. Both
    // temporaries are given back at the end, which the blur test checks by the count still in use.
    void OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) override {
        auto a = eng::RenderTexture::GetTemporary(source.width(), source.height());
        auto b = eng::RenderTexture::GetTemporary(source.width(), source.height());
        eng::Graphics::Blit(source, a.get(), nullptr, -1);
        for (int pass : passes) {
            eng::Graphics::Blit(*a, b.get(), material.get(), pass);
            std::swap(a, b);
        }
        eng::Graphics::Blit(*a, &destination, nullptr, -1);
        eng::RenderTexture::ReleaseTemporary(a);
        eng::RenderTexture::ReleaseTemporary(b);
    }
};

TEST_F(RenderTest, TheBlurShaderSoftensAnEdgeOnlyWhileItsEffectIsEnabled) {
    auto white = eng::Material::Create("Unlit/Color");
    // Covers x from 0 to 1, the right half of the view, so the edge falls between columns 31 and
    // 32.
    AddQuad("Half", {0.5f, 0, 0}, {1, 2, 1}, white);
    auto blur = camera->object()->AddComponent<ShaderEffect>();
    blur->material = eng::Material::Create("Hidden/Blur");
    ASSERT_TRUE(blur->material);
    blur->material->SetFloat("_BlurSize", 1.5f);
    // Three rounds of both passes. Pass 1 is the vertical one, and each round widens the blur.
    blur->passes = {0, 1, 0, 1, 0, 1};

    eng::Image soft = Shoot();
    Color edge_in = soft.GetPixel(kSize / 2, kSize / 2), edge_out = soft.GetPixel(kSize / 2 - 1, kSize / 2);
    EXPECT_GT(edge_out.r, 0.1f);
    EXPECT_LT(edge_in.r, 0.9f);
    // Columns 4 and 59 lie some 27 pixels from the edge, farther than the blur may reach, so they
    // must keep their plain colours.
    EXPECT_TRUE(Near(soft.GetPixel(4, kSize / 2), Color::black()));
    EXPECT_TRUE(Near(soft.GetPixel(kSize - 5, kSize / 2), Color::white()));
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0);

    blur->enabled(false);
    eng::Image sharp = Shoot();
    EXPECT_TRUE(Near(sharp.GetPixel(kSize / 2, kSize / 2), Color::white()));
    EXPECT_TRUE(Near(sharp.GetPixel(kSize / 2 - 1, kSize / 2), Color::black()));
}

TEST_F(RenderTest, TheRadialBlurShaderSmearsTowardsItsCentre) {
    auto white = eng::Material::Create("Unlit/Color");
    // The dot covers 0.375 to 0.625 on both axes, up and to the right of the centre.
    AddQuad("Dot", {0.5f, 0.5f, 0}, {0.25f, 0.25f, 1}, white);
    auto radial = camera->object()->AddComponent<ShaderEffect>();
    radial->material = eng::Material::Create("Hidden/RadialBlur");
    ASSERT_TRUE(radial->material);
    // The centre is given in picture coordinates from 0 to 1, so this is the middle of the view,
    // world point (0, 0).
    radial->material->SetVector("_Center", {0.5f, 0.5f, 0, 0});
    radial->material->SetFloat("_Strength", 0.5f);
    radial->passes = {-1};
    eng::Image image = Shoot();
    // Beyond the dot, seen from the centre, picks up some of it; the opposite corner does not.
    EXPECT_GT(At(image, 0.85f, 0.85f).r, 0.05f);
    // The dot loses brightness itself, because samples taken along the line to the centre also
    // meet the black around it.
    EXPECT_LT(At(image, 0.5f, 0.5f).r, 0.95f);
    EXPECT_TRUE(Near(At(image, -0.8f, -0.8f), Color::black()));
}

// A camera drawing into a texture of another shape than the window takes the texture's
// shape: a square stays square in a texture twice as wide as high.
TEST_F(RenderTest, ACameraIntoATextureDrawsWithTheTexturesShape) {
    // 128 x 64 against a square window. With the window's shape the square would come out
    // stretched to twice its height in width.
    auto wide = std::make_shared<eng::RenderTexture>(2 * kSize, kSize);
    camera->targetTexture(wide);
    AddQuad("Square", {0, 0, 0}, {1, 1, 1}, eng::Material::Create("Unlit/Color"));
    for (bool orthographic : {true, false}) {
        camera->orthographic = orthographic;
        camera->Render();
        const eng::Image image = wide->ReadPixels();
        // Counts white pixels along the middle row and the middle column. In the orthographic view
        // two units fill 64 pixels, so both should be about 32. The perspective size depends on
        // the field of view, so there the test asks only that the two agree and that the square is
        // visible.
        int across = 0, down = 0;
        for (int x = 0; x < image.width; ++x) across += Near(image.GetPixel(x, kSize / 2), Color::white());
        for (int y = 0; y < image.height; ++y) down += Near(image.GetPixel(kSize, y), Color::white());
        EXPECT_GT(down, 4) << orthographic;
        EXPECT_NEAR(across, down, 1) << (orthographic ? "orthographic" : "perspective");
    }
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoOneTexture) {
    auto white = eng::Material::Create("Unlit/Color");
    auto quad = AddQuad("Quad", {0, 0, 0}, {1, 1, 1}, white);
    quad->object()->layer(8);
    // The base camera draws everything except layer 8 and the overlay draws nothing else, so the
    // quad is visible only through the overlay.
    camera->cullingMask = ~(1 << 8);
    camera->backgroundColor = Color::red();
    camera->depth = 1;
    // Clearing only the depth keeps the red that the base camera, with its lower depth, has
    // already drawn.
    auto overlay = AddCamera("Overlay", 1 << 8, eng::CameraClearFlags::Depth, 2, target);

    eng::Camera::RenderAll();
    eng::Image image = target->ReadPixels();
    EXPECT_TRUE(Looks(image, 0, 0, Color::white()));
    EXPECT_TRUE(Looks(image, 0.8f, 0.8f, Color::red()));

    // Drawn the other way round, the base camera's clear wipes the overlay.
    overlay->depth = 0;
    eng::Camera::RenderAll();
    EXPECT_TRUE(Looks(target->ReadPixels(), 0, 0, Color::red()));

    // A cull distance of the quad's layer hides it from the overlay.
    overlay->depth = 2;
    std::vector<float> distances(32);
    // The distances are indexed by layer. The quad is 5 units from the camera, so a limit of 2 on
    // its layer culls it and the base camera's red remains.
    distances[8] = 2;
    overlay->layerCullDistances(distances);
    eng::Camera::RenderAll();
    EXPECT_TRUE(Looks(target->ReadPixels(), 0, 0, Color::red()));
}

TEST_F(RenderTest, ReplacementShaderDrawsEveryRendererWithMaterialValues) {
    auto m = eng::Material::Create("Unlit/Color");
    m->color({0, 1, 1, 1});
    AddQuad("Quad", {0, 0, 0}, {1, 1, 1}, m);
    camera->SetReplacementShader(HalfShader());
    // The replacement shader halves _Color but takes the value from the quad's own material: (0,
    // 1, 1) becomes (0, 0.5, 0.5). After the reset the material's own shader draws again.
    EXPECT_TRUE(Looks(Shoot(), 0, 0, {0, 0.5f, 0.5f}));
    camera->ResetReplacementShader();
    EXPECT_TRUE(Looks(Shoot(), 0, 0, {0, 1, 1}));
}

TEST_F(RenderTest, PictureSurvivesAPngRoundTrip) {
    auto m = eng::Material::Create("Unlit/Color");
    m->color({1, 0.5f, 0, 1});
    // Fills the upper right quarter of the view. Pixel (60, 60) is then orange and pixel (3, 3)
    // background, which also catches a picture saved or loaded upside down.
    AddQuad("Quad", {0.5f, 0.5f, 0}, {1, 1, 1}, m);
    std::string path = (support::DataDir() / "shot.png").string();
    ASSERT_TRUE(Shoot().SavePng(path));
    auto loaded = eng::Texture2D::Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), kSize);
    // The tolerance is tighter here because only storage in 8 bits lies between the values: 0.5
    // comes back within 1/255.
    EXPECT_TRUE(Near(loaded->GetPixel(kSize - 4, kSize - 4), {1, 0.5f, 0}, 0.01f));
    EXPECT_TRUE(Near(loaded->GetPixel(3, 3), Color::black(), 0.01f));

    // The loaded texture draws as the quad's picture.
    auto textured = eng::Material::Create("Unlit/Color");
    textured->mainTexture(loaded);
    AddQuad("Picture", {-0.5f, -0.5f, 0}, {1, 1, 1}, textured);
    eng::Image image = Shoot();
    // The picture is now shrunk onto the quad from -1 to 0. Its orange quarter lands between -0.5
    // and 0 and its black one between -1 and -0.5.
    EXPECT_TRUE(Looks(image, -0.25f, -0.25f, {1, 0.5f, 0}));
    EXPECT_TRUE(Looks(image, -0.75f, -0.75f, Color::black()));
}

TEST_F(RenderTest, CorruptFilesAreLoggedByNameAndTheFrameGoesOn) {
    support::LogCapture log;
    auto folder = support::DataDir() / "corrupt";
    std::filesystem::create_directories(folder);
    // A correct PNG signature followed by rubbish, so the file is recognised as a PNG and fails
    // only in its contents.
    std::ofstream(folder / "broken.png") << "\x89PNG\r\n\x1a\nnot really";
    std::ofstream(folder / "broken.gltf") << R"({"asset": {"version": "2.0"}, "nodes": [)";
    // The accessor claims 3000 vectors of three floats, 36000 bytes, while its buffer view holds
    // 12. The loader must refuse the model instead of reading past the buffer.
    std::ofstream(folder / "missing_buffer.gltf")
        << R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
             "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3000, "type": "VEC3"}],
             "bufferViews": [{"buffer": 0, "byteLength": 12}], "buffers": [{"byteLength": 12, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}]})";

    EXPECT_FALSE(eng::Texture2D::Load((folder / "broken.png").string()));
    EXPECT_TRUE(log.Contains("broken.png"));
    EXPECT_FALSE(eng::ModelLoader::Instantiate((folder / "broken.gltf").string()));
    EXPECT_TRUE(log.Contains("broken.gltf"));
    EXPECT_FALSE(eng::ModelLoader::Instantiate((folder / "missing_buffer.gltf").string()));
    EXPECT_TRUE(log.Contains("missing_buffer.gltf"));

    std::ofstream(folder / "broken.shader") << "#pass Forward\n#vertex\nvoid main() { nonsense; "
                                               "}\n#fragment\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    // The text divides properly into a pass with two stages, so a shader object is returned even
    // though the vertex stage can't compile. Its quad is then left out of the picture, and
    // isSupported tells the failure.
    auto shader = eng::Shader::LoadFile("Test/Broken", (folder / "broken.shader").string());
    ASSERT_TRUE(shader);
    auto m = std::make_shared<eng::Material>(shader);
    AddQuad("Quad", {0, 0, 0}, {1, 1, 1}, m);
    eng::Image image = Shoot();
    EXPECT_TRUE(log.Contains("broken.shader"));
    EXPECT_TRUE(Looks(image, 0, 0, Color::black()));
    EXPECT_FALSE(shader->isSupported());
    // Text without any pass is refused outright and gives no shader, unlike the case above.
    EXPECT_FALSE(eng::Shader::Load("Test/Empty", "just words", "empty.shader"));
    EXPECT_TRUE(log.Contains("empty.shader"));

    eng::FrameLoop::RunFrame();
    // Counted over the whole test, the earlier picture and this frame together.
    EXPECT_EQ(log.Count("broken.shader"), 1) << "a failed pass is not compiled again each frame";
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, ProjectorThrowsItsMaterialOntoGeometryInItsFrustum) {
    auto floor = eng::Material::Create("Unlit/Color");
    auto wall = AddQuad("Wall", {0, 0, 0}, {2, 2, 1}, floor);
    // _Projector takes a world position into the projector's clip space. After the division by w,
    // what lies in the frustum is within -1 to 1 on all three axes, and the shader discards the
    // rest. Depth writing is off because the red is laid over geometry that has already been
    // drawn.
    auto shadow = eng::Shader::Load("Test/Projected", R"(#pass Forward zwrite=off
#vertex
in vec3 a_position;
uniform mat4 eng_ObjectToWorld;
uniform mat4 eng_MatrixVP;
uniform mat4 _Projector;
out vec4 v_projected;
void main() {
    vec4 world = eng_ObjectToWorld * vec4(a_position, 1.0);
    v_projected = _Projector * world;
    gl_Position = eng_MatrixVP * world;
}
#fragment
in vec4 v_projected;
out vec4 fragColor;
void main() {
    vec3 p = v_projected.xyz / v_projected.w;
    if (any(greaterThan(abs(p), vec3(1.0)))) discard;
    fragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
)",
                                    "projected shader");
    ASSERT_TRUE(shadow);
    auto holder = eng::Object::Create("Projector");
    holder->transform()->position({-0.5f, 0, -3});
    auto projector = holder->AddComponent<eng::Projector>();
    projector->orthographic = true;
    // Half the height of the frustum: around (-0.5, 0) it reaches y from -0.4 to 0.4. The red must
    // therefore show at y = 0 but not at y = 0.7, nor on the right half of the wall.
    projector->orthographicSize = 0.4f;
    projector->material = std::make_shared<eng::Material>(shadow);

    eng::Image image = Shoot();
    EXPECT_TRUE(Looks(image, -0.5f, 0, Color::red()));
    EXPECT_TRUE(Looks(image, 0.5f, 0, Color::white()));
    EXPECT_TRUE(Looks(image, -0.5f, 0.7f, Color::white()));

    // The wall is on layer 0, so this bit takes away the projector's only receiver and the wall
    // shows its own white.
    projector->ignoreLayers = 1 << 0;
    EXPECT_TRUE(Looks(Shoot(), -0.5f, 0, Color::white()));
    projector->ignoreLayers = 0;
    // A projector draws nothing by itself: without the wall there is just the black background.
    wall->object()->SetActive(false);
    EXPECT_TRUE(Looks(Shoot(), -0.5f, 0, Color::black()));
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, OverdrawCountsTheLayersDrawnOverEachPixel) {
    auto m = eng::Material::Create("Unlit/Color");
    // This quad covers half the view and the next one a quarter, lying in front of part of it.
    // Hidden layers count as well, so the mean is 0.5 + 0.25 = 0.75 layers a pixel.
    AddQuad("Left half", {-0.5f, 0, 0}, {1, 2, 1}, m);
    AddQuad("Left quarter", {-0.5f, -0.5f, -0.1f}, {1, 1, 1}, m);
    auto monitor = camera->object()->AddComponent<eng::OverdrawMonitor>();
    monitor->sampleSize = 64;
    monitor->StartMeasurement();
    Frames(2);
    EXPECT_EQ(monitor->sampleCount(), 2);
    EXPECT_NEAR(monitor->lastOverdraw(), 0.75f, 0.01f);
    EXPECT_NEAR(monitor->accumulatedAverageOverdraw(), 0.75f, 0.01f);

    // Only the half is left, so the newest value drops to 0.5 while the maximum keeps the earlier
    // 0.75.
    eng::Object::DestroyImmediate(eng::Object::Find("Left quarter"));
    Frames(2);
    EXPECT_NEAR(monitor->lastOverdraw(), 0.5f, 0.01f);
    EXPECT_NEAR(monitor->maxOverdraw(), 0.75f, 0.01f);
    // The average runs over all four samples: (0.75 + 0.75 + 0.5 + 0.5) / 4 = 0.625.
    EXPECT_NEAR(monitor->accumulatedAverageOverdraw(), 0.625f, 0.01f);
    monitor->ResetSampling();
    monitor->ResetExtremes();
    monitor->StopMeasurement();
    // A frame after stopping must add no sample, or the count and the maximum just reset would no
    // longer be zero.
    Frames(1);
    EXPECT_EQ(monitor->sampleCount(), 0);
    EXPECT_EQ(monitor->maxOverdraw(), 0);
    // The camera's own picture is untouched by the measuring.
    EXPECT_TRUE(Looks(Shoot(), -0.5f, 0, Color::white()));
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, SpriteDrawsItsRectOfTheTextureTintedAndFlipped) {
    auto texture = std::make_shared<eng::Texture2D>(2, 1);
    // Point filtering keeps red and green from mixing around the border between the two texels.
    texture->filterMode(eng::FilterMode::Point);
    texture->SetPixel(0, 0, Color::red());
    texture->SetPixel(1, 0, Color::green());
    // The rect is in texels and the last argument is texels per unit, so 2 x 1 texels at 1 a unit
    // make a sprite two units wide and one high. Its top edge is at y = 0.5, which leaves y = 0.8
    // black.
    auto sprite = eng::Sprite::Create(texture, {0, 0, 2, 1}, {0.5f, 0.5f}, 1);
    auto object = eng::Object::Create("Sprite");
    auto renderer = object->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = sprite;
    eng::Image image = Shoot();
    EXPECT_TRUE(Looks(image, -0.5f, 0, Color::red()));
    EXPECT_TRUE(Looks(image, 0.5f, 0, Color::green()));
    EXPECT_TRUE(Looks(image, 0, 0.8f, Color::black()));

    renderer->flipX = true;
    // Half alpha over black halves each colour, and the flip has changed the sides over.
    renderer->color = {1, 1, 1, 0.5f};
    image = Shoot();
    EXPECT_TRUE(Looks(image, -0.5f, 0, {0, 0.5f, 0}));
    EXPECT_TRUE(Looks(image, 0.5f, 0, {0.5f, 0, 0}));
    // Only the right texel: half the size, still centred on the pivot.
    renderer->sprite = eng::Sprite::Create(texture, {1, 0, 1, 1}, {0.5f, 0.5f}, 1);
    renderer->flipX = false;
    renderer->color = Color::white();
    image = Shoot();
    EXPECT_TRUE(Looks(image, 0, 0, Color::green()));
    // One texel is one unit wide, from -0.5 to 0.5 around the pivot, so 0.75 is outside.
    EXPECT_TRUE(Looks(image, 0.75f, 0, Color::black()));
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, HeightFogCoversTheLowPartsOfTheScene) {
    auto m = eng::Material::Create("Unlit/Color");
    AddQuad("Wall", {0, 0, 0}, {2, 2, 1}, m);
    auto fog = eng::Object::Create("Height Fog Global")->AddComponent<eng::HeightFog>();
    fog->fogColor = {0, 0, 1, 1};
    // Fog is full at and below fullHeight and gone from clearHeight up. Halfway between, at y = 0,
    // white and blue mix evenly to (0.5, 0.5, 1).
    fog->fullHeight = -0.5f;
    fog->clearHeight = 0.5f;
    fog->startDistance = 0;
    // The wall is 5 units from the camera, beyond the whole distance range, so only the height
    // decides how much fog it gets.
    fog->endDistance = 1;
    eng::Image image = Shoot();
    EXPECT_TRUE(Looks(image, 0, -0.8f, Color::blue()));
    EXPECT_TRUE(Looks(image, 0, 0.8f, Color::white()));
    EXPECT_TRUE(Looks(image, 0, 0, {0.5f, 0.5f, 1}, 0.1f));

    // Kept to another camera, or switched off, the fog leaves this picture alone.
    fog->mainCamera = eng::Object::Create("Other")->AddComponent<eng::Camera>();
    EXPECT_TRUE(Looks(Shoot(), 0, -0.8f, Color::white()));
    fog->mainCamera = camera;
    EXPECT_TRUE(Looks(Shoot(), 0, -0.8f, Color::blue()));
    fog->enabled(false);
    EXPECT_TRUE(Looks(Shoot(), 0, -0.8f, Color::white()));
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, TrailFollowsItsObjectAndClears) {
    auto object = eng::Object::Create("Comet");
    object->transform()->position({-0.8f, 0, 0});
    auto trail = object->AddComponent<eng::TrailRenderer>();
    // Far longer than the nine frames of the test, so no point of the trail runs out before the
    // picture is taken.
    trail->time = 10;
    trail->startWidth = trail->endWidth = 0.3f;
    trail->endColor = Color::white();
    // Nine positions from -0.8 to 0.8. A frame must run after each move, because the trail picks
    // up the object's position as frames pass; moving without frames would leave no path behind.
    for (int i = 0; i <= 8; ++i) {
        object->transform()->position({-0.8f + 0.2f * float(i), 0, 0});
        Frames(1);
    }
    EXPECT_GE(trail->positionCount(), 8);
    eng::Image image = Shoot();
    EXPECT_TRUE(Looks(image, -0.5f, 0, Color::white()));
    EXPECT_TRUE(Looks(image, 0.5f, 0, Color::white()));
    // A width of 0.3 reaches 0.15 to either side of the path, so y = 0.5 stays clear.
    EXPECT_TRUE(Looks(image, 0, 0.5f, Color::black()));

    trail->Clear();
    EXPECT_TRUE(Looks(Shoot(), -0.5f, 0, Color::black()));
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, DepthOfFieldBlursWhatLiesOffFocus) {
    auto m = eng::Material::Create("Unlit/Color");
    // Two white bars on black, one at the focus and one far behind it.
    AddQuad("Near bar", {-0.5f, 0, 0}, {0.2f, 2, 1}, m);
    AddQuad("Far bar", {0.5f, 0, 20}, {0.2f, 2, 1}, m);
    auto dof = camera->object()->AddComponent<eng::DepthOfFieldEffect>();
    // The camera is at z = -5, so the bar at z = 0 is exactly 5 away and the one at z = 20 is 25
    // away.
    dof->focusDistance = 5;
    dof->aperture = 1;

    eng::Image image = Shoot();
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0);
    // The near bar stays whole; the far one spreads beyond its own width. (The empty
    // background lies at the far plane, so it blurs too.)
    EXPECT_TRUE(Looks(image, -0.5f, 0, Color::white()));
    EXPECT_LT(At(image, 0.5f, 0).r, 0.9f);
    // The view is orthographic, so the far bar still covers only 0.4 to 0.6 of x. Light at 0.65
    // can come only from the blur.
    EXPECT_GT(At(image, 0.5f + 0.15f, 0).r, 0.05f);

    // Focused on the far bar, the picture turns round.
    auto target_object = eng::Object::Create("Focus");
    target_object->transform()->position({0, 0, 20});
    dof->focusTarget = target_object->transform();
    // The target takes the place of focusDistance, and the focus is its distance from the camera:
    // 20 - (-5) = 25.
    EXPECT_FLOAT_EQ(dof->currentFocus(), 25);
    image = Shoot();
    EXPECT_TRUE(Looks(image, 0.5f, 0, Color::white()));
    EXPECT_LT(At(image, -0.5f, 0).r, 0.9f);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, TileLayerPlacesSpritesOnCellsAndConvertsPositions) {
    auto red = std::make_shared<eng::Texture2D>(1, 1);
    red->SetPixel(0, 0, Color::red());
    auto green = std::make_shared<eng::Texture2D>(1, 1);
    green->SetPixel(0, 0, Color::green());
    auto object = eng::Object::Create("Ground");
    // The origin of the grid is the object's position, here the lower left corner of the view.
    object->transform()->position({-1, -1, 0});
    auto tiles = object->AddComponent<eng::Tilemap>();
    tiles->cellSize = {0.5f, 0.5f};
    // One texel at 2 a unit is 0.5 units wide, just the size of a cell. Cell (0, 0) then covers -1
    // to -0.5 with its centre at -0.75, and cell (3, 3) has its centre at 0.75.
    tiles->SetTile({0, 0}, eng::Sprite::Create(red, {0, 0, 1, 1}, {0.5f, 0.5f}, 2));
    tiles->SetTile({3, 3}, eng::Sprite::Create(green, {0, 0, 1, 1}, {0.5f, 0.5f}, 2));
    eng::Image image = Shoot();
    EXPECT_TRUE(Looks(image, -0.75f, -0.75f, Color::red()));
    EXPECT_TRUE(Looks(image, 0.75f, 0.75f, Color::green()));
    EXPECT_TRUE(Looks(image, 0, 0, Color::black()));

    // The cell is the offset from the origin divided by the cell size and rounded down. For (0.1,
    // -0.4) that is 1.1 / 0.5 = 2.2 and 0.6 / 0.5 = 1.2, so cell (2, 1), whatever the z. The last
    // case gives -0.2, which must become -1; cutting off the fraction would put it into cell 0.
    const struct {
        eng::Vec3 world;
        eng::CellPosition cell;
    } rect_cases[] = {{{-0.9f, -0.9f, 0}, {0, 0}}, {{0.1f, -0.4f, 3}, {2, 1}}, {{-1.1f, -1.1f, 0}, {-1, -1}}};
    for (const auto &c : rect_cases) EXPECT_TRUE(tiles->WorldToCell(c.world) == c.cell) << c.world.x;
    // -1 + 2.5 x 0.5 = 0.25 across and -1 + 1.5 x 0.5 = -0.25 up.
    EXPECT_EQ(tiles->GetCellCenterWorld({2, 1}), eng::Vec3(0.25f, -0.25f, 0));

    tiles->cellLayout = eng::CellLayout::Isometric;
    // In the isometric layout the two conversions are checked against each other, with negative
    // cells among them: the centre of a cell must lead back to that cell.
    for (eng::CellPosition cell : {eng::CellPosition{0, 0}, {2, -1}, {-3, 4}})
        EXPECT_TRUE(tiles->WorldToCell(tiles->GetCellCenterWorld(cell)) == cell) << cell.x << "," << cell.y;

    // Setting no sprite removes the tile, so HasTile is false rather than true with an empty
    // picture.
    tiles->SetTile({0, 0}, nullptr);
    EXPECT_FALSE(tiles->HasTile({0, 0}));
    tiles->ClearAllTiles();
    EXPECT_EQ(tiles->tileCount(), 0);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, WarmUpCompilesEveryBuiltInShaderCleanly) {
    support::LogCapture log;
    eng::Shader::WarmupAllShaders();
    for (const char *name : {"Unlit/Color", "Unlit/Transparent", "Standard", "Hidden/Blit", "Hidden/Blur",
                             "Hidden/RadialBlur", "Hidden/DepthOfField", "Hidden/Overdraw"}) {
        auto shader = eng::Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        EXPECT_TRUE(shader->isSupported()) << name;
    }
    // Problems with a shader are expected in the log under this word; the first line logged is
    // shown when the check fails.
    EXPECT_FALSE(log.Contains("Shader")) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_FALSE(eng::Shader::Find("Blur")) << "names are whole";
    // A pass is found by its name and given as an index, the number a blit takes.
    EXPECT_EQ(eng::Shader::Find("Hidden/Blur")->FindPass("Vertical"), 1);
}

TEST_F(RenderTest, AWindowOpenedAgainTakesTheNewSizeAlsoALargerOne) {
    // Without a target texture the camera draws into the window, whose picture can be read after
    // the frame only because it is kept.
    camera->targetTexture(nullptr);
    camera->backgroundColor = Color::blue();
    eng::Graphics::keepLastFrame(true);
    // One size larger than the fixture's 64 x 64 and then one smaller, so the window is opened
    // again in both directions.
    for (auto [width, height] : {std::pair{96, 72}, std::pair{48, 36}}) {
        if (!support::OpenTestWindow(width, height)) GTEST_SKIP() << "no GLES 3.0 context";
        EXPECT_EQ(eng::Display::width(), width);
        eng::FrameLoop::RunFrame();
        const eng::Image &frame = eng::Graphics::lastFrame();
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        EXPECT_TRUE(Near(frame.GetPixel(width - 1, height - 1), Color::blue()))
            << width << " x " << height << ": the far corner is drawn too";
    }
    eng::Graphics::keepLastFrame(false);
    // Later tests take a window of the fixture's size for granted.
    ASSERT_TRUE(support::OpenTestWindow(kSize, kSize));
}

// Grown past the size it was first made at, the window (on the offscreen driver, a surface
// made again) draws and reads the whole picture, and shrinks back as well.
TEST_F(RenderTest, AWindowGrownPastItsFirstSizeDrawsAndReadsTheWholePicture) {
    camera->targetTexture(nullptr);
    eng::Graphics::keepLastFrame(true);
    for (auto [width, height] : {std::pair{1600, 1200}, std::pair{64, 48}}) {
        eng::Display::SetResolution(width, height);
        ASSERT_EQ(eng::Display::width(), width);
        ASSERT_EQ(eng::Display::height(), height);
        // A different colour for each size, so that a picture left over from the larger window
        // can't pass for the smaller one.
        camera->backgroundColor = width > 100 ? Color::green() : Color::red();
        eng::FrameLoop::RunFrame();
        const eng::Image &frame = eng::Graphics::lastFrame();
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        // The corners are where a viewport or a surface still at the old size would show.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{width - 1, height - 1}, std::pair{width - 1, 0}})
            EXPECT_TRUE(Near(frame.GetPixel(x, y), camera->backgroundColor))
                << width << " x " << height << " at " << x << ", " << y;
    }
    eng::Graphics::keepLastFrame(false);
    eng::Display::SetResolution(kSize, kSize);
}

// Pure arithmetic, so no window or context is needed. Within 1366 x 768 a 16:9 size is bound by
// the height: 768 x 16 / 9 = 1365.3, cut to 1365. Within 700 x 1250 the upright one is bound by
// the width: 700 x 16 / 9 = 1244.4, cut to 1244. The 4:3 room of 1024 x 768 differs too much in
// shape and is taken whole.
TEST(DisplayFit, AWindowLargerThanTheDesktopShrinksToItsShapeOrTakesTheDesktopsShape) {
    const struct {
        eng::PixelSize wanted, room, fitted;
    } cases[] = {
        // Of about the desktop's shape: the largest of its own shape within.
        {{1920, 1080}, {1280, 720}, {1280, 720}},
        {{1920, 1080}, {1366, 768}, {1365, 768}},
        {{1920, 1080}, {1370, 768}, {1365, 768}},
        {{1080, 1920}, {700, 1250}, {700, 1244}},
        // Fits: kept.
        {{1920, 1080}, {1920, 1080}, {1920, 1080}},
        {{1280, 720}, {1920, 1080}, {1280, 720}},
        {{1920, 1080}, {2560, 1920}, {1920, 1080}},
        // A desktop of another shape is filled, not barred.
        {{1920, 1080}, {1024, 768}, {1024, 768}},
        {{1920, 1080}, {1280, 1024}, {1280, 1024}},
        {{1000, 2000}, {1280, 700}, {1280, 700}},
    };
    for (const auto &c : cases) {
        eng::PixelSize fitted = eng::Display::FitWithin(c.wanted, c.room);
        EXPECT_EQ(fitted.width, c.fitted.width)
            << c.wanted.width << " x " << c.wanted.height << " in " << c.room.width << " x " << c.room.height;
        EXPECT_EQ(fitted.height, c.fitted.height)
            << c.wanted.width << " x " << c.wanted.height << " in " << c.room.width << " x " << c.room.height;
    }
}

TEST_F(RenderTest, TheWindowShowsItsCameraAtTheChosenResolutionUnlessPaused) {
    camera->targetTexture(nullptr);
    camera->backgroundColor = Color::blue();
    eng::Display::SetResolution(40, 30);
    EXPECT_EQ(eng::Display::width(), 40);
    // A camera that draws into the window takes its pixel size from the window.
    EXPECT_EQ(camera->pixelWidth(), 40);
    eng::Graphics::keepLastFrame(true);
    eng::FrameLoop::RunFrame();
    const eng::Image &frame = eng::Graphics::lastFrame();
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 30);
    EXPECT_TRUE(Near(frame.GetPixel(20, 15), Color::blue()));

    // While in the background nothing is drawn, so the kept frame stays as it was.
    camera->backgroundColor = Color::red();
    eng::Application::Pause(true);
    eng::FrameLoop::RunFrame();
    EXPECT_TRUE(Near(eng::Graphics::lastFrame().GetPixel(20, 15), Color::blue()));
    eng::Application::Pause(false);
    eng::FrameLoop::RunFrame();
    EXPECT_TRUE(Near(eng::Graphics::lastFrame().GetPixel(20, 15), Color::red()));
    eng::Graphics::keepLastFrame(false);

    // The screen is the window: its size, and an orientation that follows its shape.
    EXPECT_EQ(eng::Screen::width(), 40);
    EXPECT_EQ(eng::Screen::orientation(), eng::ScreenOrientation::LandscapeLeft);
    // Set through the screen and read through the display, which shows that both stand for one
    // window. Higher than wide, it counts as portrait.
    eng::Screen::SetResolution(30, 50, true);
    EXPECT_EQ(eng::Display::height(), 50);
    EXPECT_EQ(eng::Screen::orientation(), eng::ScreenOrientation::Portrait);
    eng::Display::SetResolution(kSize, kSize);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, DirectionalAndPointLightsReachTheStandardShader) {
    // The ambient light is shared by all scenes of the process. It is kept here and put back at
    // the end; black makes the lights below the only source of brightness.
    Color ambient = eng::RenderSettings::ambientLight();
    eng::RenderSettings::ambientLight(Color::black());
    auto white = eng::Material::Create("Standard");
    AddQuad("Wall", {0, 0, 0}, {2, 2, 1}, white);
    EXPECT_TRUE(Looks(Shoot(), 0, 0, Color::black())) << "no light, no ambient";

    auto sun = eng::Object::Create("Sun")->AddComponent<eng::Light>();  // shining along +z, onto the wall
    sun->intensity = 0.5f;
    eng::Image lit = Shoot();
    // The light meets the wall head on, so the angle takes nothing away and white times the
    // intensity gives 0.5 everywhere.
    EXPECT_TRUE(Looks(lit, -0.5f, 0, {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Looks(lit, 0.5f, 0, {0.5f, 0.5f, 0.5f, 1}));
    // Off before the point lights come, or its 0.5 would be added to theirs.
    sun->enabled(false);

    // A red light near the left half and a blue one near the right, each reaching 0.6.
    auto point = [](const char *name, eng::Vec3 at, Color color) {
        auto object = eng::Object::Create(name);
        object->transform()->position(at);
        auto light = object->AddComponent<eng::Light>();
        light->type = eng::LightType::Point;
        light->color = color;
        light->range = 0.6f;
        return light;
    };
    point("Red", {-0.5f, 0, -0.2f}, Color::red());
    auto blue = point("Blue", {0.5f, 0, -0.2f}, {0, 0, 1, 1});
    eng::Image points = Shoot();
    ASSERT_TRUE(points.SavePng(uitest::PicturePath("render_point_lights.png")));
    // Straight in front at 0.2 of 0.6: (1 - (0.2 / 0.6)^2)^2 of the colour.
    const float near = (1 - 0.04f / 0.36f) * (1 - 0.04f / 0.36f);
    EXPECT_TRUE(Looks(points, -0.5f, 0, {near, 0, 0, 1}));
    EXPECT_TRUE(Looks(points, 0.5f, 0, {0, 0, near, 1}));
    // The distance is the root of 0.9 squared plus 0.2 squared, about 0.92, and the range is 0.6.
    EXPECT_TRUE(Looks(points, -0.5f, 0.9f, Color::black())) << "beyond the red light's range";
    EXPECT_TRUE(Looks(points, 0, 0, Color::black())) << "between them, out of both ranges";
    // The falloff above divides by the range, so a range of zero is a case of its own and has to
    // give black.
    blue->range = 0;
    EXPECT_TRUE(Looks(Shoot(), 0.5f, 0, Color::black())) << "a light of no range gives nothing";
    eng::RenderSettings::ambientLight(ambient);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderTest, CamerasThatAllowItDrawTexturesMultisampled) {
    // A white square turned 30 degrees: its edges cross pixels.
    auto quad = AddQuad("Square", {0, 0, 0}, {1, 1, 1}, eng::Material::Create("Unlit/Color"));
    quad->transform()->rotation(eng::Quat::Euler(0, 0, 30));
    // Draws a picture and counts the pixels that are neither clearly black nor clearly white,
    // which for a white square on black are the blended ones on its edges.
    auto partly_covered = [this] {
        eng::Image image = Shoot();
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float r = image.GetPixel(x, y).r;
                n += r > 0.1f && r < 0.9f;
            }
        return n;
    };
    EXPECT_EQ(partly_covered(), 0) << "without anti-aliasing a pixel is in or out";
    eng::Display::antiAliasing(4);
    EXPECT_GT(partly_covered(), 20) << "edge pixels blend";
    camera->allowMSAA = false;
    EXPECT_EQ(partly_covered(), 0);
    camera->allowMSAA = true;
    // This camera keeps the colours already in the target. The last picture there was drawn
    // without multisampling, so blended pixels could come only from this drawing; after a
    // multisampled picture the count would mean nothing.
    camera->clearFlags = eng::CameraClearFlags::Depth;
    EXPECT_EQ(partly_covered(), 0) << "a camera that keeps the picture draws it as it is";
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    eng::Display::antiAliasing(0);
}

TEST_F(RenderTest, ACameraDrawingOnAfterAMultisampledOneSeesItsDepth) {
    // The multisampled camera draws a near white square; a second camera that keeps the
    // picture and its depth draws a far red one behind it, and one that clears the depth
    // draws a far green one over it.
    eng::Display::antiAliasing(4);
    AddQuad("Near", {0, 0, 0}, {1, 1, 1}, eng::Material::Create("Unlit/Color"));
    // Keeps the fixture's camera to layer 0, so that the far squares are drawn by their own
    // cameras only.
    camera->cullingMask = 1;
    auto behind = [this](const char *name, int layer, Color colour, eng::CameraClearFlags clear,
                         float depth) {
        // Puts a square on a layer of its own, 3 units behind the near one, and adds a camera that
        // sees that layer alone. Being 1.6 wide it reaches out to 0.8, past the near square's 0.5,
        // so (0.65, 0.65) shows the far square whether or not the depth hides its middle.
        auto material = eng::Material::Create("Unlit/Color");
        material->color(colour);
        AddQuad(name, {0, 0, 3}, {1.6f, 1.6f, 1}, material)->object()->layer(layer);
        return AddCamera(name, 1 << layer, clear, depth, target);
    };
    auto keeps = behind("Keeps", 8, Color::red(), eng::CameraClearFlags::Nothing, 1);
    eng::Camera::RenderAll();
    eng::Image image = target->ReadPixels();
    EXPECT_TRUE(Looks(image, 0, 0, Color::white())) << "the near square's depth hides the far one";
    EXPECT_TRUE(Looks(image, 0.65f, 0.65f, Color::red()));
    // Switched off so that its red square takes no part in the next picture.
    keeps->enabled(false);
    behind("Clears", 9, Color::green(), eng::CameraClearFlags::Depth, 1);
    eng::Camera::RenderAll();
    EXPECT_TRUE(Looks(target->ReadPixels(), 0, 0, Color::green()));
    eng::Display::antiAliasing(0);
}

TEST_F(RenderTest, ACameraThatKeepsThePictureAndHasNothingToDrawLeavesTheTargetAlone) {
    eng::Display::antiAliasing(4);
    AddQuad("Near", {0, 0, 0}, {1, 1, 1}, eng::Material::Create("Unlit/Color"));
    camera->cullingMask = 1;
    AddCamera("Keeps", 1 << 8, eng::CameraClearFlags::Nothing, 1, target);
    eng::Camera::RenderAll();
    // With nothing on its layer the second camera needs no depth of the first: only the
    // multisampled colour is resolved.
    eng::RenderCounts before = eng::RenderCounters();
    eng::Camera::RenderAll();
    EXPECT_EQ((eng::RenderCounters() - before).resolves, 1u);
    EXPECT_TRUE(Looks(target->ReadPixels(), 0, 0, Color::white()));
    // Something to draw behind the near square: the depth comes over first and hides it there.
    auto red = eng::Material::Create("Unlit/Color");
    red->color(Color::red());
    AddQuad("Far", {0, 0, 3}, {1.6f, 1.6f, 1}, red)->object()->layer(8);
    before = eng::RenderCounters();
    eng::Camera::RenderAll();
    // One for the colour as before and one for the depth the second camera now needs.
    EXPECT_EQ((eng::RenderCounters() - before).resolves, 2u);
    eng::Image image = target->ReadPixels();
    EXPECT_TRUE(Looks(image, 0, 0, Color::white()));
    EXPECT_TRUE(Looks(image, 0.65f, 0.65f, Color::red()));
    eng::Display::antiAliasing(0);
}

TEST_F(RenderTest, WindowCamerasClearTheDepthAgainOnlyAfterADrawWroteIt) {
    // Two cameras into the window, each clearing the depth: the second one's far green
    // square shows over the first one's near square only when the depth between them is clear.
    camera->targetTexture(nullptr);
    camera->clearFlags = eng::CameraClearFlags::Depth;
    camera->cullingMask = 1;
    auto near = AddQuad("Near", {0, 0, 0}, {1, 1, 1}, eng::Material::Create("Unlit/Color"));
    auto green = eng::Material::Create("Unlit/Color");
    green->color(Color::green());
    AddQuad("Far", {0, 0, 3}, {0.5f, 0.5f, 1}, green)->object()->layer(8);
    // Draws after the fixture's camera because of its higher depth, into the same window since its
    // texture is null.
    AddCamera("Over", 1 << 8, eng::CameraClearFlags::Depth, 1, nullptr);
    eng::Graphics::keepLastFrame(true);
    const struct {
        const char *nearShader;
        // The opaque shader writes depth, so the second camera has to clear it again. The
        // transparent one writes none, the depth is still clear and that second clear can be left
        // out.
        std::uint64_t clears;  ///< a frame's: the window's own, and the second camera's when needed
    } cases[] = {{"Unlit/Color", 2}, {"Unlit/Transparent", 1}};
    for (const auto &c : cases) {
        near->sharedMaterial(eng::Material::Create(c.nearShader));
        // One frame goes by uncounted after the change of material, and the next is the one
        // measured.
        eng::FrameLoop::RunFrame();
        const eng::RenderCounts before = eng::RenderCounters();
        eng::FrameLoop::RunFrame();
        EXPECT_EQ((eng::RenderCounters() - before).clears, c.clears) << c.nearShader;
        const eng::Image &frame = eng::Graphics::lastFrame();
        // The picture must be the same whether the clear was done or spared: green in the middle,
        // and white at 0.4, inside the near square but beyond the far one's 0.25.
        EXPECT_TRUE(Looks(frame, 0, 0, Color::green())) << c.nearShader;
        EXPECT_TRUE(Looks(frame, 0.4f, 0.4f, Color::white())) << c.nearShader;
    }
    eng::Graphics::keepLastFrame(false);
}

/// A white texture tinted by colour, to tell materials apart by their textures.
std::shared_ptr<eng::Texture2D> Tint(Color colour) {
    auto texture = std::make_shared<eng::Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, colour);
    texture->Apply();
    return texture;
}

TEST_F(RenderTest, OpaqueDrawsGroupByStateFrontToBackAndTransparentOnesKeepTheirOrder) {
    // Four opaque quads side by side, nearest first, whose two materials alternate.
    auto red = eng::Material::Create("Unlit/Color"), green = eng::Material::Create("Unlit/Color");
    // Each material has a texture object of its own, so a change of material shows up as a texture
    // switch in the counters.
    red->mainTexture(Tint(Color::red()));
    green->mainTexture(Tint(Color::green()));
    const float xs[] = {-0.75f, -0.25f, 0.25f, 0.75f};
    // By distance alone the order would be red, green, red, green, with a texture switch at every
    // quad. Grouping by material needs only two.
    for (int i = 0; i < 4; ++i)
        AddQuad("Opaque", {xs[i], 0.5f, float(i) * 0.1f}, {0.4f, 0.4f, 1}, i % 2 ? green : red);
    // Three overlapping half-transparent quads: the nearest and the farthest share a
    // material, which must not draw them together.
    auto shared = eng::Material::Create("Unlit/Transparent"),
         middle = eng::Material::Create("Unlit/Transparent");
    middle->color({0, 1, 0, 0.5f});
    auto far = AddQuad("Far", {0, -0.5f, 2}, {0.8f, 0.8f, 1}, shared);
    AddQuad("Middle", {0, -0.5f, 1}, {0.8f, 0.8f, 1}, middle);
    auto near = AddQuad("Near", {0, -0.5f, 0}, {0.8f, 0.8f, 1}, shared);
    eng::MaterialPropertyBlock block;
    block.SetColor("_Color", {1, 0, 0, 0.5f});
    far->SetPropertyBlock(block);
    // The one block is filled again for the second renderer. The far quad must keep its red, so
    // the renderer holds values of its own, not a link to this block.
    block.SetColor("_Color", {0, 0, 1, 0.5f});
    near->SetPropertyBlock(block);

    const auto quad = eng::Mesh::Quad();
    // All quads get the same mesh object, which the expected single mesh switch rests on.
    for (eng::Renderer *r : eng::Renderer::All())
        if (auto *m = dynamic_cast<eng::MeshRenderer *>(r)) m->mesh = quad;

    Shoot();  // uploads the textures and the mesh
    const eng::RenderCounts before = eng::RenderCounters();
    eng::Image image = Shoot();
    const eng::RenderCounts drawn = eng::RenderCounters() - before;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Looks(image, xs[i], 0.5f, i % 2 ? Color::green() : Color::red()));
    // Back to front: blue over green over red over black.
    EXPECT_TRUE(Looks(image, 0, -0.5f, {0.125f, 0.25f, 0.5f}));
    // Four opaque and three transparent quads.
    EXPECT_EQ(drawn.drawCalls, 7u);
    EXPECT_EQ(drawn.passBinds, 7u) << "every draw binds its pass and its values";
    // The opaque ones draw red, red, green, green: the texture switches twice there, and
    // the transparent ones switch it to white, and each program is made current once.
    EXPECT_EQ(drawn.textureSwitches, 3u);
    EXPECT_EQ(drawn.programSwitches, 2u);
    EXPECT_EQ(drawn.meshSwitches, 1u) << "every quad draws from the one shared mesh";
}

TEST_F(ModelRender, PartsThatDifferOnlyInColourDrawOnceAPass) {
    const std::string file = WriteColouredParts(support::DataDir() / "parts");
    // Draws once to get uploads out of the way, then counts the draw calls of a second picture and
    // returns both. The count covers the whole scene, so each model is destroyed before the next
    // one is built.
    auto count = [this] {
        Shoot();
        const eng::RenderCounts before = eng::RenderCounters();
        eng::Image image = Shoot();
        return std::pair{image, (eng::RenderCounters() - before).drawCalls};
    };

    // A shader that takes the vertex colour: the three parts are one mesh, one draw.
    auto merged = eng::ModelLoader::Instantiate(file, {}, "Unlit/Color");
    ASSERT_TRUE(merged);
    // The parts were merged into one renderer as the model was built, with their colours moved
    // into the vertices.
    EXPECT_EQ(merged->GetComponentsInChildren<eng::Renderer>().size(), 1u);
    auto [image, calls] = count();
    EXPECT_EQ(calls, 1u);
    EXPECT_TRUE(Looks(image, -0.65f, 0, Color::red()));
    EXPECT_TRUE(Looks(image, -0.05f, 0, Color::green()));
    EXPECT_TRUE(Looks(image, 0.55f, 0, Color::blue()));
    EXPECT_TRUE(Looks(image, 0, 0.8f, Color::black()));
    eng::Object::DestroyImmediate(merged);

    // The sample's character shader, two passes (its outline is off): two draws.
    const auto shader_file =
        (support::SourceDir() / "sample/content/shaders/Character/K7Character.shader").string();
    auto character = eng::Shader::LoadFile("Test/Character", shader_file);
    ASSERT_TRUE(character);
    auto body = eng::Material::Create("Test/Character");
    for (const char *one : {"_Opacity", "_Alpha", "_HitGlow"}) body->SetFloat(one, 1);
    body->SetFloat("_OutLineWidth", 0);
    body->SetColor("_HitColor", Color::white());
    auto asset = std::make_shared<eng::ModelAsset>(
        [&file] {
            std::ifstream in(file, std::ios::binary);
            return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
        }(),
        file, false);
    auto holder = eng::Object::Create("Character");
    // Builds the parts with the given material instead of making materials from a shader name.
    asset->BuildUnder(holder, body);
    EXPECT_EQ(holder->GetComponentsInChildren<eng::Renderer>().size(), 1u);
    std::tie(image, calls) = count();
    EXPECT_EQ(calls, 2u) << "one draw for each pass the picture needs";
    EXPECT_TRUE(Looks(image, -0.65f, 0, {0.8f, 0, 0}, 0.1f));
    EXPECT_TRUE(Looks(image, 0.55f, 0, {0, 0, 0.8f}, 0.1f));
    eng::Object::DestroyImmediate(holder);

    // A shader that ignores vertex colours keeps a renderer, and a draw, a part.
    ASSERT_TRUE(HalfShader());
    auto apart = eng::ModelLoader::Instantiate(file, {}, "Test/Half");
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->GetComponentsInChildren<eng::Renderer>().size(), 3u);
    std::tie(image, calls) = count();
    EXPECT_EQ(calls, 3u);
    // Each part's colour arrives through _Color and is halved, which shows that the parts kept
    // separate materials or values.
    EXPECT_TRUE(Looks(image, -0.65f, 0, {0.5f, 0, 0}));
    EXPECT_TRUE(Looks(image, -0.05f, 0, {0, 0.5f, 0}));
}

}  // namespace
}  // namespace rendertest
