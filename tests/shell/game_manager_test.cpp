// The game manager: its start-up order, the return from the background, low memory, the
// restart of the login and the round-trip reports.
#include "shell/game/game_manager.h"
#include "core/events/event_const.h"
#include "engine/app/application.h"
#include "engine/device/desktop_device.h"
#include "script/lua_util.h"
#include "shell/frameworks/framework_manager.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using CustomEventSystem::EventConst;

// Builds a GameManager on the fixture's managers object and judges it by the calls recorded in
// calls_ and the events heard on the bus. SetUp installs a fresh desktop device, whose network
// answer Reachable changes. Most tests begin with Start, which drops the calls of the start-up, so
// that later expectations see just what the test itself caused. Delays are then played through
// with Advance or Frames rather than by waiting in real time.
class GameManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AddScene("Login");
        auto device = std::make_unique<eng::DesktopDevice>();
        // The raw pointer has to be taken before the move: SetDevice receives the ownership, and
        // device_ stays behind as a mere view for Reachable.
        device_ = device.get();
        eng::SetDevice(std::move(device));
        Reachable(true);
    }
    void TearDown() override {
        // A new device drops the results this test has set, so they do not reach the next one.
        // device_ must not be used from here on.
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ShellTest::TearDown();
    }
    void Reachable(bool on) {
        device_->SetResult(LuaFramework::LuaUtil::kNetworkClass, "internetReachability", on ? 1 : 0);
    }
    eng::Handle<GameManager> Start() {
        auto manager = managers_->AddComponent<GameManager>();
        // The manager makes its start-up calls inside AddComponent, so they are already in the
        // list and can be cleared without running a frame.
        calls_.lines.clear();
        return manager;
    }
    eng::DesktopDevice *device_ = nullptr;
};

TEST_F(GameManagerTest, StartUpBuildsTheManagersInOrderAndAsksForTheLoginScene) {
    // Start is not used here because it would clear the very calls this test reads.
    managers_->AddComponent<GameManager>();
    const std::vector<std::string> order = {"UI.InitScene",  "UIManager.Init", "CharacterManager.Init",
                                            "BGMSourceStop", "NET.Init",       "ShaderHelper.WarmUp"};
    std::vector<std::string> seen;
    for (const std::string &line : calls_.lines)
        if (std::find(order.begin(), order.end(), line) != order.end()) seen.push_back(line);
    EXPECT_EQ(seen, order);
    auto frameworks = FrameworkManager::Inst();
    ASSERT_TRUE(frameworks);
    EXPECT_EQ(frameworks->nextScene, "Login");
    EXPECT_EQ(eng::Time::targetFrameRate(), 30);
    EXPECT_TRUE(CustomEventSystem::EventManager::HasListener(EventConst::RESTART_LOGIN));
}

TEST_F(GameManagerTest, ComingBackDisconnectsAfterNinetySecondsOrWithoutNetworkAndElseSendsAHeartbeat) {
    const struct {
        double pausedSeconds;
        bool reachable, connected;
        // The limit is inclusive: 89.9 s still gets a heartbeat, 90 s disconnects. Without network
        // even 1 s disconnects, and with no connection there is nothing to do, however long the
        // pause.
        std::vector<std::string> calls;
    } cases[] = {{89.9, true, true, {"HeartBeat(force)"}},
                 {90, true, true, {"Disconnect"}},
                 {1, false, true, {"Disconnect"}},
                 {300, true, false, {}}};
    Start();
    auto resumed = Hear(EventConst::ON_APPLICATION_PLAY);
    auto timeAsked = Hear(EventConst::REQ_SERVER_TIME);
    for (const auto &c : cases) {
        calls_.lines.clear();
        timeAsked->clear();
        Reachable(c.reachable);
        net_->connected = c.connected;
        eng::Application::Pause(true);
        Advance(c.pausedSeconds);
        eng::Application::Pause(false);
        EXPECT_EQ(calls_.lines, c.calls) << c.pausedSeconds;
        // The server time is asked for together with the heartbeat, and not when the connection is
        // dropped or absent.
        EXPECT_EQ(timeAsked->size(), c.calls == std::vector<std::string>{"HeartBeat(force)"} ? 1u : 0u);
    }
    // resumed is not cleared between the cases, so it counts one event per return, including the
    // one without a connection.
    EXPECT_EQ(resumed->size(), std::size(cases));
}

TEST_F(GameManagerTest, LowMemoryIsActedOnAtMostOnceEveryFourMinutesAndNotInTheFirstFour) {
    support::LogCapture log;
    Start();
    const struct {
        double after;  ///< Seconds since the previous warning.
        // The warnings come at 60, 240, 420 and 480 s. The one at 240 is acted on; 420 is just 180
        // s later and is ignored; 480 is 240 s after the last one acted on. An ignored warning
        // therefore does not restart the wait.
        bool acted;
    } steps[] = {{60, false}, {180, true}, {180, false}, {60, true}};
    int expected = 0;
    for (const auto &step : steps) {
        Advance(step.after);
        eng::Application::LowMemory();
        expected += step.acted;
        EXPECT_EQ(log.Count("Receive Memory Warning"), expected) << step.after;
    }
}

