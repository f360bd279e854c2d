#pragma once
// The journeys' client: the sample's own start in a 1280 x 720 window when one can be opened
// (offscreen otherwise, or no drawing at all), the screens kept as pictures
// (JOURNEY_PICTURES names a folder to keep them in), clicks at points of the UI's
// 1920 x 1080 layout, and waits bounded in the client's own time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/app/frame_loop.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "presentation/media/video_player_manager.h"
#include "shell/sample_start_fixture.h"
#include "ui/ipanel.h"
#include "ui/ui_manager.h"

namespace journeys {

class JourneyTest : public shelltest::StartUpTest {
protected:
    void SetUp() override {
        const auto [width, height] = ScreenSize();
        drawn_ = eng::Display::Open({width, height, false, true, 0, false, "journey"});
        if (drawn_) eng::Graphics::keepLastFrame(true);
        StartUpTest::SetUp();
        // The screen's own size: the offscreen surface keeps the size it was opened with.
        eng::Preferences::Shared().SetInt("DefaultDisplayQuality", 4);
    }
    void TearDown() override {
        StartUpTest::TearDown();
        eng::Graphics::keepLastFrame(false);
    }
    /// Keeps the last frame's picture; false when nothing was drawn.
    bool Keep(const std::string &name) const {
        if (!drawn_) return false;
        const char *folder = std::getenv("JOURNEY_PICTURES");
        const std::filesystem::path target =
            (folder ? std::filesystem::path(folder) : support::DataDir()) / (name + ".png");
        eng::Graphics::lastFrame().SavePng(target.string());
        return std::filesystem::exists(target);
    }
    /// Steps frames until `done`, for at most `seconds` of the client's own time: the sum of
    /// the frame times that its play, network steps, connect attempts and delayed requests
    /// count (each frame's length, held to the engine's longest frame). On a loaded machine
    /// the frames are fewer and longer, the client's clocks run behind the wall's and a step
    /// of the journey takes more wall time; the wait is then also ended by a wall-clock bound,
    /// a few times the client's and never under kLeastWallSeconds, so that a hang still ends
    /// the test while a short wait is not cut off by a few slow frames (sanitizers, load).
    static bool FramesUntil(const std::function<bool()> &done, double seconds = 30) {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto wallEnd =
            wallStart + std::chrono::duration<double>(std::max(kWallFactor * seconds, kLeastWallSeconds));
        double clientSeconds = 0;
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (clientSeconds > seconds || now > wallEnd) {
                // What the loaded machine gave the wait, for the failure that follows.
                std::fprintf(stderr, "wait ended after %.1f s of the client's time, %.1f s on the wall\n",
                             clientSeconds, std::chrono::duration<double>(now - wallStart).count());
                return false;
            }
            eng::FrameLoop::RunFrame();
            clientSeconds += std::min(eng::Time::unscaledDeltaTime(), eng::Time::maximumDeltaTime());
        }
        return true;
    }
    static constexpr double kWallFactor = 4;
    static constexpr double kLeastWallSeconds = 20;
    /// The window's size in pixels; a journey at another screen size says its own.
    virtual std::pair<int, int> ScreenSize() const { return {1280, 720}; }
    /// Screen pixels per unit of the 1920 x 1080 layout: the UI roots match the layout's
    /// width on screens narrower than it, else its height.
    static float LayoutScale() {
        const float width = float(eng::Display::width()), height = float(eng::Display::height());
        return width / height < 1920.0f / 1080 - 0.01f ? width / 1920 : height / 1080;
    }
    /// The screen point of a position on the 1920 x 1080 layout, from its centre.
    static eng::Vec2 At(float x, float y) {
        const float scale = LayoutScale();
        return {float(eng::Display::width()) / 2 + x * scale, float(eng::Display::height()) / 2 + y * scale};
    }
    /// The screen point of an offset from the layout's top right corner as the screen shows it.
    static eng::Vec2 FromTopRight(float dx, float dy) {
        const float scale = LayoutScale();
        return At(float(eng::Display::width()) / scale / 2 + dx,
                  float(eng::Display::height()) / scale / 2 + dy);
    }
    static void Click(eng::Vec2 at) {
        eng::Input::InjectMouseMove(at);
        eng::Input::InjectMouseButton(0, true);
        eng::FrameLoop::RunFrame();
        eng::Input::InjectMouseButton(0, false);
        eng::FrameLoop::RunFrame();
    }
    static void Type(eng::Vec2 field, const std::string &text) {
        Click(field);
        eng::Input::InjectText(text);
        Frames(3);
    }
    /// A scene object of an open panel by its path below the panel ("Panel_Login/Text_Queue").
    static eng::Handle<eng::Object> InPanel(const std::string &path) {
        const auto slash = path.find('/');
        eng::Handle<IPanel> panel = UIManager::Inst().GetPanel(path.substr(0, slash));
        if (!panel) return {};
        return slash == std::string::npos ? panel->object()
                                          : panel->object()->FindChild(path.substr(slash + 1));
    }
    static std::string LabelText(const std::string &path) {
        eng::Handle<eng::Object> object = InPanel(path);
        auto label = object ? object->GetComponent<eng::TextMeshLabel>() : eng::Handle<eng::TextMeshLabel>();
        return label ? label->text() : "(no " + path + ")";
    }
    static bool Shown(const std::string &panel) { return UIManager::Inst().IsShowPanel(panel); }
    /// The intro movie plays over the meadow the first time its loading closes and takes the
    /// clicks meant for the zone; a click on its skip, once that shows, ends it. False when
    /// no skip showed within the frames or the movie stayed.
    static bool SkipIntroMovie(int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            auto videos = VideoPlayerManager::Inst();
            if (videos && videos->passObj && videos->passObj->activeInHierarchy()) {
                Click(FromTopRight(-100, -50));  // the skip at the top right
                eng::FrameLoop::RunFrame();
                return !videos->VideoUI || !videos->VideoUI->activeSelf();
            }
            eng::FrameLoop::RunFrame();
        }
        return false;
    }
    bool drawn_ = false;
};

}  // namespace journeys
