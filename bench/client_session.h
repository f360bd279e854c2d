#pragma once
// The whole client against the sample's local server, drawn offscreen, for the benchmarks
// that play it: the server on free loopback ports, the sample packed for them, the client's
// services wired and its first scene loading; and the steps of a session, each run frame
// by frame until it comes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "core/settings/cfg.h"
#include "engine/app/application.h"
#include "engine/app/engine_assets.h"
#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/io/preferences.h"
#include "engine/lua/lua_state.h"
#include "engine/render/display.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_camera.h"
#include "online/net.h"
#include "online/net_game_req.h"
#include "script/lua_manager.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/main_entry.h"
#include "shell/wiring.h"
#include "ui/ui_manager.h"
#include "world/map/map_manager.h"

extern char **environ;

namespace bench {

namespace fs = std::filesystem;

/// The local server (content and game) on free loopback ports, stopped with the object.
class LocalServer {
public:
    explicit LocalServer(const fs::path &root) {
        const std::vector<std::string> args = {
            "/usr/bin/python3", CLIENT_SOURCE_DIR "/sample/server/server.py",
            "--content",        (root / "server").string(),
            "--http-port",      "0",
            "--port-file",      (root / "http.port").string(),
            "--game-port",      "0",
            "--game-port-file", (root / "game.port").string(),
            "--descriptors",    CLIENT_PROTOCOL_DESCRIPTORS,
            "--keys",           (root / "keys").string(),
            "--settings",       (root / "settings.json").string()};
        fs::create_directories(root / "server");
        std::vector<char *> argv;
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1 /* O_WRONLY */, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; pid_ && i < 200 && !(httpPort = ReadPort(root / "http.port")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gamePort = ReadPort(root / "game.port");
    }
    ~LocalServer() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    int httpPort = 0, gamePort = 0;

private:
    static int ReadPort(const fs::path &file) {
        int port = 0;
        std::ifstream(file) >> port;
        return port;
    }
    pid_t pid_ = 0;
};

/// A client session in a folder of its own: the server, the packed sample and, once
/// Start has returned true, the client drawing offscreen at the size asked and loading its
/// first scene. Steps that do not come print what was there, under the program's name.
class ClientSession {
public:
    static constexpr double kStepSeconds = 60;     ///< the longest wait for one step
    static constexpr double kReplaySeconds = 600;  ///< the longest wait for a drawn replay
    static constexpr int kSettleFrames = 30;
    /// The meadow's gate leads into the valley, the valley's back.
    static constexpr int kMeadow = 1001, kValley = 1002, kMeadowGate = 3, kValleyGate = 5;

    explicit ClientSession(const char *program) : program_(program) {}
    ~ClientSession() {
        if (started_) {
            NET::Terminate();
            eng::Application::Shutdown();
            eng::Display::Close();
            shell::ReleaseServices();
        }
        server_.reset();
        if (!root_.empty()) fs::remove_all(root_);
    }

    bool Start(int width, int height) {
        char pattern[] = "/tmp/client-session-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        root_ = pattern;
        server_ = std::make_unique<LocalServer>(root_);
        if (!server_->httpPort || !server_->gamePort) return Problem("the local server did not start");
        const std::string pack = "/usr/bin/python3 " CLIENT_SOURCE_DIR
                                 "/tools/pack/pack.py " CLIENT_SOURCE_DIR "/sample/content --package " +
                                 (root_ / "package").string() + " --server " + (root_ / "server").string() +
                                 " --settings " + (root_ / "settings.json").string() +
                                 " --base-url http://127.0.0.1:" + std::to_string(server_->httpPort) +
                                 "/ --descriptors " CLIENT_PROTOCOL_DESCRIPTORS " --game-port " +
                                 std::to_string(server_->gamePort) + " > /dev/null 2>&1";
        if (std::system(pack.c_str()) != 0) return Problem("the sample did not pack");
        shell::ClientOptions options;
        options.package = root_ / "package";
        options.data = root_ / "data";
        options.settings = root_ / "settings.json";
        if (std::string problem = shell::WireServices(options); !problem.empty()) return Problem(problem);
        started_ = true;
        eng::InstallEngineAssetTypes();
        // Drawn offscreen, as the client draws: the renderer's work and resources count.
        if (!eng::Display::Open({width, height, false, true, 0, false, program_}))
            return Problem("no GL context to draw with");
        eng::UIScreen::size({float(eng::Display::width()), float(eng::Display::height())});
        // Drawn at the size asked: display quality 4 keeps the window's own size, where the
        // default quality (3) would make it 1920 x 1080.
        eng::Preferences::Shared().SetInt("DefaultDisplayQuality", 4);
        CFG::assetBundleMode = true;
        eng::SceneManager::LoadSceneAsync("Launch");
        return true;
    }

    /// Frames until done holds; false after that many seconds.
    static bool FramesUntil(const std::function<bool()> &done, double seconds = kStepSeconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            eng::FrameLoop::RunFrame();
        }
        return true;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) eng::FrameLoop::RunFrame();
    }

    static void Script(const std::string &code) {
        LuaFramework::LuaManager::GetMainState()->DoString(code, "=bench");
    }
    /// A script expression's truth.
    static bool Holds(const std::string &expression) {
        auto state = LuaFramework::LuaManager::GetMainState();
        state->DoString("benchHolds = (" + expression + ") and true or false", "=bench");
        return state->GetGlobal("benchHolds").AsBool();
    }

    /// The zone of that scene stands with its loading panel closed. (The walkers in view are
    /// not waited for: the region broadcast that names them is the zone journeys' to check.)
    static bool StandsIn(int scene) {
        auto frameworks = FrameworkManager::Inst();
        auto map = MapManager::Inst();
        return frameworks && frameworks->IsZoneFramework() &&
               frameworks->sceneState == FrameworkManager::SceneState::Process && map &&
               map->sceneId == scene && !UIManager::Inst().IsShowPanel("Panel_Loading");
    }

