// The player's journey from an empty data folder, against the sample's own server: the
// splash, the launch panel with its download bar, and the login screen. Every screen is
// drawn and kept (JOURNEY_PICTURES names a folder to keep the pictures in), and any error
// line fails the journey.
#include <cstdlib>

#include "actors/player.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "resources/update/game_entry_state.h"
#include "shell/sample_start_fixture.h"
#include "ui/ui_manager.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;
using GameEntry::GameEntryState;

class LaunchToLoginTest : public shelltest::StartUpTest {
protected:
    void SetUp() override {
        drawn_ = eng::Display::Open({1280, 720, false, true, 0, false, "journey"});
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
        const fs::path target = (folder ? fs::path(folder) : support::DataDir()) / (name + ".png");
        eng::Graphics::lastFrame().SavePng(target.string());
        return fs::exists(target);
    }
    bool Reached(GameEntryState state) const {
        return std::find(states_->begin(), states_->end(), int(state)) != states_->end();
    }
    /// The screen point of a position on the login screen's 1920 x 1080 layout.
    static eng::Vec2 At(float x, float y) {
        const float scale = float(eng::Display::height()) / 1080;
        return {float(eng::Display::width()) / 2 + x * scale, float(eng::Display::height()) / 2 + y * scale};
    }
    static void Click(eng::Vec2 at) {
        eng::Input::InjectMouseMove(at);
        eng::Input::InjectMouseButton(0, true);
        eng::FrameLoop::RunFrame();
        eng::Input::InjectMouseButton(0, false);
        eng::FrameLoop::RunFrame();
    }
    bool drawn_ = false;
};

TEST_F(LaunchToLoginTest, FromAnEmptyDataFolderThePlayerSeesTheSplashTheDownloadAndTheLoginScreen) {
    shelltest::ErrorLines errors;
    ASSERT_FALSE(fs::exists(root_ / "data/Res"));
    eng::FrameLoop::RunFrame();
    ASSERT_TRUE(FramesUntil([] { return bool(eng::Object::Find("UI Root/Panel_SplashScreen(Clone)")); }, 10));
    Keep("1-splash");

    ASSERT_TRUE(FramesUntil([this] { return Reached(GameEntryState::GAME_START_STEP_2); }, 30));
    eng::FrameLoop::RunFrame();
    EXPECT_TRUE(eng::Object::Find("UI Root/Panel_LaunchUI(Clone)/Progress")->activeSelf());
    Keep("2-download");

    ASSERT_TRUE(FramesUntil([] { return UIManager::Inst().IsShowPanel("Panel_Login"); }, 60));
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    Keep("3-login");
    EXPECT_TRUE(fs::exists(root_ / "data/Res/Res.xml"));

    // The player types an account name and presses the start button: the platform's
    // stand-in logs in and the login request is raised for that account.
    auto loginAsked = std::make_shared<int>(0);
    CustomEventSystem::EventManager::AddListener("REQ_LOGIN",
                                                 [loginAsked](const eng::Value &) { ++*loginAsked; });
    Click(At(90, -70));
    eng::Input::InjectText("Ada");
    for (int i = 0; i < 3; ++i) eng::FrameLoop::RunFrame();
    Keep("4-account");
    Click(At(0, -260));
    ASSERT_TRUE(FramesUntil([loginAsked] { return *loginAsked > 0; }, 30));
    EXPECT_EQ(PLAYER::accountName, "Ada");

    EXPECT_EQ(errors.lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace journeys
