/*
 * Renders real frames in a small window, reads the textures back and compares pixels, so that the
 * camera effects are judged by the picture they give. PictureRigs opens the window and takes the
 * pictures; the fixtures built on it add a zone scene, a battle scene and a UI camera with a blur
 * capture. The scenes are plain boards with sharp vertical edges, so a blur shows as a change in
 * the columns near an edge. A test takes a sharp picture first, changes one effect and compares.
 * Without a GL context the tests are skipped, and each derived SetUp has to stop as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "support/test_env.h"
#include "support/test_window.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/cameras/post_processing.h"
#include "world/cameras/ui_camera_blur_gaussian.h"

namespace {

using namespace cameratest;

// The window and the shared texture both get this size, so a column or row means the same place in
// either. The centre column is 160 and the middle row 90.
constexpr int kWidth = 320, kHeight = 180;
// Belongs to the overlay camera alone: the zone camera takes this layer out of its mask, otherwise
// it could draw the overlay's quad itself.
constexpr int kOverlayLayer = 20;

/// A flat board of the engine's plain colour material.
eng::Handle<eng::MeshRenderer> Board(const std::string &name, eng::Vec3 at, eng::Vec3 scale, int layer = 0) {
    auto board = eng::Object::Create(name);
    board->layer(layer);
    board->transform()->position(at);
    board->transform()->localScale(scale);
    auto renderer = board->AddComponent<eng::MeshRenderer>();
    renderer->mesh = eng::Mesh::Quad();
    renderer->sharedMaterial(eng::Material::Create("Unlit/Color"));
    return renderer;
}

/// Both rigs drawing into their shared texture in a small window.
class PictureRigs : public Cameras {
protected:
    // The skip only leaves this function, and a derived SetUp that called it carries on. That is
    // why each of them asks IsSkipped() before it touches the scene. Keeping the last frame lets
    // UIBlur read the screen back.
    void SetUp() override {
        Cameras::SetUp();
        if (!support::OpenTestWindow(kWidth, kHeight, "cameras")) GTEST_SKIP() << "no GL context";
        eng::Graphics::keepLastFrame(true);
    }
    void TearDown() override {
        eng::Graphics::keepLastFrame(false);
        Cameras::TearDown();
    }
    /// Gives the shared texture the window's size.
    void FitTexture() {
        // The size has to be in the port before the event goes out, because the refresh builds the
        // texture from what the port returns then.
        size->width = kWidth;
        size->height = kHeight;
        RefreshResolution();
    }
    /// Draws a frame and reads the shared texture, kept under the name.
    eng::Image Picture(const std::string &name) {
        // A changed setting shows only in a newly drawn frame, so one is run before the texture is
        // read. The name is also the file name, so two pictures of one name would overwrite each
        // other.
        Frames(1);
        eng::Image picture = controller->CameraTexture()->ReadPixels();
        picture.SavePng(support::PicturePath(name + ".png"));
        return picture;
    }
};

/// The zone rig draws a white board with a sharp vertical edge at the picture's centre
/// into the shared texture; the overlay camera draws its quad over it.
class CameraPictures : public PictureRigs {
protected:
    eng::Handle<OpaCameraController> overlay;
    eng::Handle<PostProcessVolume> blurVolume;

    void SetUp() override {
        PictureRigs::SetUp();
        if (IsSkipped()) return;
        // Centred at x 5 and 10 wide, the board covers x 0 to 10. The camera stands at x 0, so the
        // board's left edge falls on the picture's centre column: white to the right, the black
        // background to the left.
        Board("Board", {5, 0, 0}, {10, 10, 1});
        auto camera = zone->mainCamera;
        camera->transform()->position({0, 0, -10});
        camera->backgroundColor = eng::Color::black();
        camera->cullingMask &= ~(1 << kOverlayLayer);
        {
            // Holds the new components' start-up hooks back until the block ends, by which time
            // the blur settings and the rig's link to the volume are in place.
            eng::DeferHooks defer;
            zone->postProcessLayer = camera->object()->AddComponent<PostProcessLayer>();
            auto child = eng::Object::Create("PostProcessing_ZoneCamera_Blur_Profile", camera->object());
            blurVolume = child->AddComponent<PostProcessVolume>();
            blurVolume->dualKawaseBlur = {true, 3, 2, 2};
            zone->postProcessVolumeBlur = blurVolume;
        }
        // Both effects start switched off so that the first picture of a test can serve as the
        // sharp reference.
        zone->SetPostProcessBlurEnabled(false);
        zone->SetBokehIsEnabled(false);
        MakeOverlay();
        FitTexture();
        controller->UsePVECamera();
    }

    // The shader's name doubles as its path below the sample's shader folder: "Scene/OpaOverlay"
    // is read from Scene/OpaOverlay.shader.
    static std::shared_ptr<eng::Shader> SampleShader(const std::string &name) {
        return eng::Shader::LoadFile(
            name, (support::SourceDir() / "sample/content/shaders" / (name + ".shader")).string());
    }
    // Places the overlay camera and its quad 100 units above the board. The quad fills that
    // camera's view, is drawn on the overlay layer only and stays inactive until SetCameraOpa is
    // given a material.
    void MakeOverlay() {
        auto object = eng::Object::Create("OpaCamera");
        object->transform()->position({0, 100, -10});
        auto quad = Board("opa", {0, 100, 0}, {20, 20, 1}, kOverlayLayer);
        quad->transform()->SetParent(object->transform(), true);
        quad->object()->SetActive(false);  // shown once a map installs its material
        eng::DeferHooks defer;
        auto camera = object->AddComponent<eng::Camera>();
        // The overlay is laid over the picture the zone camera has already drawn. The camera must
        // therefore clear nothing, since clearing would wipe out the board beneath the
        // half-transparent quad.
        camera->depth = 1;
        camera->clearFlags = eng::CameraClearFlags::Nothing;
        camera->cullingMask = 1 << kOverlayLayer;
        overlay = object->AddComponent<OpaCameraController>();
        overlay->opaCamera = camera;
        overlay->opaEffect = quad->transform();
        zone->opaCtrl = overlay;
    }
    /// How far the two pictures differ at their most.
    static float MostChange(const eng::Image &a, const eng::Image &b) {
        // Takes the largest difference instead of a mean, because a blur changes only a few
        // columns beside the edge and would vanish in an average. Red is enough for black and
        // white scenes, and every third row will do as the edge runs vertically. Both pictures
        // must have the same size.
        float most = 0;
        for (int y = 0; y < a.height; y += 3)
            for (int x = 0; x < a.width; ++x)
                most = std::max(most, std::fabs(a.GetPixel(x, y).r - b.GetPixel(x, y).r));
        return most;
    }
};

TEST_F(CameraPictures, BlurDepthOfFieldAndDarkeningEachChangeTheSharedTexture) {
    eng::Image sharp = Picture("camera_sharp");
    ASSERT_FALSE(sharp.empty());
    // Column 240 lies on the board and column 80 on the background. These two checks make sure the
    // reference really has its edge before other pictures are compared with it.
    EXPECT_GT(sharp.GetPixel(kWidth * 3 / 4, kHeight / 2).r, 0.9f) << "the board is drawn";
    EXPECT_LT(sharp.GetPixel(kWidth / 4, kHeight / 2).r, 0.1f);

    zone->SetPostProcessBlurEnabled(true);
    eng::Image blurred = Picture("camera_blur");
    EXPECT_GT(MostChange(sharp, blurred), 0.1f);
    // Column 158 lies two pixels left of the edge and is black in the sharp picture, so brightness
    // here can only have spread from the board.
    float edge = blurred.GetPixel(kWidth / 2 - 2, kHeight / 2).r;
    EXPECT_GT(edge, 0.05f) << "light spreads over the edge";
    zone->SetPostProcessBlurEnabled(false);
    EXPECT_LT(MostChange(sharp, Picture("camera_sharp_again")), 0.02f);

    // The board stands 10 units in front of the camera, so a focus distance of 1 leaves it out of
    // focus. The effect is switched off again before the overlay is tested.
    zone->bokehComponent->focusDistance = 1;
    zone->SetBokehConfig(1, 100);
    zone->SetBokehIsEnabled(true);
    EXPECT_GT(MostChange(sharp, Picture("camera_depth_of_field")), 0.1f);
    zone->SetBokehIsEnabled(false);

    auto material = std::make_shared<eng::Material>(SampleShader("Scene/OpaOverlay"));
    // Black at half opacity over the white board leaves 1 * (1 - 0.5) = 0.5. The single white
    // pixel used as the main texture leaves the tint as it is.
    material->SetColor("_TintColor", {0, 0, 0, 0.5f});
    auto white = std::make_shared<eng::Texture2D>(1, 1);
    white->SetPixel(0, 0, eng::Color::white());
    material->SetTexture("_MainTex", white);
    zone->SetCameraOpa(material);
    eng::Image dark = Picture("camera_darkened");
    EXPECT_NEAR(dark.GetPixel(kWidth * 3 / 4, kHeight / 2).r, 0.5f, 0.05f);
}

/// The battle rig as the start-up scene holds it: the background camera draws the map's
/// layer with the background blur, the main camera draws the characters over it with the
/// speed blur. The ground's white half and a character's red board each have a sharp edge.
class BattlePictures : public PictureRigs {
protected:
    // Drawn by the background camera only. The main camera's mask is the exact complement, so no
    // object is drawn by both cameras.
    static constexpr int kMapLayer = 10;
    eng::Handle<PostProcessVolume> background, speedLines;

    void SetUp() override {
        PictureRigs::SetUp();
        if (IsSkipped()) return;
        auto main = battle->mainCamera;
        // Clears the fixture's offsets, whose 45 degree pitch would turn the camera away from a
        // straight view of the boards.
        battle->cameraPosOffset = {0, 0, 0};
        battle->cameraRatateOffset = {0, 0, 0};
        main->transform()->position({0, 0, -10});
        // Clears depth only, so the map that the background camera drew first stays in the
        // texture. The background camera's depth of -1 puts it ahead, and it is the one that
        // clears to black.
        main->clearFlags = eng::CameraClearFlags::Depth;
        main->cullingMask = ~(1 << kMapLayer);
        // Depth of field is off because it could soften the character's edge, which the test
        // expects to stay sharp.
        main->object()->GetComponent<eng::DepthOfFieldEffect>()->enabled(false);
        auto bgObject = eng::Object::Create("Main Camera_BG", main->object());
        {
            eng::DeferHooks defer;
            auto bg = bgObject->AddComponent<eng::Camera>();
            bg->depth = -1;
            bg->backgroundColor = eng::Color::black();
            bg->cullingMask = 1 << kMapLayer;
            background =
                eng::Object::Create("PostProcessing_BG", main->object())->AddComponent<PostProcessVolume>();
            // The second value starts at 0, which leaves the first picture sharp even though the
            // blur is switched on; SetMapBgBlur raises the blur later.
            background->dualKawaseBlur = {true, 0, 2, 2};
            speedLines = eng::Object::Create("SpeedBlur", main->object())->AddComponent<PostProcessVolume>();
            // Each layer lists its volumes explicitly. The background blur therefore works on the
            // map alone, before the characters are drawn, while the speed blur works on the
            // finished picture.
            bgObject->AddComponent<PostProcessLayer>()->volumes = {background};
            main->object()->AddComponent<PostProcessLayer>()->volumes = {speedLines};
        }
        // The ground covers x 0 to 10 and its edge falls on the centre column. The character
        // covers x -4 to -2, so its right edge lies well left of the centre and the two edges can
        // be measured apart.
        Board("Ground", {5, 0, 2}, {10, 12, 1}, kMapLayer);
        auto character = Board("Character", {-3, 0, 0}, {2, 4, 1});
        character->sharedMaterial()->SetColor("_Color", {1, 0, 0, 1});
        // The base SetUp created the rig before the background camera and the volumes existed, so
        // its set-up is called here, once they are in place.
        battle->InitAwake();
        FitTexture();
        controller->UsePVPCamera();
    }
    /// The largest change of one channel along the middle row between columns from and to.
    static float Change(const eng::Image &a, const eng::Image &b, int from, int to, int channel) {
        // The channel is 0 for red, 1 for green and 2 for blue, and the column "to" is not
        // included.
        float most = 0;
        for (int x = from; x < to; ++x) {
            eng::Color p = a.GetPixel(x, kHeight / 2), q = b.GetPixel(x, kHeight / 2);
            float d[] = {p.r - q.r, p.g - q.g, p.b - q.b};
            most = std::max(most, std::fabs(d[channel]));
        }
        return most;
    }
    /// The column of the middle row where the red board ends (its right edge).
    static int RedEdge(const eng::Image &image) {
        // Walks left from the centre and returns the first red pixel. The low green value is
        // needed as well, because the white ground is just as strong in red. The result is -1 when
        // no such pixel is found.
        for (int x = kWidth / 2; x > 0; --x)
            if (eng::Color p = image.GetPixel(x, kHeight / 2); p.r > 0.5f && p.g < 0.5f) return x;
        return -1;
    }
};

TEST_F(BattlePictures, TheBackgroundBlurSoftensTheMapAndLeavesTheCharactersSharp) {
    eng::Image sharp = Picture("battle_sharp");
    ASSERT_FALSE(sharp.empty());
    // Green tells the two boards apart: the ground is white and has it, the character is pure red
    // and has none.
    EXPECT_GT(sharp.GetPixel(kWidth * 3 / 4, kHeight / 2).g, 0.9f) << "the ground is drawn below";
    const int edge = RedEdge(sharp);
    ASSERT_GT(edge, 0) << "the character is drawn over it";

    // A camera animation's blur change, as at the battle entry.
    battle->SetMapBgBlur(2);
    eng::Image blurred = Picture("battle_background_blur");
    EXPECT_GT(Change(sharp, blurred, kWidth / 2 - 4, kWidth / 2 + 4, 1), 0.1f) << "the map's edge softens";
    EXPECT_LT(Change(sharp, blurred, edge - 12, edge + 3, 0), 0.02f) << "the character's edge stays sharp";

    // The entry's speed blur acts on the whole picture, map and characters.
    speedLines->radialBlur = {true, -0.3f};
    eng::Image lines = Picture("battle_speed_blur");
    EXPECT_GT(Change(blurred, lines, edge - 12, edge + 3, 0), 0.1f);
    EXPECT_GT(lines.GetPixel(kWidth * 3 / 4, kHeight / 2).g, 0.9f) << "over the map drawn below";
}

/// The UI camera draws the same board to the screen and carries the blur capture.
class UIBlur : public CameraPictures {
protected:
    // Starts disabled; a request through EnableBlurRender is what switches it on.
    eng::Handle<UICameraBlurGaussian> blur;

    void SetUp() override {
        CameraPictures::SetUp();
        if (IsSkipped()) return;
        auto ui = eng::Object::Create("UI Camera");
        ui->transform()->position({0, 0, -10});
        eng::DeferHooks defer;
        auto camera = ui->AddComponent<eng::Camera>();
        camera->backgroundColor = eng::Color::black();
        // The value is a mask and means layer 0, where the board is. With the zone camera's
        // position and black background this gives the same edge at the centre of the screen.
        camera->cullingMask = 1;
        camera->depth = 5;
        blur = ui->AddComponent<UICameraBlurGaussian>();
        blur->CameraBlurShader = SampleShader("Camera/CameraBlurGaussian");
        blur->blurKernelSize = BlurKernelSize::Gaussian9x9;
        blur->blurIteration = 2;
        blur->enabled(false);
    }
    /// The values across the edge on the middle row.
    static std::vector<float> Row(const eng::Image &image) {
        std::vector<float> row;
        for (int x = 0; x < image.width; ++x) row.push_back(image.GetPixel(x, image.height / 2).r);
        return row;
    }
    // Counts the values that are clearly neither black nor white. A sharp edge gives at most one
    // or two, a softened one gives a run of them.
    static int Greys(const std::vector<float> &row) {
        int greys = 0;
        for (float v : row) greys += v > 0.1f && v < 0.9f;
        return greys;
    }
};

TEST_F(UIBlur, WaitingPanelsShareOneQuarterSizeSoftenedCaptureAndTheScreenStaysSharp) {
    // The receivers hold this list by reference. The size after each frame tells how many of them
    // have been served so far.
    std::vector<std::shared_ptr<eng::RenderTexture>> handed;
    blur->EnableBlurRender([&](std::shared_ptr<eng::RenderTexture> t) { handed.push_back(t); });
    blur->EnableBlurRender([&](std::shared_ptr<eng::RenderTexture> t) {
        handed.push_back(t);
        // Asking again from inside the hand-out waits for the next frame.
        if (handed.size() == 2)
            blur->EnableBlurRender([&](std::shared_ptr<eng::RenderTexture> u) { handed.push_back(u); });
    });
    Frames(1);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_NE(handed[0], handed[1]) << "the second receiver gets its own copy";
    // A quarter of the window in each direction: 320 / 4 = 80 by 180 / 4 = 45.
    EXPECT_EQ(handed[0]->width(), kWidth / 4);
    EXPECT_EQ(handed[0]->height(), kHeight / 4);
    eng::Image softened = handed[0]->ReadPixels();
    softened.SavePng(support::PicturePath("ui_blur_capture.png"));
    eng::Image screen = eng::Graphics::lastFrame();
    screen.SavePng(support::PicturePath("ui_blur_screen.png"));
    EXPECT_GE(Greys(Row(softened)), 3) << "the edge is soft in the capture";
    EXPECT_LE(Greys(Row(screen)), 2) << "and sharp on the screen";
    EXPECT_TRUE(blur->enabled()) << "a receiver is still waiting";

    // Serves the receiver that was added during the first hand-out. With nobody left waiting, the
    // component switches itself off and clears isUIBlur.
    Frames(1);
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_FALSE(blur->enabled());
    EXPECT_FALSE(blur->isUIBlur);

    // A request closed before the next frame is dropped, so the list stays at three entries.
    blur->EnableBlurRender([&](std::shared_ptr<eng::RenderTexture> t) { handed.push_back(t); });
    blur->CloseBlurRender();
    Frames(1);
    EXPECT_EQ(handed.size(), 3u) << "closed: nobody is served";
}

}  // namespace
