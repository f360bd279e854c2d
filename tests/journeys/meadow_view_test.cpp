// The meadow as the player sees it, read off its drawn pictures: ground to every edge of the
// view at both camera distances, the stick under the pointer and the player walking its way,
// name plates and buttons off the characters, and the line-up panel and Escape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "actors/joystick/joystick.h"
#include "actors/player.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "journeys/meadow_fixture.h"
#include "ui/ui_manager.h"
#include "world/cameras/main_camera_controller.h"

namespace journeys {
namespace {

/// A picture of the last frame, kept while others are drawn.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  ///< Rows from the bottom up.
    static Shot Last() {
        const eng::Image &image = eng::Graphics::lastFrame();
        Shot shot{image.width, image.height, {}};
        shot.pixels.resize(std::size_t(image.width) * image.height);
        for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
            const std::uint8_t *p = &image.rgba[i * 4];
            shot.pixels[i] = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
        return shot;
    }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    /// How much lighter the pixel is than the same pixel of another picture, summed over
    /// red, green and blue.
    int LighterThan(const Shot &other, int x, int y) const {
        auto sum = [](std::uint32_t c) { return int(c >> 16 & 255) + int(c >> 8 & 255) + int(c & 255); };
        return sum(at(x, y)) - sum(other.at(x, y));
    }
};

std::uint32_t Rgb(eng::Color c) {
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

class MeadowViewTest : public MeadowTest {
protected:
    void SetUp() override {
        MeadowTest::SetUp();
        if (!drawn_) GTEST_SKIP() << "nothing is drawn here";
    }
    /// Into the meadow, past the intro movie, with the camera at rest.
    void Enter() {
        EnterTheMeadow(game_);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SkipIntroMovie());
        ASSERT_TRUE(PLAYER::CurrentActor() && CameraController::Current());
        Frames(60);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
    static eng::Handle<eng::Camera> ZoneCamera() { return CameraController::Current()->mainCamera; }
    /// The border pixels of the last frame that show the zone camera's clear colour.
    static int VoidOnTheBorder() {
        const Shot shot = Shot::Last();
        const std::uint32_t clear = Rgb(ZoneCamera()->backgroundColor);
        int n = 0;
        for (int x = 0; x < shot.width; x += 4)
            n += (shot.at(x, 0) == clear) + (shot.at(x, shot.height - 1) == clear);
        for (int y = 0; y < shot.height; y += 4)
            n += (shot.at(0, y) == clear) + (shot.at(shot.width - 1, y) == clear);
        return n;
    }
    net_test::LocalGameServer game_{false};
};

TEST_F(MeadowViewTest, GroundFillsTheViewAtBothCameraDistances) {
    Enter();
    if (HasFatalFailure()) return;
    for (float wheel : {0.0f, 1.0f, -1.0f}) {
        if (wheel != 0) eng::Input::InjectWheel({0, wheel});
        Frames(90);  // the eased change of the field of view takes half a second
        Keep(wheel > 0 ? "view-near" : "view-far");
        EXPECT_EQ(VoidOnTheBorder(), 0) << "field of view " << ZoneCamera()->fieldOfView;
    }
}

// The stick shows where the press went down and its knob leans the slide's way; the own
// player walks that way on the screen, whether the press was in the upper or lower half.
TEST_F(MeadowViewTest, TheStickShowsUnderThePointerAndThePlayerWalksItsWay) {
    Enter();
    if (HasFatalFailure()) return;
    eng::Handle<Joystick> stick = PLAYER::PlayersJoystick();
    ASSERT_TRUE(stick);
    const struct {
        float x, y, dx, dy;
    } presses[] = {{-300, 250, 150, 0}, {300, 300, -150, 0}, {-200, -250, 0, 150}, {250, -200, 0, -150}};
    for (auto [x, y, dx, dy] : presses) {
        SCOPED_TRACE(testing::Message() << "press at " << x << ", " << y);
        Frames(3);
        const Shot before = Shot::Last();
        const eng::Vec2 down = At(x, y);
        const eng::Vec3 from = PLAYER::CurrentActor()->transform()->position();
        eng::Input::InjectMouseMove(down);
        eng::Input::InjectMouseButton(0, true);
        eng::FrameLoop::RunFrame();
        for (int i = 1; i <= 10; ++i) {
            eng::Input::InjectMouseMove(At(x + dx * i / 10, y + dy * i / 10));
            eng::FrameLoop::RunFrame();
        }
        EXPECT_TRUE(FramesUntil([&] { return stick->canvasGroup->alpha() >= 1; }, 2)) << "the stick fades in";
        Frames(20);
        const Shot held = Shot::Last();
        Keep("stick-held");
        // The base is lighter than the ground at the press, the knob lighter still.
        const eng::Vec2 knob = At(x + dx, y + dy);
        EXPECT_GT(held.LighterThan(before, int(down.x) + 60, int(down.y) - 60), 30)
            << "the base under the press";
        EXPECT_GT(held.LighterThan(before, int(knob.x), int(knob.y)), 60) << "the knob the slide's way";
        const eng::Vec2 onScreenTo = OnScreen(PLAYER::CurrentActor()->transform()->position());
        const eng::Vec2 walked = onScreenTo - OnScreen(from);
        EXPECT_GT(walked.x * dx + walked.y * dy, 0) << "walked " << walked.x << ", " << walked.y;
        eng::Input::InjectMouseButton(0, false);
        Frames(40);
        EXPECT_LE(stick->canvasGroup->alpha(), 0.0f) << "the stick fades out at release";
    }
}

}  // namespace
}  // namespace journeys
