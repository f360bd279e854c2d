#pragma once
// Fixtures of the shell tests: a fresh package and data folder for each test, the sample's
// built-in resources (the first scene, the launch panels and their texts) copied in as the
// packer writes them, a managers object, an injectable clock, and ports that record what
// the shell asks of the UI, the network and the game layers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/language/localization_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/application.h"
#include "engine/app/frame_loop.h"
#include "engine/assets/resources.h"
#include "engine/content/json_scene_source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_world.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/debug/touch_msg.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"
#include "shell/frameworks/frame_work_login.h"
#include "shell/game/game_manager.h"
#include "shell/idle_ports.h"
#include "shell/ports.h"
#include "shell/settings/quality_manager.h"
#include "support/bus_listeners.h"
#include "support/test_env.h"

namespace shelltest {

namespace fs = std::filesystem;

inline void WriteText(const fs::path &file, const std::string &bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadText(const fs::path &file) { return eng::ReadTextFile(file).value_or(""); }

/// Copies the sample's built-in items of "pack.json" into the package's resources.
inline void InstallSampleBuiltins(const fs::path &package) {
    const fs::path content = support::SourceDir() / "sample/content";
    auto recipe = nlohmann::json::parse(ReadText(content / "pack.json"));
    for (const auto &item : recipe["builtin"]) {
        if (item.contains("draw")) {
            // The packer draws these; the launch's are plain squares of one colour.
            ASSERT_EQ(item["draw"], "solid") << item.dump();
            const fs::path target = package / "resources" / (item["res"].get<std::string>() + ".png");
            fs::create_directories(target.parent_path());
            eng::Image image;
            image.width = item["size"][0].get<int>();
            image.height = item["size"][1].get<int>();
            const auto &color = item["args"]["color"];
            for (int i = 0; i < image.width * image.height; ++i)
                for (int c = 0; c < 4; ++c)
                    image.rgba.push_back(std::uint8_t(c < 3 ? color[std::size_t(c)].get<int>() : 255));
            ASSERT_TRUE(image.SavePng(target.string()));
            continue;
        }
        const fs::path source = content / item["src"].get<std::string>();
        const fs::path target =
            package / "resources" / (item["res"].get<std::string>() + source.extension().string());
        fs::create_directories(target.parent_path());
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
}

/// Forgets what a client keeps for the rest of its process, as a fresh process has none: a
/// quit, the language, the screen's own size, the game manager's clocks and the time of the
/// login screen's next re-check.
inline void ForgetTheClientsProcess() {
    eng::Application::Begin();
    CFG::IsApplicationQuit = false;
    LocalizationUtil::ResetForTest();
    QualityManager::nativeWidth = QualityManager::nativeHeight = 0;
    GameManager::ResetForTest();
    FrameWork_Login::ResetForTest();
}

/// What the shell asked of the layers below, one line a call, in order.
struct Calls {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    int Count(const std::string &line) const { return int(std::count(lines.begin(), lines.end(), line)); }
    /// The place of the first line, or -1.
    int IndexOf(const std::string &line) const {
        auto at = std::find(lines.begin(), lines.end(), line);
        return at == lines.end() ? -1 : int(at - lines.begin());
    }
};

class RecordingUi : public ShellPorts::IdleUi {
public:
    explicit RecordingUi(Calls &calls) : calls_(calls) {}
    void InitScene() override { calls_.Add("UI.InitScene"); }
    void InitUIManager() override { calls_.Add("UIManager.Init"); }
    void OnEndScene(bool all) override { calls_.Add(all ? "UI.OnEndScene(true)" : "UI.OnEndScene(false)"); }
    void OnRestartLogin() override { calls_.Add("UI.OnRestartLogin"); }
    void SetCameraRawImageActive(bool on) override { calls_.Add(on ? "RawImage(true)" : "RawImage(false)"); }
    bool EscapeKeyClosePanel() override { return escapeClosesPanel; }
    void JoystickTouchDown(const TouchMsg &) override { calls_.Add("Joystick.Down"); }
    void JoystickTouchDrag(const TouchMsg &) override { calls_.Add("Joystick.Drag"); }
    bool JoystickTouchUp(const TouchMsg &) override {
        calls_.Add("Joystick.Up");
        return true;
    }
    bool escapeClosesPanel = false;

private:
    Calls &calls_;
};

class RecordingNet : public ShellPorts::IdleNet {
public:
    explicit RecordingNet(Calls &calls) : calls_(calls) {}
    void Init() override { calls_.Add("NET.Init"); }
    void Terminate() override { calls_.Add("NET.Terminate"); }
    void Process(float) override {
        ++processed;
        if (onProcess) onProcess();
    }
    void StartConnectBarrack() override { calls_.Add("NET.StartConnectBarrack"); }
    void SetLoginCacheState(bool on) override {
        calls_.Add(on ? "NET.LoginCache(true)" : "NET.LoginCache(false)");
    }
    bool IsConnected() override { return connected; }
    void Disconnect() override { calls_.Add("Disconnect"); }
    void SendHeartBeat(bool force) override { calls_.Add(force ? "HeartBeat(force)" : "HeartBeat"); }

    int processed = 0;
    bool connected = false;
    /// Runs inside the network step, as a reply handler would.
    std::function<void()> onProcess;

private:
    Calls &calls_;
};

class RecordingGame : public ShellPorts::IdleGame {
public:
    explicit RecordingGame(Calls &calls) : calls_(calls) {}
    void InitCharacterManager() override { calls_.Add("CharacterManager.Init"); }
    void ClearCharacterQueue() override { calls_.Add("CharacterManager.ClearQueue"); }
    void ClearPlayer() override { calls_.Add("PLAYER.Clear"); }
    void SetJoyStickEnable(bool on) override { calls_.Add(on ? "Joystick(true)" : "Joystick(false)"); }
    void WarmUpShaders() override { calls_.Add("ShaderHelper.WarmUp"); }
    void StopBgm() override { calls_.Add("BGMSourceStop"); }
    void StopSound() override { calls_.Add("SoundManager.Stop"); }
    void InitServerList() override { calls_.Add("ServerManager.Init"); }
    void NoCameraMode() override { calls_.Add("NoCameraMode"); }
    void ClearUIScenes() override { calls_.Add("ClearAllLoadedScene"); }
    void StartPreload() override { calls_.Add("StartPreload"); }
    bool IsDungeonMap() override { return dungeon; }
    bool IsBattleVideo() override { return video; }
    std::optional<eng::Ray> TapRay(eng::Vec3 screen) override {
        calls_.Add("Tap " + std::to_string(int(screen.x)) + "," + std::to_string(int(screen.y)));
        return ray;
    }
    eng::Handle<eng::Component> ActorOn(eng::Handle<eng::Object> object) override {
        return object && object->name.rfind("Actor", 0) == 0
                   ? eng::Handle<eng::Component>(object->transform())
                   : eng::Handle<eng::Component>();
    }
    void SetPlayerInput(eng::Handle<eng::Component> target) override {
        calls_.Add("SetInput " + (target ? target->object()->name : std::string("none")));
    }
    void CullingMaskHidenEffect(bool hide) override { calls_.Add(hide ? "HideEffects" : "ShowEffects"); }

    bool dungeon = false;
    bool video = false;
    std::optional<eng::Ray> ray;

private:
    Calls &calls_;
};

/// A fresh client for each test: folders, preferences, tables, a managers object, a manual
/// clock and recording ports.
class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = support::NewClientFolders();
        package_ = root_ / "package";
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(eng::Folders::resources()));
        eng::FrameLoop::fixedFrameDelta(kFrame);
        eng::Preferences::Shared().DeleteAll();
        clock_ = std::make_shared<eng::ManualClock>();
        clock_->wallMilliseconds = 1767225600000;
        eng::InstallClock(clock_);
        ui_ = std::make_shared<RecordingUi>(calls_);
        net_ = std::make_shared<RecordingNet>(calls_);
        game_ = std::make_shared<RecordingGame>(calls_);
        ShellPorts::Install({ui_, net_, game_});
        CFG::assetBundleMode = false;
        ResManager::isFirstLaunch = true;
        managers_ = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", managers_);
        // As the game manager keeps its object, the managers outlive every scene load.
        eng::Object::KeepAcrossLoads(managers_);
        ResService::AssetsUtil::Init();
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        listeners_.RemoveAll();
        ShellPorts::Install({});
        eng::InstallClock(nullptr);
        eng::Time::Reset();
        // The tables and layer names of this client go with it.
        DataProperty::DataListManager::Inst().ClearAllData();
        eng::Layers::Reset();
        ForgetTheClientsProcess();
    }

