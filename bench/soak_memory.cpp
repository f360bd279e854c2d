// soak_memory: the whole client against the sample's local server, round after round of
// zone, battle and zone (the meadow's battle, then through the meadow's gate into the valley
// and back); the memory the process holds after 50 rounds against that after 5. A client that keeps what
// each round leaves behind grows with the rounds.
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
#include "bench_util.h"
#include "core/settings/cfg.h"
#include "engine/app/application.h"
#include "engine/app/engine_assets.h"
#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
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

namespace {

namespace fs = std::filesystem;

constexpr double kLimit = 1.05;
constexpr int kFirstRounds = 5;
constexpr int kRounds = 50;
constexpr double kStepSeconds = 60;  // the longest wait for one step of a round
constexpr int kSettleFrames = 30;
// The meadow's gate leads into the valley, the valley's back.
constexpr int kMeadow = 1001, kValley = 1002, kMeadowGate = 3, kValleyGate = 5;

/// The local server (content and game) on free loopback ports, stopped with the program.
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

bool FramesUntil(const std::function<bool()> &done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStepSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        eng::FrameLoop::RunFrame();
    }
    return true;
}

void Script(const std::string &code) { LuaFramework::LuaManager::GetMainState()->DoString(code, "=soak"); }

std::size_t OtherPlayers() {
    std::size_t n = 0;
    for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
        if (actor && dynamic_cast<PCActor *>(actor.Get()) && !actor->IsMyActor()) ++n;
    return n;
}

/// The zone of that scene stands with its loading panel closed. (The walkers in view are
/// not waited for: the region broadcast that names them is the zone journeys' to check.)
bool StandsIn(int scene) {
    auto frameworks = FrameworkManager::Inst();
    auto map = MapManager::Inst();
    return frameworks && frameworks->IsZoneFramework() &&
           frameworks->sceneState == FrameworkManager::SceneState::Process && map && map->sceneId == scene &&
           !UIManager::Inst().IsShowPanel("Panel_Loading");
}

bool Fail(const char *step) {
    auto frameworks = FrameworkManager::Inst();
    auto map = MapManager::Inst();
    std::fprintf(stderr, "soak_memory: %s did not come (scene %d, zone %d, %zu other players)\n", step,
                 map ? map->sceneId : 0, frameworks && frameworks->IsZoneFramework() ? 1 : 0,
                 CharacterManager::Inst() ? OtherPlayers() : 0);
    return false;
}

/// From the first scene to the meadow: the login, a new role and its entry into the world.
bool EnterTheMeadow() {
    if (!FramesUntil(
            [] { return UIManager::Inst().IsShowPanel("Panel_Login") && NET::IsConnectedToBarrack(); }))
        return Fail("the login screen");
    Script("LoginLogic.view.account.text = 'Soak'; LoginLogic.view:OnClickStart()");
    if (!FramesUntil([] { return UIManager::Inst().IsShowPanel("Panel_SelectCharacter"); }))
        return Fail("the role screen");
    Script("LoginLogic.CreateRole('Soak', 1)");
    auto created = [] {
        auto state = LuaFramework::LuaManager::GetMainState();
        state->DoString("soakCreated = LoginLogic.roles[1] ~= nil and LoginLogic.roles[1].RoleGuid ~= 0",
                        "=soak");
        return state->GetGlobal("soakCreated").AsBool();
    };
    if (!FramesUntil(created)) return Fail("the new role");
    Script("LoginLogic.EnterWorld(LoginLogic.roles[1])");
    if (!FramesUntil([] { return StandsIn(kMeadow); })) return Fail("the meadow");
    return true;
}

/// A script expression's truth.
bool Holds(const std::string &expression) {
    auto state = LuaFramework::LuaManager::GetMainState();
    state->DoString("soakHolds = (" + expression + ") and true or false", "=soak");
    return state->GetGlobal("soakHolds").AsBool();
}

