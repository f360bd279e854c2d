/*
 * Draws small scenes and reads pixels back to check the bloom, the projected shadow and the
 * overdraw tool. Most tests use the render fixture's camera and frame capture, while the panel
 * test opens its own window and camera. Scenes are made of flat coloured quads, so the expected
 * brightness at a point can be worked out by hand. The last test calls the shadow manager's matrix
 * functions directly, without a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overdraw_monitor.h"
#include "engine/render/render_fixture.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "presentation/shading/fast_mobile_bloom.h"
#include "presentation/shading/shadow_manager.h"
#include "presentation/tools/effect_overdraw_tool.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace {

using rendertest::RenderTest;

// Loads a shader from the sample's source folder under the given name. Callers check the result
// before they build on it.
std::shared_ptr<eng::Shader> SampleShader(const char *name, const char *file) {
    return eng::Shader::LoadFile(name, (support::SourceDir() / "sample/content/shaders" / file).string());
}

// The mesh is one unit wide, so the scale is the size in world units: a scale of (1, 2, 1) at x =
// -0.5 covers x from -1 to 0 and y from -1 to 1. Each quad gets its own material, so its colour
// affects no other. Without a parent it becomes a root object.
eng::Handle<eng::MeshRenderer> Quad(const char *name, eng::Vec3 position, eng::Vec3 scale, eng::Color color,
                                    eng::Handle<eng::Object> parent = {}) {
    auto object = parent ? eng::Object::Create(name, parent) : eng::Object::Create(name);
    object->transform()->position(position);
    object->transform()->localScale(scale);
    auto renderer = object->AddComponent<eng::MeshRenderer>();
    renderer->mesh = eng::Mesh::Quad();
    auto material = eng::Material::Create("Unlit/Color");
    material->color(color);
    renderer->sharedMaterial(material);
    return renderer;
}

// The plain mean of the three colour channels; alpha does not count.
float Brightness(eng::Color c) { return (c.r + c.g + c.b) / 3; }

using BloomTest = RenderTest;

TEST_F(BloomTest, BrightensTheBrightPartsAndTheirSurroundingsAndGivesBackItsTargets) {
    auto shader = SampleShader("Camera/FastMobileBloom", "Camera/FastMobileBloom.shader");
    ASSERT_TRUE(shader);
    Quad("Lamp", {-0.5f, 0, 0}, {1, 2, 1}, {0.5f, 0.5f, 0.5f, 1});  // left half bright
    Quad("Wall", {0.5f, 0, 0}, {1, 2, 1}, {0.2f, 0.2f, 0.2f, 1});   // right half dim
    eng::Image before = Shoot();
    before.SavePng(support::PicturePath("bloom_0.png"));
    auto bloom = camera->object()->AddComponent<FastMobileBloom>();
    bloom->fastBloomMaterial = std::make_shared<eng::Material>(shader);
    // Taken before the first bloom frame, so any temporary target the effect fails to return shows
    // up as a higher count.
    int lent = eng::RenderTexture::temporaryInUse();
    eng::Image after = Shoot();
    after.SavePng(support::PicturePath("bloom_1.png"));
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), lent) << "every temporary target goes back";
    before.SavePng(support::PicturePath("bloom_0.png"));
    after.SavePng(support::PicturePath("bloom_1.png"));

    // Sample points run from -1 to 1 across the picture. -0.6 lies inside the lamp, 0.05 just past
    // the edge in the dim wall, and 0.9 far from the lamp.
    const float lampBefore = Brightness(At(before, -0.6f, 0)), lampAfter = Brightness(At(after, -0.6f, 0));
    EXPECT_NEAR(lampBefore, 0.5f, 0.02f);
    EXPECT_GT(lampAfter, lampBefore + 0.15f)
        << "the bright half gains about its brightness above the threshold";
    EXPECT_GT(Brightness(At(after, 0.05f, 0)), Brightness(At(before, 0.05f, 0)) + 0.05f)
        << "the glow spreads across the edge";
    EXPECT_NEAR(Brightness(At(after, 0.9f, 0)), Brightness(At(before, 0.9f, 0)), 0.02f)
        << "below the threshold and far from the lamp nothing changes";

    // One iteration composites the quarter picture without the blur chain.
    bloom->blurIterations = 1;
    eng::Image unblurred = Shoot();
    EXPECT_GT(Brightness(At(unblurred, -0.6f, 0)), lampBefore + 0.15f);
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), lent);

    bloom->enabled(false);
    EXPECT_NEAR(Brightness(At(Shoot(), -0.6f, 0)), lampBefore, 0.02f) << "switched off, the picture is plain";
}

using ShadowManagerTest = RenderTest;

TEST_F(ShadowManagerTest, TheProjectedCharacterDarkensTheGroundUnderIt) {
    auto shadowShader = SampleShader("Scene/ShadowProjector", "Scene/ShadowProjector.shader");
    ASSERT_TRUE(shadowShader);
    constexpr int kCharacters = 8;
    // One layer bit separates the roles: the view leaves the figure out, the shadow camera sees
    // nothing else, and the projector skips it, so the shadow falls on the ground only.
    camera->cullingMask = ~(1 << kCharacters);  // the view sees the ground only
    Quad("Ground", {0, 0, 0}, {2, 2, 1}, {0.6f, 0.6f, 0.6f, 1});
    // The figure stands between the ground and the cameras and covers -0.4 to 0.4 in both
    // directions, which is where its shadow belongs.
    auto figure = Quad("Figure", {0, 0, -1}, {0.8f, 0.8f, 1}, eng::Color::white());
    figure->object()->layer(kCharacters);

    // The scene's three named objects.
    auto rig = eng::Object::Create("Camera");
    // The nesting matters, because the manager looks for the path "Camera/Main Camera/Character
    // Camera".
    auto main = eng::Object::Create("Main Camera", rig);
    eng::Object::Create("Character Camera", main)->AddComponent<eng::Camera>()->fieldOfView = 40;
    auto shadowCameraObj = eng::Object::Create("ShadowCamera");
    shadowCameraObj->transform()->position({0, 0, -5});
    auto shadowCamera = shadowCameraObj->AddComponent<eng::Camera>();
    shadowCamera->orthographic = true;
    // Half the height of the view, so the shadow picture covers -1 to 1 around the camera.
    shadowCamera->orthographicSize = 1;
    shadowCamera->cullingMask = 1 << kCharacters;
    shadowCamera->backgroundColor = {0, 0, 0, 0};
    auto projectorObj = eng::Object::Create("F_Tuw_Forest_01_01");
    projectorObj->transform()->position({0, 0, -5});
    auto projector = projectorObj->AddComponent<eng::Projector>();
    projector->ignoreLayers = 1 << kCharacters;
    projector->material = std::make_shared<eng::Material>(shadowShader);
    // At a strength of 0.5 the ground's 0.6 drops to 0.3 in the shadow.
    projector->material->SetFloat("_ShadowStrength", 0.5f);

    // Added last, because the manager looks up the named objects when it starts and they must
    // exist by then.
    auto manager = eng::Object::Create("Shadows")->AddComponent<ShadowManager>();
    Frames(1);
    ASSERT_TRUE(manager->shadowTexture);
    EXPECT_EQ(manager->shadowTexture->width(), ShadowManager::kShadowSize);
    EXPECT_FALSE(shadowCamera->enabled()) << "drawn by hand only";
    EXPECT_EQ(projector->fieldOfView, 40) << "the projector takes the character camera's view";

    eng::Image image = Shoot();
    image.SavePng(support::PicturePath("projected_shadow.png"));
    EXPECT_NEAR(Brightness(At(image, 0, 0)), 0.3f, 0.03f) << "under the figure the ground is half as bright";
    EXPECT_NEAR(Brightness(At(image, 0.8f, 0.8f)), 0.6f, 0.02f) << "beside it the ground is as it was";

    // The matrix stays as set up while the shadow camera moves, so the shadow slides off
    // the figure; computed again, it lands under the figure once more.
    shadowCameraObj->transform()->position({0.5f, 0, -5});
    // Lets the manager redraw the shadow picture from the camera's new place before the view is
    // captured.
    Frames(1);
    image = Shoot();
    // Seen from a camera 0.5 further right, the figure moves 0.5 to the left in the picture. Under
    // the old matrix the shadow covers -0.9 to -0.1, so -0.6 is dark and 0.3 is lit. Once the
    // matrix is computed again, it covers -0.4 to 0.4 and the two points change places.
    EXPECT_NEAR(Brightness(At(image, -0.6f, 0)), 0.3f, 0.03f);
    EXPECT_NEAR(Brightness(At(image, 0.3f, 0)), 0.6f, 0.02f);
    manager->CreateCameraProjecterMatrix();
    Frames(1);
    image = Shoot();
    EXPECT_NEAR(Brightness(At(image, 0.3f, 0)), 0.3f, 0.03f);
    EXPECT_NEAR(Brightness(At(image, -0.6f, 0)), 0.6f, 0.02f);

    // While the key A is held every frame writes the shadow picture to "11.png" among the
    // streaming files; a write that fails is logged and the frame goes on.
    const auto capture = eng::Folders::streaming() / "11.png";
    std::filesystem::create_directories(capture.parent_path());
    // Removes anything left by an earlier run, so the picture loaded below must come from this
    // one.
    std::filesystem::remove_all(capture);
    eng::Input::InjectKey(eng::KeyCode::A, true);
    Frames(1);
    auto written = eng::Texture2D::Load(capture.string());
    ASSERT_TRUE(written) << "the capture is a picture";
    EXPECT_EQ(written->width(), ShadowManager::kShadowSize);
    // The shadow camera stands 0.5 to the right now: the figure lies in the left half.
    EXPECT_GT(written->GetPixel(512, 1024).r, 0.9f) << "the white figure";
    // The figure's right edge lies at -0.1 in this view, just left of the middle. Far to the
    // right, only the shadow camera's transparent background remains.
    EXPECT_LT(written->GetPixel(1800, 1024).a, 0.1f) << "clear beside it";
    std::filesystem::remove(capture);
    // A directory with the file's name makes each write fail, so two frames give two log lines.
    std::filesystem::create_directory(capture);  // a folder where the picture should go
    support::LogCapture log;
    Frames(2);
    EXPECT_EQ(log.Count("could not write"), 2) << "each failed write is logged";
    // The key is injected and stays down until it is released here; otherwise later frames would
    // go on writing.
    eng::Input::InjectKey(eng::KeyCode::A, false);
    Frames(2);
    EXPECT_EQ(log.Count("could not write"), 2) << "no capture once the key is up";
    std::filesystem::remove_all(capture);
}

TEST_F(ShadowManagerTest, WithoutItsNamedSceneObjectsItLogsEachAndDrawsNoShadow) {
    support::LogCapture log;
    auto manager = eng::Object::Create("Shadows")->AddComponent<ShadowManager>();
    Frames(2);
    EXPECT_TRUE(log.Contains("Camera/Main Camera/Character Camera"));
    EXPECT_TRUE(log.Contains("ShadowCamera"));
    EXPECT_TRUE(log.Contains("F_Tuw_Forest_01_01"));
    EXPECT_FALSE(manager->shadowTexture);

    // With its shadow camera but no projector the target is made and nothing is drawn.
    eng::Object::Create("ShadowCamera")->AddComponent<eng::Camera>();
    // A second manager is needed, because the first one did its lookup before the shadow camera
    // existed.
    auto second = eng::Object::Create("Shadows2")->AddComponent<ShadowManager>();
    Frames(2);
    EXPECT_TRUE(second->shadowTexture);
    EXPECT_FALSE(second->camera1->enabled());
}

using OverdrawToolTest = RenderTest;

TEST_F(OverdrawToolTest, TwoStackedQuadsDoubleTheOverdrawAndTheViewSwitchesBack) {
    // The returned shader is not kept; only the load under this name matters.
    ASSERT_TRUE(SampleShader("EffectProfiler/OverDraw", "Effect/OverDraw.shader"));
    Quad("First", {0, 0, 0}, {2, 2, 1}, eng::Color::white());
    auto bloom = camera->object()->AddComponent<FastMobileBloom>();
    auto tool = camera->object()->AddComponent<EffectProfiler::EffectOverdrawTool>();
    ASSERT_TRUE(tool->monitor());
    tool->monitor()->sampleSize = 32;
    Frames(2);
    // A single quad covers the whole view, so each pixel is drawn once and the overdraw is 1. The
    // second quad below lies in front and fills the view as well, which doubles it.
    const float single = tool->monitor()->lastOverdraw();
    EXPECT_NEAR(single, 1, 0.02f);
    Quad("Second", {0, 0, -0.1f}, {2, 2, 1}, eng::Color::white());
    Frames(2);
    EXPECT_NEAR(tool->monitor()->lastOverdraw(), 2 * single, 0.02f);
    // The measured 2.000 is above the limit of 1.0 that the line itself names, so the number is
    // marked red.
    EXPECT_NE(tool->MaxOverdrawLine().find("<color=#FF0000>2.000</color>(建议最大值小于1.0)"),
              std::string::npos)
        << tool->MaxOverdrawLine();
    // Checked without running a frame in between, since the next frame would measure the two quads
    // again.
    tool->ResetMeasure();
    EXPECT_EQ(tool->monitor()->maxOverdraw(), 0);

    eng::Image plain = Shoot();
    // The overdraw view turns the bloom off, so that its glow does not add to the layer count, and
    // the second call turns it on again.
    tool->ChangeOverdrawMode();
    EXPECT_FALSE(bloom->enabled());
    eng::Image layers = Shoot();
    // Each layer adds about 0.1 of light, so two layers give 0.2.
    EXPECT_NEAR(At(layers, 0, 0).r, 0.2f, 0.02f) << "two layers of the overdraw view's light";
    tool->ChangeOverdrawMode();
    EXPECT_TRUE(bloom->enabled());
    EXPECT_NEAR(Brightness(At(Shoot(), 0, 0)), Brightness(At(plain, 0, 0)), 0.02f) << "back to normal";
    // With the flag false the value is marked green and the tip is left out of the text.
    EXPECT_EQ(EffectProfiler::EffectOverdrawTool::ColorFarmat("0.100", false, "tip"),
              "<color=#00FF00>0.100</color>");
}

/// The panel needs a window of a readable size of its own.
class OverdrawPanelTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Skipping during set-up also skips the test body, so a machine without the graphics
        // context reports a skip and not a failure.
        if (!support::OpenTestWindow(960, 540, "overdraw")) GTEST_SKIP() << "no GLES 3.0 context";
        // The interface is given the window's size, so the panel is laid out for the picture that
        // is saved.
        eng::UIScreen::size({960, 540});
    }
};

TEST_F(OverdrawPanelTest, ShowsTheMeasuresAndItsButtonsResetAndSwitch) {
    ASSERT_TRUE(SampleShader("EffectProfiler/OverDraw", "Effect/OverDraw.shader"));
    // This fixture comes from the plain engine fixture, so the test makes its own camera.
    auto camera = eng::Object::Create("Camera")->AddComponent<eng::Camera>();
    camera->transform()->position({0, 0, -5});
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->backgroundColor = {0.1f, 0.1f, 0.15f, 1};
    // The view is 2 units high and about 3.56 wide at 960 by 540, so both 4-unit quads cover it
    // completely. The overdraw is therefore 2, which the label shows in red.
    Quad("First", {0, 0, 0}, {4, 4, 1}, {0.2f, 0.2f, 0.25f, 1});
    Quad("Second", {0, 0, -0.1f}, {4, 4, 1}, {0.2f, 0.2f, 0.25f, 1});
    auto tool = camera->object()->AddComponent<EffectProfiler::EffectOverdrawTool>();
    tool->monitor()->sampleSize = 32;
    // Turned on before the frames run, so that lastFrame has a picture to save, and turned off at
    // the end because the setting is global.
    eng::Graphics::keepLastFrame(true);
    Frames(3);
    ASSERT_TRUE(tool->maxLabel && tool->averageLabel && tool->resetButton && tool->modeButton);
    EXPECT_EQ(tool->maxLabel->text(), tool->MaxOverdrawLine());
    EXPECT_NE(tool->maxLabel->text().find("<color=#FF0000>"), std::string::npos) << tool->maxLabel->text();
    EXPECT_EQ(tool->averageLabel->text(), tool->AverageOverdrawLine());
    ASSERT_TRUE(eng::Graphics::lastFrame().SavePng(support::PicturePath("overdraw_panel.png")));

    // The buttons are triggered through their click events, with no pointer input. The maximum is
    // read before another frame can raise it again.
    tool->resetButton->onClick.Invoke();
    EXPECT_EQ(tool->monitor()->maxOverdraw(), 0);
    tool->modeButton->onClick.Invoke();
    EXPECT_TRUE(tool->isOverdrawMode);
    tool->modeButton->onClick.Invoke();
    EXPECT_FALSE(tool->isOverdrawMode);
    eng::Graphics::keepLastFrame(false);
}

TEST(ShadowManagerMath, ViewAndOrthographicMatrices) {
    // A manager without a scene object is enough, since the two functions only fill the matrix
    // they are given.
    ShadowManager manager;
    eng::Mat4 view;
    // The directions are brought to length 1 first, so (0, 3, 0) gives 1 in its row. The last
    // column is minus the position along each direction: for (1, 2, 3) that is -2 and -3. A
    // direction only 1e-6 long becomes zero and is not scaled up into a false axis.
    manager.CreateViewMatrix(view, {0, 0, 2}, {0, 3, 0}, {1e-6f, 0, 0}, {1, 2, 3});
    EXPECT_FLOAT_EQ(view.at(0, 0), 0) << "a too short direction becomes zero";
    EXPECT_FLOAT_EQ(view.at(1, 1), 1);
    EXPECT_FLOAT_EQ(view.at(1, 3), -2);
    EXPECT_FLOAT_EQ(view.at(2, 2), 1);
    EXPECT_FLOAT_EQ(view.at(2, 3), -3);
    EXPECT_FLOAT_EQ(view.at(3, 3), 1);

    eng::Mat4 ortho;
    // The two corners are the largest and the smallest. x and y map to -1 to 1: the height 4 gives
    // the scale 2 / 4 = 0.5 and the shift -(3 - 1) / 4 = -0.5. z maps to 0 to 1: the depth 8 gives
    // 1 / 8 = 0.125 and the shift -2 / 8 = -0.25, so z = 2 becomes 0 and z = 10 becomes 1.
    manager.CreateOrthogonalProjectMatrix(ortho, {2, 3, 10}, {-2, -1, 2});
    EXPECT_FLOAT_EQ(ortho.at(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(ortho.at(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(ortho.at(2, 2), 0.125f);
    EXPECT_FLOAT_EQ(ortho.at(1, 3), -0.5f);
    EXPECT_FLOAT_EQ(ortho.at(2, 3), -0.25f);
    EXPECT_FLOAT_EQ(ortho.at(3, 0), 0);
    EXPECT_FLOAT_EQ(ortho.at(3, 3), 1);
}

}  // namespace