    static constexpr float kFrame = 0.02f;
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
    /// Runs frames until the condition holds; false after `limit` frames.
    static bool FramesUntil(const std::function<bool()> &done, int limit = 500) {
        for (int i = 0; i < limit && !done(); ++i) eng::FrameLoop::RunFrame();
        return done();
    }
    /// Moves the clock on: the calendar and the monotonic time.
    void Advance(double seconds) { clock_->seconds += seconds; }

    /// Collects the payloads of an event while the test runs.
    std::shared_ptr<std::vector<eng::Value>> Hear(std::string_view event) {
        auto heard = std::make_shared<std::vector<eng::Value>>();
        listeners_.Add(std::string(event), [heard](const eng::Value &value) { heard->push_back(value); });
        return heard;
    }
    /// A scene file of the given name among the package's resources.
    void AddScene(const std::string &name) {
        WriteText(package_ / "resources" / (name + ".scene"),
                  "{\"name\": \"" + name + "\", \"objects\": [{\"name\": \"" + name + "Root\"}]}");
    }

    fs::path root_, package_;
    Calls calls_;
    support::BusListeners listeners_;
    std::shared_ptr<eng::ManualClock> clock_;
    std::shared_ptr<RecordingUi> ui_;
    std::shared_ptr<RecordingNet> net_;
    std::shared_ptr<RecordingGame> game_;
    eng::Handle<eng::Object> managers_;
};

/// The first scene's part that the launch panels need: "UI Root" with its canvas and
/// scaler, and the sample's built-in templates and texts in the package.
class LaunchTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        InstallSampleBuiltins(package_);
        eng::Resources::Rescan();
        auto root = eng::Object::Create("UI Root");
        root->AddComponent<eng::RectTransform>();
        root->AddComponent<eng::Canvas>();
        root->AddComponent<eng::CanvasScaler>()->referenceResolution({1280, 720});
    }
    void TearDown() override {
        ResService::AssetsUtil::openRGXLog = false;
        ShellTest::TearDown();
    }
};

}  // namespace shelltest
