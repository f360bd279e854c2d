#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_fixture.h"
#include "engine/text/font.h"
#include "engine/ui/image.h"
#include "engine/ui/raster.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;

namespace {

constexpr int kSize = rendertest::kSize;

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

}  // namespace
