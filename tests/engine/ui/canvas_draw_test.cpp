#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_fixture.h"
#include "engine/render/render_stats.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"
#include "engine/ui/image.h"
#include "engine/ui/raster.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;

namespace {

constexpr int kSize = rendertest::kSize;

/// Bytes that malloc has handed out and not had back, mapped blocks included, once the
/// frames sent are drawn (reading the screen waits for them).
std::size_t HeapInUse() {
    (void)Graphics::ReadScreen();
    malloc_trim(0);
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class CanvasDrawTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        if (!rendertest::OpenContext()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
        UIScreen::size({float(kSize), float(kSize)});
        // A camera that clears the window to blue, so the canvas must draw over it.
        auto object = Object::Create("Camera");
        object->transform()->position({0, 0, -5});
        auto camera = object->AddComponent<Camera>();
        camera->orthographic = true;
        camera->backgroundColor = Color{0, 0, 1, 1};
        Graphics::keepLastFrame(true);
    }
    void TearDown() override {
        Graphics::keepLastFrame(false);
        UITest::TearDown();
    }
    static bool Near(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
    }
};

TEST_F(CanvasDrawTest, OverlayImageAndGlyphsDrawOverTheCameras) {
    // Red image on the left half, white text on the right.
    auto image = Child(root, "Image", {32, 64}, {-16, 0})->AddComponent<UIImage>();
    image->color({1, 0, 0, 1});
    auto label = Child(root, "Label", {32, 64}, {16, 0})->AddComponent<Text>();
    auto font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font);
    label->font(font);
    label->fontSize(40);
    label->alignment(TextAnchor::MiddleCenter);
    label->text("W");
    Frames(2);
    const Image &shot = Graphics::lastFrame();
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(shot.SavePng(uitest::PicturePath("ui_canvas_draw.png")));

    EXPECT_TRUE(Near(shot.GetPixel(8, 32), {1, 0, 0, 1})) << "image over the camera's clear";
    int glyph = 0, background = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 40; x < kSize; ++x) {
            Color c = shot.GetPixel(x, y);
            if (c.r > 0.5f && c.g > 0.5f) ++glyph;
            if (Near(c, {0, 0, 1, 1})) ++background;
        }
    EXPECT_GT(glyph, 10) << "the glyph's pixels come from the font atlas texture";
    EXPECT_GT(background, 10) << "around the glyph the camera's clear shows";
    ASSERT_TRUE(label->mainTexture());
    EXPECT_EQ(label->mainTexture()->width(), font->atlasSize());
}