/// The meadow's battle as its button starts it: the fight is skipped to its result, which
/// leads back to the meadow.
bool Battle() {
    Script("require('Battle/BattleFlow').EnterBattle()");
    auto inBattle = [] {
        auto frameworks = FrameworkManager::Inst();
        return frameworks && frameworks->IsBattleFramework() &&
               frameworks->sceneState == FrameworkManager::SceneState::Process &&
               Holds("require('Battle/BattleFlow').running");
    };
    if (!FramesUntil(inBattle)) return Fail("the battle");
    // The skip is asked again until the server has settled the battle.
    int frames = 0;
    auto settled = [&frames] {
        if (frames++ % kSettleFrames == 0) Script("require('Battle/BattleFlow').Skip()");
        return Holds("require('Battle/BattleFlow').result ~= nil");
    };
    if (!FramesUntil(settled)) return Fail("the battle's result");
    Script("require('Battle/BattleFlow').Exit()");
    if (!FramesUntil([] { return StandsIn(kMeadow); })) return Fail("the meadow after the battle");
    return true;
}

/// One round: the meadow's battle, then through the meadow's gate into the valley, and back.
bool Round() {
    if (!Battle()) return false;
    NET::GAME_REQ::ReqEnterPortalScene(kMeadowGate);
    if (!FramesUntil([] { return StandsIn(kValley); })) return Fail("the valley");
    NET::GAME_REQ::ReqEnterPortalScene(kValleyGate);
    if (!FramesUntil([] { return StandsIn(kMeadow); })) return Fail("the meadow again");
    for (int i = 0; i < kSettleFrames; ++i) eng::FrameLoop::RunFrame();
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    char pattern[] = "/tmp/soak-memory-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    int code = 1;
    {
        LocalServer server(root);
        if (!server.httpPort || !server.gamePort) {
            std::fprintf(stderr, "soak_memory: the local server did not start\n");
            return 1;
        }
        const std::string pack = "/usr/bin/python3 " CLIENT_SOURCE_DIR
                                 "/tools/pack/pack.py " CLIENT_SOURCE_DIR "/sample/content --package " +
                                 (root / "package").string() + " --server " + (root / "server").string() +
                                 " --settings " + (root / "settings.json").string() +
                                 " --base-url http://127.0.0.1:" + std::to_string(server.httpPort) +
                                 "/ --descriptors " CLIENT_PROTOCOL_DESCRIPTORS " --game-port " +
                                 std::to_string(server.gamePort) + " > /dev/null 2>&1";
        if (std::system(pack.c_str()) != 0) {
            std::fprintf(stderr, "soak_memory: the sample did not pack\n");
            return 1;
        }
        shell::ClientOptions options;
        options.package = root / "package";
        options.data = root / "data";
        options.settings = root / "settings.json";
        if (std::string problem = shell::WireServices(options); !problem.empty()) {
            std::fprintf(stderr, "soak_memory: %s\n", problem.c_str());
            return 1;
        }
        eng::InstallEngineAssetTypes();
        // Drawn offscreen, as the client draws: the renderer's resources count too.
        eng::Display::Open({640, 360, false, true, 0, false, "soak"});
        eng::UIScreen::size({float(eng::Display::width()), float(eng::Display::height())});
        CFG::assetBundleMode = true;
        eng::SceneManager::LoadSceneAsync("Launch");

        std::size_t afterFirst = 0, afterAll = 0;
        bool ran = false;
        {
            // The sample's scripts print as they start; the ratio line is the output.
            bench::StdoutToStderr scriptsPrint;
            ran = EnterTheMeadow();
            for (int round = 1; ran && round <= kRounds; ++round) {
                ran = Round();
                if (round == kFirstRounds) afterFirst = bench::ResidentBytes();
                if (round == kRounds) afterAll = bench::ResidentBytes();
            }
        }
        if (ran) {
            const double ratio = double(afterAll) / double(afterFirst);
            if (!ratiosOnly)
                std::printf("# memory held after %d rounds %zu bytes, after %d rounds %zu bytes\n",
                            kFirstRounds, afterFirst, kRounds, afterAll);
            code = bench::Report("soak_memory", ratio, kLimit, 3) ? 0 : 1;
        }
        NET::Terminate();
        eng::Application::Shutdown();
        eng::Display::Close();
        shell::ReleaseServices();
    }
    fs::remove_all(root);
    return code;
}