    /// The login screen stands, linked to the server.
    bool AtTheLogin() {
        if (FramesUntil(
                [] { return UIManager::Inst().IsShowPanel("Panel_Login") && NET::IsConnectedToBarrack(); }))
            return true;
        return Fail("the login screen");
    }

    /// From the login screen to the meadow: the login, a new role and its entry into the world.
    bool EnterTheMeadow() {
        if (!AtTheLogin()) return false;
        Script("LoginLogic.view.account.text = 'Bench'; LoginLogic.view:OnClickStart()");
        if (!FramesUntil([] { return UIManager::Inst().IsShowPanel("Panel_SelectCharacter"); }))
            return Fail("the role screen");
        Script("LoginLogic.CreateRole('Bench', 1)");
        if (!FramesUntil(
                [] { return Holds("LoginLogic.roles[1] ~= nil and LoginLogic.roles[1].RoleGuid ~= 0"); }))
            return Fail("the new role");
        Script("LoginLogic.EnterWorld(LoginLogic.roles[1])");
        if (!FramesUntil([] { return StandsIn(kMeadow); })) return Fail("the meadow");
        return true;
    }

    /// The meadow's battle as its button starts it, skipped to its result or fought turn by
    /// turn (each of the hero's turns takes its first skill on the first living enemy); the
    /// result leads back to the meadow.
    bool Battle(bool fight = false) {
        Script("require('Battle/BattleFlow').EnterBattle()");
        if (!FramesUntil(InBattle)) return Fail("the battle");
        int frames = 0;
        auto settled = [&frames, fight] {
            // The skip is asked again until the server has settled the battle.
            if (!fight && frames++ % kSettleFrames == 0) Script("require('Battle/BattleFlow').Skip()");
            if (fight) Script(kOperate);
            return Holds("require('Battle/BattleFlow').result ~= nil");
        };
        if (!FramesUntil(settled)) return Fail("the battle's result");
        return BackFromBattle();
    }

    /// The video of the last battle, replayed in the battle scene from the meadow; the frames
    /// it plays until its result, or 0 when it did not come, and the wall seconds they take
    /// (from the loaded replay's first frame). The replay then leads back.
    int Replay(double &seconds) {
        Script("benchReplaying = require('Battle/BattleFlow').Replay()");
        if (!Holds("benchReplaying")) return Fail("the replay's start"), 0;
        if (!FramesUntil(InReplay)) return Fail("the replay"), 0;
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        if (!FramesUntil(
                [&frames] {
                    ++frames;
                    return Holds("require('Battle/BattleFlow').result ~= nil");
                },
                kReplaySeconds))
            return Fail("the replay's result"), 0;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return BackFromBattle() ? frames : 0;
    }

    /// Through the meadow's gate into the valley, and back.
    bool ToTheValleyAndBack() {
        NET::GAME_REQ::ReqEnterPortalScene(kMeadowGate);
        if (!FramesUntil([] { return StandsIn(kValley); })) return Fail("the valley");
        NET::GAME_REQ::ReqEnterPortalScene(kValleyGate);
        if (!FramesUntil([] { return StandsIn(kMeadow); })) return Fail("the meadow again");
        Frames(kSettleFrames);
        return true;
    }

    bool Fail(const char *step) const {
        auto frameworks = FrameworkManager::Inst();
        auto map = MapManager::Inst();
        std::fprintf(stderr, "%s: %s did not come (scene %d, zone %d, %zu other players)\n", program_, step,
                     map ? map->sceneId : 0, frameworks && frameworks->IsZoneFramework() ? 1 : 0,
                     CharacterManager::Inst() ? OtherPlayers() : 0);
        return false;
    }

private:
    /// The hero's operation when its turn has come and is not yet taken.
    static constexpr const char *kOperate = R"(
        local F = require('Battle/BattleFlow')
        if not benchTurns then
            benchTurns = true
            CustomEventSystem.EventManager.AddListener('ON_SHOW_ACTION_UI', function() benchTurn = true end)
        end
        local unit = F.units[F.acting or 0]
        if benchTurn and F.IsOwn(unit) and not F.operated[F.operation] then
            benchTurn = false
            local skill, enemy = F.Skills(unit)[1], F.Enemies()[1]
            if skill and enemy then F.Operate(skill, enemy.instanceId) end
        end)";

    static bool InBattle() {
        auto frameworks = FrameworkManager::Inst();
        return frameworks && frameworks->IsBattleFramework() &&
               frameworks->sceneState == FrameworkManager::SceneState::Process &&
               Holds("require('Battle/BattleFlow').running");
    }
    static bool InReplay() {
        auto frameworks = FrameworkManager::Inst();
        return frameworks && frameworks->IsBattleVideoFramework() &&
               frameworks->sceneState == FrameworkManager::SceneState::Process &&
               Holds("require('Battle/BattleFlow').running");
    }
    bool BackFromBattle() {
        Script("require('Battle/BattleFlow').Exit()");
        if (!FramesUntil([] { return StandsIn(kMeadow); })) return Fail("the meadow after the battle");
        return true;
    }
    static std::size_t OtherPlayers() {
        std::size_t n = 0;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
            if (actor && dynamic_cast<PCActor *>(actor.Get()) && !actor->IsMyActor()) ++n;
        return n;
    }
    bool Problem(const std::string &what) const {
        std::fprintf(stderr, "%s: %s\n", program_, what.c_str());
        return false;
    }

    const char *program_;
    fs::path root_;
    std::unique_ptr<LocalServer> server_;
    bool started_ = false;
};

}  // namespace bench