TEST_F(GameManagerTest, ThePingIsReportedFirstAlwaysAndThenOnlyOnChangesOfMoreThanTwenty) {
    auto manager = Start();
    auto reports = Hear(EventConst::REFRESH_SERVER_PING);
    const struct {
        int value;
        // The comparison is with the last reported value, not the last one passed in: from 30, 50
        // differs by exactly 20 and is held back, while 51 differs by 21. From 999, 980 is 19 away
        // and silent, and 978 is reported although it is just 2 below 980.
        bool reported;
    } steps[] = {{30, true}, {50, false}, {51, true}, {999, true}, {999, false}, {980, false}, {978, true}};
    std::size_t expected = 0;
    for (const auto &step : steps) {
        manager->RefreshPingValue(step.value);
        expected += step.reported;
        ASSERT_EQ(reports->size(), expected) << step.value;
    }
    EXPECT_EQ(reports->back().AsInt(), 978);
    EXPECT_EQ(manager->GetPing(), 978);
}

TEST_F(GameManagerTest, APingThatNeverAnswersIsReportedAs999AfterTwentyTwoWaits) {
    auto manager = Start();
    auto reports = Hear(EventConst::REFRESH_SERVER_PING);
    // Without a server item there is no address to probe: the loop times out.
    manager->StartPingServer();
    EXPECT_EQ(manager->address, "");
    // 22 waits of 0.1 s: 2.2 s, here 110 frames or a few more.
    Frames(100);
    EXPECT_TRUE(reports->empty());
    Frames(40);
    // Exactly one report: the 40 extra frames leave room for waits that end a little late, and
    // must not bring a second one.
    ASSERT_EQ(reports->size(), 1u);
    EXPECT_EQ(reports->front().AsInt(), 999);
}

TEST_F(GameManagerTest, PlatformCallbacksRaiseTheirEvents) {
    auto manager = Start();
    auto battery = Hear(EventConst::ON_BATTERY_STATE_CHANGE);
    // The match is exact and case-sensitive, so "True" counts as false. An empty text still raises
    // the event, with false.
    for (const char *text : {"true", "True", "", "false"}) manager->OnGetBattleStateChange(text);
    ASSERT_EQ(battery->size(), 4u);
    EXPECT_TRUE((*battery)[0].AsBool());
    EXPECT_FALSE((*battery)[1].AsBool());
    EXPECT_FALSE((*battery)[2].AsBool());
}

TEST_F(GameManagerTest, RestartingTheLoginClearsTheRoleThenLoadsTheLoginSceneWithNoPanelLeft) {
    Start();
    CustomEventSystem::EventManager::Dispatch(EventConst::RESTART_LOGIN);
    // The dispatch itself does no more than this first step. The rest of the restart follows in
    // the next frame, so code after a dispatch cannot rely on the role being cleared yet.
    EXPECT_EQ(calls_.lines, std::vector<std::string>{"RawImage(false)"});
    Frames(1);
    const std::vector<std::string> order = {
        "RawImage(false)",     "PLAYER.Clear",      "CharacterManager.ClearQueue", "BGMSourceStop",
        "UI.OnEndScene(true)", "UI.OnRestartLogin", "ClearAllLoadedScene",         "NoCameraMode"};
    std::vector<std::string> seen;
    for (const std::string &line : calls_.lines)
        if (std::find(order.begin(), order.end(), line) != order.end()) seen.push_back(line);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(FrameworkManager::Inst()->nextScene, "Login");
}

TEST_F(GameManagerTest, ALoginErrorRestartsTheNetworkAfterOnePointTwoSeconds) {
    auto manager = Start();
    manager->LoginErrorBackToLogin();
    // Stops two frames short of the delay and then goes two frames past it, so rounding in the
    // frame count cannot decide the result.
    Frames(int(1.2f / kFrame) - 2);
    EXPECT_EQ(calls_.Count("NET.Init"), 0);
    Frames(4);
    const int cache = calls_.IndexOf("NET.LoginCache(false)"), stop = calls_.IndexOf("NET.Terminate"),
              start = calls_.IndexOf("NET.Init"), restart = calls_.IndexOf("RawImage(false)");
    // This check anchors the chain below: with cache at zero or more, each later index must be
    // greater still, so a call that was not recorded cannot pass as a negative index.
    EXPECT_GE(cache, 0);
    EXPECT_LT(cache, stop);
    EXPECT_LT(stop, start);
    EXPECT_LT(start, restart);
}

TEST_F(GameManagerTest, QuittingStopsTheNetwork) {
    Start();
    auto quit = Hear(EventConst::ON_APPLICATION_QUIT);
    eng::Application::Shutdown();
    EXPECT_EQ(quit->size(), 1u);
    EXPECT_EQ(calls_.Count("NET.Terminate"), 1);
}

}  // namespace
}  // namespace shelltest
