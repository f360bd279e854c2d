// The scene state machine: one scene change from the request to the framework's process
// step, the loading phases in order, no dispatch while a scene changes, and the frameworks
// chosen by name.
#include "shell/frameworks/framework_manager.h"
#include "core/events/event_const.h"
#include "engine/device/desktop_device.h"
#include "resources/update/content_signature.h"
#include "shell/frameworks/frame_work_login.h"
#include "shell_fixture.h"
#include "support/content_signing.h"

namespace shelltest {
namespace {

using CustomEventSystem::EventConst;
using State = FrameworkManager::SceneState;

// Base fixture for the tests of the manager and, through LoginRecheckTest, of the login screen. It
// registers three scenes and records the loading phases, so a test asks for a scene, steps frames
// and then compares the recorded order.
class FrameworkManagerTest : public ShellTest {
protected:
    // The base set-up runs first because AddScene and Hear work on what it prepares. Listening
    // starts before a test can ask for a scene, so the first phase of the first load is recorded
    // too.
    void SetUp() override {
        ShellTest::SetUp();
        for (const char *scene : {"Login", "SelectCharacter", "Town"}) AddScene(scene);
        phases_ = Hear(EventConst::UPDATE_LOADING_PHASE);
    }
    eng::Handle<FrameworkManager> Manager() { return FrameworkManager::Inst(); }
    // Turns the recorded event payloads into plain integers, so that a whole phase sequence can be
    // compared, and printed on failure, as one vector.
    std::vector<int> Phases() const {
        std::vector<int> out;
        for (const eng::Value &value : *phases_) out.push_back(int(value.AsInt()));
        return out;
    }
    // Shared with the listener that Hear sets up: values are added while frames run, so a test
    // reads it again after stepping instead of keeping a copy.
    std::shared_ptr<std::vector<eng::Value>> phases_;
};

TEST_F(FrameworkManagerTest, ASceneChangeRunsItsPhasesInOrderAndHoldsTheNetworkBackUntilAfterBegin) {
    auto manager = Manager();
    ASSERT_TRUE(manager);
    manager->ChangeScene("Login");
    EXPECT_EQ(manager->sceneState, State::Change);
    EXPECT_EQ(calls_.Count("BGMSourceStop"), 1);

    // Change, load, the phases one frame apart on the first launch, then Begin.
    std::vector<State> states;
    // Holds the state in which a frame began if the network step ran during that frame. An entry
    // would name the state that let the dispatch through.
    std::vector<int> dispatchedIn;
    // The state is noted before the frame runs, since the frame itself may move it on. The limit
    // of 40 frames turns a stuck load into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 40 && manager->sceneState != State::Process; ++frame) {
        const int before = net_->processed;
        states.push_back(manager->sceneState);
        Frames(1);
        if (net_->processed != before) dispatchedIn.push_back(int(states.back()));
    }
    ASSERT_EQ(manager->sceneState, State::Process);
    EXPECT_TRUE(dispatchedIn.empty()) << "the network step ran while the scene changed";
    // The phase numbers are not ascending: 3 is announced first, then 2, then 4. Sorting them or
    // comparing them as a set would hide a wrong order.
    EXPECT_EQ(Phases(), (std::vector<int>{3, 2, 4}));
    EXPECT_TRUE(manager->IsLoginFramework());
    EXPECT_EQ(calls_.Count("StartPreload"), 1);