TEST_F(CanvasDrawTest, AParticleSortsBetweenTwoCanvasesInItsCamerasTexture) {
    // A camera of its own that draws into a texture: its canvases must come with it.
    auto target = std::make_shared<RenderTexture>(kSize, kSize);
    auto eye = Object::Create("UICamera");
    eye->transform()->position({0, 0, -5});
    auto ui_camera = eye->AddComponent<Camera>();
    ui_camera->orthographic = true;
    ui_camera->orthographicSize = 1;
    ui_camera->depth = 1;
    ui_camera->backgroundColor = Color::black();
    ui_camera->targetTexture(target);

    // The back canvas is red all over; a nested canvas at order 10 holds a blue square of
    // 16 pixels in the middle.
    auto back_object = Object::Create("Back");
    back_object->AddComponent<RectTransform>();
    auto back = back_object->AddComponent<Canvas>();
    back->renderMode(RenderMode::ScreenSpaceCamera);
    back->planeDistance = 5;
    back->worldCamera(std::make_shared<SceneUICamera>(ui_camera));
    Child(back_object, "Red", {float(kSize), float(kSize)})->AddComponent<UIImage>()->color({1, 0, 0, 1});
    auto front_object = Child(back_object, "Front", {float(kSize), float(kSize)});
    auto front = front_object->AddComponent<Canvas>();
    front->overrideSorting(true);
    front->sortingOrder(10);
    Child(front_object, "Blue", {16, 16})->AddComponent<UIImage>()->color({0, 0, 1, 1});

    // A green particle of 32 pixels, on the plane, in the middle.
    auto spark = Object::Create("Spark")->AddComponent<ParticleSystem>();
    spark->startSize = 1;
    spark->startSpeed = 0;
    spark->rateOverTime = 0;
    spark->startColor = {0, 1, 0, 1};
    spark->sharedMaterial(Material::Create("Unlit/Transparent"));
    spark->Simulate(0);
    spark->Emit(1);
    ASSERT_EQ(spark->particleCount(), 1);

    struct Case {
        int order;
        Color centre, ring;  // at the middle, and 12 pixels right of it
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    for (const Case &c : {Case{5, blue, green}, Case{20, green, green}, Case{-5, blue, red}}) {
        spark->sortingOrder = c.order;
        Frames(1);
        Image shot = target->ReadPixels();
        ASSERT_FALSE(shot.empty());
        if (c.order == 5) {
            ASSERT_TRUE(shot.SavePng(uitest::PicturePath("ui_particle_between_canvases.png")));
        }
        EXPECT_TRUE(Near(shot.GetPixel(kSize / 2, kSize / 2), c.centre)) << "order " << c.order;
        EXPECT_TRUE(Near(shot.GetPixel(kSize / 2 + 12, kSize / 2), c.ring)) << "order " << c.order;
        EXPECT_TRUE(Near(shot.GetPixel(3, 3), red)) << "order " << c.order;
    }
    // The window's camera clears to blue and shows none of the texture camera's canvases.
    EXPECT_TRUE(Near(Graphics::lastFrame().GetPixel(3, 3), blue));
}

TEST_F(CanvasDrawTest, MaskedSlicedImageAndWrappedTextWithAFallbackDrawIntoATexture) {
    auto target = std::make_shared<RenderTexture>(256, 128);
    auto eye = Object::Create("UICamera");
    eye->transform()->position({0, 0, -5});
    auto ui_camera = eye->AddComponent<Camera>();
    ui_camera->orthographic = true;
    ui_camera->backgroundColor = Color::black();
    ui_camera->targetTexture(target);
    auto canvas_object = Object::Create("Canvas");
    canvas_object->AddComponent<RectTransform>();
    auto camera_canvas = canvas_object->AddComponent<Canvas>();
    camera_canvas->renderMode(RenderMode::ScreenSpaceCamera);
    camera_canvas->planeDistance = 5;
    camera_canvas->worldCamera(std::make_shared<SceneUICamera>(ui_camera));

    // A mask over x 0..64 showing dark blue; in it a red sliced frame over x 40..100,
    // y 34..94, with 10 pixel borders and a see-through centre.
    auto mask = Child(canvas_object, "Mask", {64, 128}, {-96, 0});
    mask->AddComponent<uitest::Quad>()->color({0, 0, 0.5f, 1});
    mask->AddComponent<Mask>();
    Image sheet;
    sheet.width = sheet.height = 30;
    sheet.rgba.assign(30 * 30 * 4, 255);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) sheet.rgba[std::size_t((y * 30 + x) * 4 + 3)] = 0;
    auto sprite = Sprite::Create(Texture2D::FromImage(sheet, "frame"), {0, 0, 30, 30});
    sprite->border = {10, 10, 10, 10};
    auto frame = Child(mask, "Frame", {60, 60}, {38, 0})->AddComponent<UIImage>();
    frame->sprite(sprite);
    frame->type(ImageType::Sliced);
    frame->color({1, 0, 0, 1});

    // Two lines of English and Chinese in a Latin font that falls back to a Chinese one.
    auto latin = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto chinese = Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ASSERT_TRUE(latin && chinese);
    latin->fallbacks = {chinese};
    auto label = Child(canvas_object, "Label", {120, 120}, {64, 0})->AddComponent<Text>();
    label->font(latin);
    label->fontSize(24);
    label->text("Hello \xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C");  // four Chinese characters
    Frames(2);
    Image shot = target->ReadPixels();
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(shot.SavePng(uitest::PicturePath("ui_masked_sliced_and_text.png")));

    const Color red{1, 0, 0, 1}, mask_blue{0, 0, 0.5f, 1}, black{0, 0, 0, 1};
    EXPECT_TRUE(Near(shot.GetPixel(45, 64), red)) << "left border";
    EXPECT_TRUE(Near(shot.GetPixel(60, 89), red)) << "top border inside the mask";
    EXPECT_TRUE(Near(shot.GetPixel(58, 64), mask_blue)) << "the mask through the frame's centre";
    EXPECT_TRUE(Near(shot.GetPixel(95, 64), black)) << "right border clipped by the mask";
    EXPECT_TRUE(Near(shot.GetPixel(75, 89), black)) << "top border clipped by the mask";

    EXPECT_EQ(label->generator().lineCount(), 2);
    int chinese_glyphs = 0;
    for (const auto &v : label->generator().vertices()) chinese_glyphs += v.font == chinese.get();
    EXPECT_EQ(chinese_glyphs, 4 * 4) << "each Chinese character from the fallback";
    // The label spans x 132..252, y 4..124; its lines run down from the top.
    auto ink = [&shot](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 132; x < 252; ++x) n += shot.GetPixel(x, y).r > 0.5f;
        return n;
    };
    EXPECT_GT(ink(96, 124), 50) << "first line";
    EXPECT_GT(ink(66, 96), 50) << "second line";
    EXPECT_EQ(ink(4, 50), 0) << "nothing below two lines";
    latin->fallbacks.clear();
}

