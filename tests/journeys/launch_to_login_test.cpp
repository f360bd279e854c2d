// The player's journey from an empty data folder, against the sample's own server: the
// splash, the launch panel with its download bar, and the login screen. Every screen is
// drawn and kept (JOURNEY_PICTURES names a folder to keep the pictures in), and any error
// line fails the journey.
#include <cstdlib>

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
    static std::vector<std::string> Errors(const support::LogCapture &log) {
        std::vector<std::string> errors;
        for (const std::string &line : log.lines())
            if (line.rfind("E ", 0) == 0) errors.push_back(line);
        return errors;
    }
    bool drawn_ = false;
};

TEST_F(LaunchToLoginTest, FromAnEmptyDataFolderThePlayerSeesTheSplashTheDownloadAndTheLoginScreen) {
    support::LogCapture log;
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

    EXPECT_EQ(Errors(log), std::vector<std::string>{});
}

}  // namespace
}  // namespace journeys
