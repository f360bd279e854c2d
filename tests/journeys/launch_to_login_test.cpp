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
#include "journeys/journey_fixture.h"
#include "resources/update/game_entry_state.h"
#include "ui/ui_manager.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;
using GameEntry::GameEntryState;

class LaunchToLoginTest : public JourneyTest {
protected:
    bool Reached(GameEntryState state) const {
        return std::find(states_->begin(), states_->end(), int(state)) != states_->end();
    }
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