// A root canvas drawn by an orthographic camera that is its own child, as the game's UI roots
// are: the camera's offset is set in the canvas's units for one screen shape, and on any
// shape the canvas stays where it is, with its camera the plane distance behind it.
TEST_F(CanvasDrawTest, ACameraInsideItsCanvasKeepsItStillOnEveryScreenShape) {
    for (auto [width, height] : {std::pair{192, 108}, std::pair{128, 96}, std::pair{100, 100}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        auto root = eng::Object::Create("Root");
        root->AddComponent<eng::RectTransform>();
        auto canvas = root->AddComponent<eng::Canvas>();
        auto eye = eng::Object::Create("Camera");
        eye->transform()->SetParent(root->transform(), false);
        eye->transform()->localPosition({0, 0, -108});
        auto camera = eye->AddComponent<eng::Camera>();
        camera->orthographic = true;
        camera->targetTexture(std::make_shared<eng::RenderTexture>(width, height));
        canvas->planeDistance = 10;
        canvas->worldCamera(std::make_shared<eng::SceneUICamera>(camera));
        canvas->renderMode(eng::RenderMode::ScreenSpaceCamera);
        eng::FrameLoop::RunFrame();
        const eng::Vec3 settled = root->transform()->position();
        for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
        EXPECT_LT((root->transform()->position() - settled).magnitude(), 1e-3f) << "the canvas creeps";
        EXPECT_NEAR((root->transform()->position() - eye->transform()->position()).magnitude(), 10, 1e-3f);
        eng::Object::Destroy(root);
        eng::FrameLoop::RunFrame();
    }
}

}  // namespace