    // The first Process frame runs the framework, not the network; the next ones run both.
    EXPECT_EQ(net_->processed, 0);
    // The loop stopped as soon as the state became Process, so this is the first frame that starts
    // in it and the count stays 0. The two frames after it add one network step each, which gives
    // 2.
    Frames(1);
    EXPECT_EQ(net_->processed, 0);
    Frames(2);
    EXPECT_EQ(net_->processed, 2);
}

TEST_F(FrameworkManagerTest, ChangeSceneEndsTheFrameworkAtOnceAndTheOldNameAnswersUntilTheChange) {
    auto manager = Manager();
    manager->ChangeScene("Login");
    ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
    // Taken as a baseline, because the first scene change may already have made this call; only
    // the difference belongs to the second change.
    const int endedBefore = calls_.Count("UI.OnEndScene(false)");
    manager->ChangeScene("SelectCharacter");
    // The login framework's end step has run inside the call.
    EXPECT_EQ(calls_.Count("UI.OnEndScene(false)"), endedBefore + 1);
    EXPECT_EQ(calls_.Count("SoundManager.Stop"), 1);
    // Between the request and the next frame there is no framework object, yet the name still says
    // login. Code that asks for the framework by name in this gap must not assume that the pointer
    // is set.
    EXPECT_FALSE(manager->mCurrentFrameWork);
    EXPECT_TRUE(manager->IsLoginFramework());
    Frames(1);
    EXPECT_TRUE(manager->IsSelectedFramework());
}

// Each wait is checked from both sides: 9 frames are 0.18 s, too short for the step, and 2 more
// make 0.22 s, enough for it. The exact tenth frame is not tested, which leaves room for rounding
// in the summed frame times.
TEST_F(FrameworkManagerTest, WithoutTheFirstLaunchFlagTheStepsWaitTwoTenthsOfASecondEach) {
    ResManager::isFirstLaunch = false;
    auto manager = Manager();
    manager->ChangeScene("Town");
    ASSERT_TRUE(FramesUntil([&] { return !phases_->empty(); }));
    // 0.2 s at 0.02 s a frame before each of the two later phases.
    Frames(9);
    EXPECT_EQ(Phases(), std::vector<int>{3});
    Frames(2);
    EXPECT_EQ(Phases(), (std::vector<int>{3, 2}));
    Frames(9);
    EXPECT_EQ(manager->sceneState, State::Load);
    Frames(2);
    EXPECT_EQ(Phases(), (std::vector<int>{3, 2, 4}));
    // The last phase and the move to Begin belong to the same step: nine frames earlier the state
    // was still Load and phase 4 had not been announced.
    EXPECT_EQ(manager->sceneState, State::Begin);
}

// The slow steps are chosen so that there is a wait to interrupt. Five frames are 0.1 s, half of
// the 0.2 s wait, so "Town" has announced phase 3 but not yet 2 when "Login" is requested.
TEST_F(FrameworkManagerTest, ANewChangeCancelsTheStepsOfTheLoadBefore) {
    ResManager::isFirstLaunch = false;
    auto manager = Manager();
    manager->ChangeScene("Town");
    ASSERT_TRUE(FramesUntil([&] { return !phases_->empty(); }));
    // Halfway through the unload wait of "Town" another scene is asked for.
    Frames(5);
    manager->ChangeScene("Login");
    ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
    // "Town"'s steps never ran on: one SceneLoaded for each load, one Begin, for "Login".
    EXPECT_EQ(Phases(), (std::vector<int>{3, 3, 2, 4}));
    EXPECT_TRUE(manager->IsLoginFramework());
    ASSERT_TRUE(eng::SceneManager::GetSceneByName("Login"));
}

TEST_F(FrameworkManagerTest, AHandlerThatChangesTheSceneSkipsTheFrameworkStepOfThatFrame) {
    auto manager = Manager();
    manager->ChangeScene("Login");
    ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
    // Gets past the first Process frame, in which the network step does not run, so that the hook
    // set below fires in the very next frame.
    Frames(2);
    int escapes = 0;
    net_->onProcess = [&] {
        // A reply handler ends the current framework in the middle of the frame.
        manager->ChangeScene("SelectCharacter");
        ++escapes;
        // Clears the hook so that the scene is requested once. Left in place, it would ask for the
        // scene again on the next network step.
        net_->onProcess = nullptr;
    };
    Frames(1);
    EXPECT_EQ(escapes, 1);
    // The network step comes before the framework step within a frame. The handler has already
    // dropped the framework, so the rest of the frame has to notice the new state and not use the
    // empty pointer.
    EXPECT_EQ(manager->sceneState, State::Change);
    EXPECT_FALSE(manager->mCurrentFrameWork);
    ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
    EXPECT_TRUE(manager->IsSelectedFramework());
}

// The two fixed scene names win over the flags: "SelectCharacter" with the dungeon flag set still
// gets its own framework. For other names the dungeon flag decides first, and video counts only
// together with it, so "Town" with video alone becomes "Zone".
TEST_F(FrameworkManagerTest, FrameworksAreChosenByTheSceneName) {
    const struct {
        const char *scene;
        bool dungeon, video;
        const char *framework;
    } cases[] = {{"Login", false, false, "Login"},
                 {"SelectCharacter", true, false, "SelectCharacter"},
                 {"Dungeon1", true, false, "Battle"},
                 {"Dungeon1", true, true, "BattleVideo"},
                 {"Town", false, true, "Zone"}};
    auto manager = Manager();
    for (const auto &c : cases) {
        game_->dungeon = c.dungeon;
        game_->video = c.video;
        // Called directly, without loading a scene, so the choice is tested alone. Afterwards
        // mSceneName holds the framework's name and not the scene's: "Dungeon1" is stored as
        // "Battle".
        manager->CreateNewFrameWork(c.scene);
        EXPECT_EQ(manager->mSceneName, c.framework) << c.scene;
        EXPECT_EQ(manager->mCurrentFrameWork->ID(), c.framework) << c.scene;
        EXPECT_EQ(manager->IsBattleVideoFramework(), c.video && c.dungeon) << c.scene;
        EXPECT_EQ(manager->IsBattleFramework(), std::string(c.framework) == "Battle") << c.scene;
    }
}

// A missing row, an empty value and a value that is not a number all fall back to 0.4 s; only the
// row with 1.5 changes the delay.
TEST_F(FrameworkManagerTest, TheLoadingPanelClosesAfterTheConfiguredDelay) {
    const struct {
        const char *row;
        float seconds;
    } cases[] = {{"", 0.4f},
                 {"4,LoadingDelayClose,1.5", 1.5f},
                 {"4,LoadingDelayClose,", 0.4f},
                 {"4,LoadingDelayClose,soon", 0.4f}};
    for (const auto &c : cases) {
        // Empties the tables first, so a row from the previous case cannot supply the value in a
        // case that expects the fallback.
        DataProperty::DataListManager::Inst().ClearAllData();
        const std::string table =
            std::string(",GameClientConfig,x\nID,Name,default\nint,string,string\n") + c.row + "\n";
        DataProperty::DataListManager::Inst().ParseCSV("GameClientConfig", table);
        auto object = eng::Object::Create(std::string("Frameworks ") + c.row);
        // A fresh component is made for each case, after its table is parsed, because the delay is
        // already checked right after the component is added, with no frame in between.
        auto manager = object->AddComponent<FrameworkManager>();
        EXPECT_FLOAT_EQ(manager->delayCloseLoadingTime, c.seconds) << c.row;
    }
    auto closed = Hear(EventConst::CLOSE_UI);
    auto manager = Manager();
    // Set by hand so that the frame counts below do not depend on the tables above. At 0.02 s a
    // frame, 19 frames are 0.38 s, before the delay ends, and 21 are 0.42 s, after it.
    manager->delayCloseLoadingTime = 0.4f;
    CustomEventSystem::EventManager::Dispatch(EventConst::PANEL_LOADING_FINISHED);
    Frames(19);
    EXPECT_TRUE(closed->empty());
    Frames(2);
    ASSERT_FALSE(closed->empty());
    EXPECT_EQ(closed->back().AsText(), "Panel_Loading");
}

TEST_F(FrameworkManagerTest, TheRoleSelectionRequestChangesTheSceneAndTheFrameworkClosesTheEnterZonePanel) {
    auto opened = Hear(EventConst::OPEN_UI);
    auto closed = Hear(EventConst::CLOSE_UI);
    auto manager = Manager();
    CustomEventSystem::EventManager::Dispatch(EventConst::CHANGE_SELECT_CHARACTER);
    // Checked before any frame runs: the event handler records the next scene and opens the panel
    // inside the dispatch. Closing the panel is left to the new framework, so that is checked only
    // once the state is Process.
    EXPECT_EQ(manager->nextScene, "SelectCharacter");
    ASSERT_EQ(opened->size(), 1u);
    EXPECT_EQ(opened->front().AsText(), "Panel_EnterZone");
    ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
    ASSERT_FALSE(closed->empty());
    EXPECT_EQ(closed->front().AsText(), "Panel_EnterZone");
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

/// The login screen's re-check of the published lists, from local files.
class LoginRecheckTest : public FrameworkManagerTest {
protected:
    // The base set-up comes first, since the addresses are built from its root folder. The device
    // carries the test signer's public key, against which the fetched lists are checked; without
    // it the signed files could not be accepted.
    void SetUp() override {
        FrameworkManagerTest::SetUp();
        CFG::assetBundleMode = true;
        ResService::AssetsUtil::ResAddr1 = "file://" + (root_ / "remote").string() + "/";
        ResService::AssetsUtil::ServerListAddr1 = "file://" + (root_ / "remote/ServerList.xml").string();
        auto device = std::make_unique<eng::DesktopDevice>();
        device->SetValue(ResService::ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
        eng::SetDevice(std::move(device));
        support::TestSigner().WriteSigned(root_ / "remote/ServerList.xml",
                                          "<idspace id=\"ServerList_Remote\"></idspace>");
        checks_ = Hear(EventConst::LOGIN_CHECK_RES);
    }
    // The addresses and the device are global state, so they are put back for later tests; the new
    // device no longer holds the test key.
    void TearDown() override {
        ResService::AssetsUtil::ResAddr1 = ResService::AssetsUtil::ServerListAddr1 = "";
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        FrameworkManagerTest::TearDown();
    }
    static std::string List(const std::string &rows) {
        return "<!-- ResVer=\"1\" -->\n<idspace id=\"Res\" Version=\"7\">\n" + rows + "</idspace>\n";
    }
    static std::string Row(const char *name, const char *md5, int delay) {
        return std::string("<class name=\"") + name + "\" size=\"1\" md5=\"" + md5 + "\" delay=\"" +
               std::to_string(delay) + "\"/>\n";
    }
    // Writes the list the client already has on disk, the one a fresh list is compared with.
    void StoreList(const std::string &text) {
        WriteText(fs::path(ResService::AssetsUtil::persistPath) / "Res.xml", text);
    }
    std::shared_ptr<std::vector<eng::Value>> checks_;
};

// A changed or new entry with delay 0 raises the check at once. An entry with delay 2 counts only
// when the in-game state is finished: the same list with "c.ab" is ignored with false and raises
// the check with true. Text that is not a list raises nothing, even then.
TEST_F(LoginRecheckTest, AFreshListThatDiffersNowRaisesTheCheck) {
    const std::string stored = List(Row("a.ab", "AA", 0) + Row("b.ab", "BB", 2));
    const struct {
        std::string fresh;
        bool inGameDone, raised;
    } cases[] = {{List(Row("a.ab", "AA", 0) + Row("b.ab", "BB", 2)), false, false},
                 {List(Row("a.ab", "A2", 0)), false, true},
                 {List(Row("a.ab", "AA", 0) + Row("c.ab", "CC", 0)), false, true},
                 {List(Row("a.ab", "AA", 0) + Row("c.ab", "CC", 2)), false, false},
                 {List(Row("a.ab", "AA", 0) + Row("c.ab", "CC", 2)), true, true},
                 {"<html>503</html>", true, false}};
    StoreList(stored);
    // The name is set directly, without a scene change, because the static callback asks the
    // manager whether the login framework is current.
    Manager()->mSceneName = "Login";
    for (const auto &c : cases) {
        checks_->clear();
        ResService::AssetsUtil::isFinishInGameResState = c.inGameDone;
        FrameWork_Login::GetResCfgSuccess(c.fresh);
        EXPECT_EQ(checks_->size(), c.raised ? 1u : 0u) << c.fresh;
    }
    // Outside the login framework nothing is checked.
    Manager()->mSceneName = "Zone";
    // The same list raised the check in the second case above, so the scene name is what keeps it
    // quiet here.
    FrameWork_Login::GetResCfgSuccess(List(Row("a.ab", "A2", 0)));
    EXPECT_EQ(checks_->size(), 0u);
}

// The published list differs from the stored one from the start, so a fetch would show up as a
// raised check.
TEST_F(LoginRecheckTest, TheListsAreFetchedAgainOnlyTwoMinutesAfterTheFirstLoginScreen) {
    StoreList(List(Row("a.ab", "AA", 0)));
    support::TestSigner().WriteSigned(root_ / "remote/Res.xml", List(Row("a.ab", "A2", 0)));
    auto manager = Manager();
    // A failed ASSERT inside the lambda leaves the lambda only, and the test goes on. The five
    // extra frames give the fetch time to finish and its callback time to run.
    const auto login = [&] {
        manager->ChangeScene("Login");
        ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
        Frames(5);
    };
    login();
    EXPECT_TRUE(checks_->empty());
    Advance(119);
    login();
    EXPECT_TRUE(checks_->empty());
    // The two minutes count from the first login screen: 119 s and 2 s together pass 120 s. If the
    // visit in between had restarted the count, this login would come far too early to fetch.
    Advance(2);
    login();
    EXPECT_EQ(checks_->size(), 1u);
    EXPECT_TRUE(DataProperty::DataListManager::Inst().IsParse("ServerList_Remote"));
}

TEST_F(LoginRecheckTest, AFreshListOrServerListWithoutItsSignatureIsRefused) {
    StoreList(List(Row("a.ab", "AA", 0)));
    // A list that differs, and a server list naming a server of someone else's: neither
    // carries the publisher's signature.
    support::TestSigner().WriteSigned(root_ / "remote/Res.xml", List(Row("a.ab", "A2", 0)));
    // Overwrites the list but leaves the signature file of the "A2" list beside it, so a signature
    // exists and does not match. The server list below tests the other case, where the signature
    // is absent.
    WriteText(root_ / "remote/Res.xml", List(Row("a.ab", "A3", 0)));
    fs::remove(root_ / "remote/ServerList.xml.sig");
    WriteText(root_ / "remote/ServerList.xml",
              "<idspace id=\"ServerList_Remote\"><class id=\"1\" name=\"forged\"/></idspace>");
    support::LogCapture log;
    auto manager = Manager();
    for (int visit = 0; visit < 2; ++visit) {
        manager->ChangeScene("Login");
        ASSERT_TRUE(FramesUntil([&] { return manager->sceneState == State::Process; }));
        Frames(5);
        // Moves past the two minutes, so that the second visit fetches the lists; the first visit
        // alone would not request Res.xml.
        Advance(121);
    }
    EXPECT_TRUE(checks_->empty());
    EXPECT_EQ(log.Count("refused Res.xml: its signature does not match the content publisher's key"), 1);
    EXPECT_GE(log.Count("refused ServerList.xml: it came without its signature (ServerList.xml.sig)"), 1);
    // The refused text must not reach the parser: had it been parsed, the table with the forged
    // server would be known under this name.
    EXPECT_FALSE(DataProperty::DataListManager::Inst().IsParse("ServerList_Remote"));
}

}  // namespace
}  // namespace shelltest
