#pragma once
// The client's own start for tests: the sample content packed for the sample's server on a
// free loopback port, the client program's wiring over that package and a fresh data
// folder, and the first scene loading. It records the start-up states it sees.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "actors/player.h"
#include "core/events/event_const.h"
#include "engine/app/application.h"
#include "engine/app/engine_assets.h"
#include "engine/core/log.h"
#include "engine/device/desktop_device.h"
#include "engine/scene/scene_manager.h"
#include "resources/resources_fixture.h"
#include "script/lua_const.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/main_entry.h"
#include "shell/ports.h"
#include "shell/wiring.h"
#include "shell_fixture.h"
#include "support/bus_listeners.h"
#include "support/sample_pack.h"

namespace shelltest {

/// The error lines written while it lives.
class ErrorLines {
public:
    ErrorLines() {
        sink_ = eng::AddLogSink([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Error) lines.emplace_back(line);
        });
    }
    ~ErrorLines() { eng::RemoveLogSink(sink_); }
    ErrorLines(const ErrorLines &) = delete;
    ErrorLines &operator=(const ErrorLines &) = delete;
    std::vector<std::string> lines;

private:
    int sink_ = 0;
};

/// The client's own start: the packed sample served by the sample's server, the wiring of
/// the client program and its first scene.
class StartUpTest : public restest::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        // A start before this one in the process shut the application down.
        eng::Application::Begin();
        std::vector<std::string> game;
        const std::filesystem::path gamePortFile = root_ / "game.port";
        if (WithGameServer()) {
            // The game server beside the content: its public key goes into the client's
            // settings, its port into the packed server list.
            game = {"--game-port",      "0",
                    "--game-port-file", gamePortFile.string(),
                    "--descriptors",    CLIENT_PROTOCOL_DESCRIPTORS,
                    "--keys",           (support::DataDir() / "server_keys").string(),
                    "--settings",       (root_ / "settings.json").string(),
                    "--queue",          std::to_string(QueuePlaces()),
                    "--record",         (root_ / "frames.jsonl").string()};
        }
        server_ = std::make_unique<restest::SampleServer>(root_ / "server", game);
        ASSERT_TRUE(server_->ready());
        int gamePort = 8481;
        if (WithGameServer()) {
            ASSERT_TRUE(std::ifstream(gamePortFile) >> gamePort);
        }
        std::string command;
        ASSERT_TRUE(support::PackContent({.content = Content(),
                                          .package = root_ / "packed",
                                          .server = server_->folder(),
                                          .settings = root_ / "settings.json",
                                          .baseUrl = server_->Url("/"),
                                          .gamePort = gamePort,
                                          .loose = WithoutBundles()},
                                         &command))
            << command;
        AfterPacking();
        eng::SceneWorld::DestroyEverything();
        shell::ClientOptions options;
        options.package = root_ / "packed";
        options.data = root_ / "data";
        options.settings = root_ / "settings.json";
        ASSERT_EQ(shell::WireServices(options), "");
        // As the client's start does: pictures, models and shaders decode as the engine's.
        eng::InstallEngineAssetTypes();
        CFG::assetBundleMode = !WithoutBundles();
        // The script folders and modes are read once a process; each start reads them anew.
        LuaConst::Reset();
        ForgetThePlayer();
        states_ = std::make_shared<std::vector<int>>();
        auto states = states_;
        listeners_.Add(std::string(CustomEventSystem::EventConst::SET_GAME_ENTRY_STATE),
                       [states](const eng::Value &v) { states->push_back(int(v.AsInt())); });
        eng::SceneManager::LoadSceneAsync("Launch");
    }
    void TearDown() override {
        // The client quits first, with its services in place: the network closes its
        // connection then.
        eng::Application::Shutdown();
        listeners_.RemoveAll();
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ShellPorts::Install({});
        ForgetThePlayer();
        shell::ReleaseServices();
        ForgetTheClientsProcess();
        ResourcesTest::TearDown();
    }
    /// The local player of a start before: no role, no connection keys.
    static void ForgetThePlayer() {
        PLAYER::Clear();
        PLAYER::BlowFish.clear();
        PLAYER::OldBlowFish.reset();
        PLAYER::currentActorInfo.reset();
    }
    /// The content folder to pack: empty for the sample's own.
    virtual std::filesystem::path Content() { return {}; }
    /// Runs once the content is packed and served, before the client starts.
    virtual void AfterPacking() {}
    /// The client reads the package's plain files instead of bundles.
    virtual bool WithoutBundles() const { return false; }
    /// The game server runs beside the content server, with this many places ahead in its
    /// login queue.
    virtual bool WithGameServer() const { return false; }
    virtual int QueuePlaces() const { return 0; }
    static bool InLogin() {
        auto frameworks = eng::Object::FindComponent<FrameworkManager>();
        return frameworks && frameworks->IsLoginFramework() &&
               frameworks->sceneState == FrameworkManager::SceneState::Process;
    }

    std::unique_ptr<restest::SampleServer> server_;
    std::shared_ptr<std::vector<int>> states_;
    support::BusListeners listeners_;
};

}  // namespace shelltest