TEST_F(CanvasDrawTest, AnUnchangedPictureIsShownAsItStandsAndAChangeDrawsItAgain) {
    auto image = Child(root, "Image", {32, 64}, {-16, 0})->AddComponent<UIImage>();
    image->color({1, 0, 0, 1});
    auto material = Material::Create("Unlit/Transparent");
    material->color({0.5f, 0.5f, 0.5f, 1});
    image->material(material);
    auto label = Child(root, "Label", {32, 64}, {16, 0})->AddComponent<Text>();
    label->font(Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    label->fontSize(40);
    label->text("W");
    Frames(2);
    const RenderCounts before = RenderCounters();
    Frames(10);
    const RenderCounts still = RenderCounters() - before;
    EXPECT_EQ(still.framesKept, 10u) << "nothing changed: the window keeps the last picture";
    EXPECT_EQ(still.frames + still.drawCalls + still.bufferUploads + still.textureUploads, 0u)
        << "and nothing is drawn, filled or sent again";

    // Each change draws the picture again, once; the canvas's buffers are filled again only
    // when its own graphics changed.
    auto camera = Camera::main();
    const struct {
        const char *change;
        std::function<void()> make;
        bool refills;
    } changes[] = {
        {"the image's colour",
         [&image] {
             image->color({0, 1, 0, 1});
         },
         true},
        {"the camera's clear colour",
         [&camera] {
             camera->backgroundColor = {0, 0, 0.5f, 1};
         },
         false},
        {"the image's material",
         [&material] {
             material->color({1, 1, 1, 1});
         },
         false},
    };
    for (const auto &c : changes) {
        c.make();
        const RenderCounts changing = RenderCounters();
        Frames(3);
        const RenderCounts drawn = RenderCounters() - changing;
        EXPECT_EQ(drawn.frames, 1u) << c.change;
        EXPECT_EQ(drawn.framesKept, 3 - drawn.frames) << c.change;
        EXPECT_EQ(drawn.bufferUploads > 0, c.refills) << c.change;
    }
    EXPECT_TRUE(Near(Graphics::lastFrame().GetPixel(8, 32), {0, 1, 0, 1})) << "the new colour is drawn";
    EXPECT_TRUE(Near(Graphics::lastFrame().GetPixel(60, 4), {0, 0, 0.5f, 1})) << "over the new clear";
}

TEST_F(CanvasDrawTest, ARendererComingIntoViewEndsAKeptPicture) {
    Child(root, "Image", {32, 64}, {-16, 0})->AddComponent<UIImage>()->color({1, 0, 0, 1});
    auto quad = Object::Create("Quad");
    auto renderer = quad->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Quad();
    renderer->sharedMaterial(Material::Create("Unlit/Transparent"));
    quad->transform()->position({1000, 0, 0});
    Frames(2);
    const RenderCounts before = RenderCounters();
    Frames(3);
    EXPECT_EQ((RenderCounters() - before).framesKept, 3u) << "out of view, the quad draws nothing";

    quad->transform()->position({0, 0, 0});
    const RenderCounts moved = RenderCounters();
    Frames(1);
    EXPECT_EQ((RenderCounters() - moved).frames, 1u) << "in view, the picture is drawn again";
    EXPECT_TRUE(renderer->isVisible());
}

TEST_F(CanvasDrawTest, APictureThatChangesOnItsOwnIsDrawnEveryFrame) {
    Child(root, "Image", {32, 64}, {-16, 0})->AddComponent<UIImage>()->color({1, 0, 0, 1});
    auto spark = Object::Create("Spark")->AddComponent<ParticleSystem>();
    spark->sharedMaterial(Material::Create("Unlit/Transparent"));
    Frames(2);
    const RenderCounts before = RenderCounters();
    Frames(5);
    const RenderCounts drawn = RenderCounters() - before;
    EXPECT_EQ(drawn.frames, 5u) << "a scene renderer may move without telling";
    EXPECT_EQ(drawn.framesKept, 0u);
}

TEST_F(CanvasDrawTest, DrawnFramesGiveBackWhatTheyTake) {
    // A changing canvas, as a launch screen with its spinner: its buffers are filled again
    // every frame, and the heap must not grow with the frames. Nothing reads the frames
    // back, as in the client.
    Graphics::keepLastFrame(false);
    auto image = Child(root, "Image", {32, 64}, {-16, 0})->AddComponent<UIImage>();
    auto label = Child(root, "Label", {32, 64}, {16, 0})->AddComponent<Text>();
    label->font(Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    label->fontSize(40);
    label->text("W");
    auto frames = [&image](int n) {
        for (int i = 0; i < n; ++i) {
            image->color({float(i % 2), 0, 1, 1});
            Frames(1);
        }
    };
    frames(300);
    // What the frames keep grows with every run of them. The GL driver's own stores may grow
    // once more when the machine's load holds its rasteriser back, so the least growth of
    // three runs is what counts.
    constexpr int kFrames = 500;
    constexpr std::size_t kMargin = 256 * 1024;
    std::vector<std::ptrdiff_t> grown;
    for (int run = 0; run < 3; ++run) {
        const std::size_t start = HeapInUse();
        frames(kFrames);
        grown.push_back(std::ptrdiff_t(HeapInUse()) - std::ptrdiff_t(start));
    }
    EXPECT_LT(*std::min_element(grown.begin(), grown.end()), std::ptrdiff_t(kMargin))
        << "heap growth over " << kFrames << " frames: " << grown[0] << ", " << grown[1] << ", " << grown[2]
        << " bytes";
}
