#pragma once
/// The UI as the title scene sets it up: the sample content copied into the package as
/// built-in resources (templates, scripts), the sample tables behind the table registry,
/// the title scene with both UI roots loaded, the script host started, and the UI ports
/// answered by a small camera, blur, sound and quality stand-in that records its calls.
/// Tests may put their own templates and modules into the package before they open them,
/// and may open a hidden window to read what was drawn.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/table_fixture.h"
#include "engine/content/json_scene_source.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen_input.h"
#include "engine/ui/ui_camera.h"
#include "script/script_fixture.h"
#include "support/test_window.h"
#include "ui/ipanel.h"
#include "ui/panel_lua.h"
#include "ui/ports.h"
#include "ui/ugui_root.h"
#include "ui/ui.h"
#include "ui/ui_manager.h"

namespace paneltest {

namespace fs = std::filesystem;

/// What the panels ask of the cameras, the blur, sound and quality.
struct Stage : UIPorts::CameraPort, UIPorts::BlurPort, UIPorts::SoundPort, UIPorts::QualityPort {
    bool hasCamera = true;
    bool cameraOn = true;
    std::vector<Receiver> waiting;
    int blurCloses = 0;
    std::vector<std::string> sounds;
    std::vector<std::string> cues;
    std::vector<std::string> fps;

    bool HasMainCamera() override { return hasCamera; }
    bool IsMainCameraEnabled() override { return cameraOn; }
    void SetMainCameraEnabled(bool on) override { cameraOn = on; }
    bool HasCurrentCamera() override { return hasCamera; }
    eng::Handle<eng::Camera> MainUICameraRef() override { return {}; }
    std::shared_ptr<eng::Texture> CameraTexture() override { return nullptr; }
    void PlayCameraAnim(const std::string &, bool, eng::Callback<void()>) override {}
    void EnableBlurRender(Receiver receiver) override { waiting.push_back(std::move(receiver)); }
    void CloseBlurRender() override {
        waiting.clear();
        ++blurCloses;
    }
    int PlayMoreAudio(const std::string &name) override {
        sounds.push_back(name);
        return int(sounds.size());
    }
    void PlayCue(const std::string &cue) override { cues.push_back(cue); }
    void SwitchToHighFps() override { fps.push_back("high"); }
    void SwitchToDefaultFps() override { fps.push_back("default"); }
    bool AntiAliasing() override { return false; }

    /// Hands the screenshot to the first waiting receiver, as the UI camera's blur does.
    void Capture(std::shared_ptr<eng::RenderTexture> shot) {
        std::vector<Receiver> receivers;
        receivers.swap(waiting);
        for (Receiver &receiver : receivers) receiver(shot);
    }
};

class PanelTest : public scripttest::HostTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    tables_test::TableSource tables;

    void SetUp() override {
        HostTest::SetUp();
        eng::ScreenInput::Reset();
        eng::Input::ResetInputAxes();
        ScreenSize(kWidth, kHeight);
        CopySampleContent();
        // The registry tests drive a login panel of their own, not the shipped screen.
        const fs::path own = support::SourceDir() / "tests/ui/panels";
        AddPanel("Panel_Login", eng::ReadTextFile(own / "Panel_Login.prefab").value_or(""),
                 eng::ReadTextFile(own / "Panel_Login.lua").value_or(""));
        UseFolder({});
        for (const char *table : {"GameClientConfig", "UIMapping", "DontDestroyPanel", "UIPanelDepth"})
            LoadSampleTable(table);
        UIPorts::Ports ports;
        ports.camera = stage;
        ports.blur = stage;
        ports.sound = stage;
        ports.quality = stage;
        UIPorts::Install(std::move(ports));
    }
    void TearDown() override {
        UIManager::Inst().Release();
        UIPorts::Install({});
        eng::SceneManager::InstallSource(nullptr);
        if (drawing_) eng::Graphics::keepLastFrame(false);
        eng::ScreenInput::Reset();
        eng::Input::ResetInputAxes();
        ScreenSize(kWidth, kHeight);
        HostTest::TearDown();
    }

    /// The screen the UI lays out on. A window that a drawing case left open gives the UI
    /// camera its size, so it takes the screen's too.
    static void ScreenSize(int width, int height) {
        eng::UIScreen::size({float(width), float(height)});
        if (eng::Display::hasContext()) eng::Display::SetResolution(width, height);
    }

    /// Loads the title scene, starts the script host and sets the UI up as the game
    /// manager does; the registry reads its configuration here, on first use.
    void StartUI() {
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(UILayerScenes()));
        auto load = eng::SceneManager::LoadSceneAsync("Title");
        Frames(3);
        ASSERT_TRUE(load->isDone() && load->scene) << load->error;
        // The scene load took the managers object of the fixture with the old scene.
        if (!eng::Object::Find(core::kManagersPath))
            eng::Object::Create("Managers", eng::Object::Create("GameManager"));
        ASSERT_TRUE(Start());
        UI::InitScene();
        UIManager::Inst().Init();
    }

    /// The sample's scenes as this layer sees them: objects that carry a component of a
    /// layer above (the game manager and the like) are dropped with their children.
    static fs::path UILayerScenes() {
        fs::path folder = support::DataDir() / "ui-scenes";
        fs::create_directories(folder);
        auto known = [](const nlohmann::json &object) {
            if (!object.contains("components")) return true;
            for (const auto &component : object["components"])
                if (!eng::reflect::TypeRegistry::Get().Find(component["type"].get<std::string>()))
                    return false;
            return true;
        };
        // The UI camera's blur capture belongs to the world layer; the camera itself stays.
        auto dropBlurCapture = [](nlohmann::json &object) {
            if (!object.contains("components")) return;
            auto &components = object["components"];
            for (auto it = components.begin(); it != components.end();)
                it = (*it)["type"] == "UICameraBlurGaussian" ? components.erase(it) : it + 1;
        };
        std::function<void(nlohmann::json &)> strip = [&](nlohmann::json &objects) {
            for (auto it = objects.begin(); it != objects.end();) {
                dropBlurCapture(*it);
                if (!known(*it)) {
                    it = objects.erase(it);
                    continue;
                }
                if (it->contains("children")) strip((*it)["children"]);
                ++it;
            }
        };
        for (const auto &entry : fs::directory_iterator(support::SourceDir() / "sample/content/scenes")) {
            std::ifstream in(entry.path());
            nlohmann::json scene = nlohmann::json::parse(in);
            if (scene.contains("objects")) strip(scene["objects"]);
            std::ofstream(folder / entry.path().filename()) << scene.dump();
        }
        return folder;
    }

    /// A hidden window of the test screen; false without a GLES context.
    bool StartDrawing() {
        if (!support::OpenTestWindow(kWidth, kHeight)) return false;
        eng::Graphics::keepLastFrame(true);
        drawing_ = true;
        return true;
    }
    /// The last drawn frame, saved as a picture to look at.
    static const eng::Image &Shot(const std::string &name) {
        const eng::Image &shot = eng::Graphics::lastFrame();
        shot.SavePng(support::PicturePath(name));
        return shot;
    }
    /// The drawn colour at a point in reference units from the screen's centre (the
    /// canvas is 1920 x 1080 units over the window).
    static eng::Color At(const eng::Image &shot, eng::Vec2 units) {
        eng::Vec2 pixel = Pixel(units);
        return shot.GetPixel(int(pixel.x), int(pixel.y));
    }
    static eng::Vec2 Pixel(eng::Vec2 units) {
        const float scale = float(kHeight) / 1080.0f;
        return {kWidth / 2.0f + units.x * scale, kHeight / 2.0f + units.y * scale};
    }
    static bool Near(eng::Color a, eng::Color b) {
        return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
    }

    /// A finger down and up on a point in reference units.
    static void TapAt(eng::Vec2 units) {
        eng::Input::InjectTouch(0, eng::TouchPhase::Began, Pixel(units));
        Frames(1);
        eng::Input::InjectTouch(0, eng::TouchPhase::Ended, Pixel(units));
        Frames(1);
    }

    /// A test panel: a full-screen root (its Panel_Lua flags given as JSON fields) over a
    /// coloured image of the size at the offset, and a module that logs each hook as
    /// "Name:Hook" into the script global HookLog. Extra children are JSON objects.
    void AddLoggingPanel(const std::string &name, const std::string &flags = "",
                         eng::Color color = {1, 0, 0, 1}, eng::Vec2 size = {1920, 1080}, eng::Vec2 at = {},
                         const std::string &children = "") {
        std::string fields = "\"panelName\": \"" + name + "\"" + (flags.empty() ? "" : ", " + flags);
        std::string image = ImageObject("Image_Face", size, at, color);
        std::string prefab =
            "{\"objects\": [{\"name\": \"" + name +
            "\", \"layer\": \"UI\", \"components\": [{\"type\": \"eng.RectTransform\", "
            "\"fields\": {\"anchorMin\": [0, 0], \"anchorMax\": [1, 1], \"sizeDelta\": [0, 0]}}, "
            "{\"type\": \"eng.GraphicRaycaster\"}, {\"type\": \"Panel_Lua\", \"fields\": {" +
            fields + "}}], \"children\": [" + image + (children.empty() ? "" : ", " + children) + "]}]}";
        AddPanel(name, prefab, LoggingModule(name));
    }
    /// A child object of a template: a coloured image of the size at the offset from the
    /// centre, in reference units, as JSON.
    static std::string ImageObject(const std::string &name, eng::Vec2 size, eng::Vec2 at, eng::Color color) {
        auto number = [](float v) { return std::to_string(v); };
        return "{\"name\": \"" + name +
               "\", \"layer\": \"UI\", \"components\": [{\"type\": \"eng.RectTransform\", \"fields\": "
               "{\"sizeDelta\": [" +
               number(size.x) + ", " + number(size.y) + "], \"anchoredPosition\": [" + number(at.x) + ", " +
               number(at.y) + "]}}, {\"type\": \"eng.UIImage\", \"fields\": {\"color\": [" + number(color.r) +
               ", " + number(color.g) + ", " + number(color.b) + ", 1]}}]}";
    }
    static std::string LoggingModule(const std::string &name) {
        return "local M = {}\nM.__index = M\nfunction M.New(class) return setmetatable({}, class) end\n"
               "for _, hook in ipairs({'OnAwake', 'OnStart', 'OnOpen', 'OnClose', 'OnSetDepth', 'CloseAll',\n"
               "    'OnLoadingAutoHide', 'OnLoadingAutoShow', 'OnLoadingAutoRefresh', 'OnHidePanel',\n"
               "    'OnMoveToPanelNode', 'OnMoveToHideNode', 'OnDestroy'}) do\n"
               "  M[hook] = function(self, ...)\n"
               "    HookLog = HookLog or {}\n"
               "    table.insert(HookLog, '" +
               name +
               ":' .. hook)\n"
               "    local react = Reactions and Reactions['" +
               name +
               ":' .. hook]\n"
               "    if react then react(self, ...) end\n"
               "  end\n"
               "end\nreturn M\n";
    }
    /// The hooks logged since the last call, in order, as one line.
    static std::string TakeHooks() {
        Lua().DoString("HookText = table.concat(HookLog or {}, ' '); HookLog = {}");
        return Global("HookText");
    }

    /// A template and a module of the test's own, as the downloaded resources bring them.
    void AddPanel(const std::string &name, const std::string &prefab, const std::string &module) {
        eng::WriteFileAtomically(package / "resources/UI/Panel" / (name + ".prefab"), prefab);
        if (!module.empty())
            eng::WriteFileAtomically(package / "resources/Lua/UI/Panel" / (name + ".lua"), module);
    }
    /// Replaces a sample table's text before its first use.
    void SetTable(const std::string &id, const std::string &text, bool csv) {
        if (csv)
            tables.Csv(id, text);
        else
            tables.Xml(id, text);
    }

    static void Open(const std::string &name) { CustomEventSystem::EventManager::Dispatch("OPEN_UI", name); }
    static void Close(const std::string &name) {
        CustomEventSystem::EventManager::Dispatch("CLOSE_UI", name);
    }
    static eng::Handle<IPanel> Panel(const std::string &name) { return UIManager::Inst().GetPanel(name); }
    /// A field of a panel's module instance, as the scripts see it.
    static eng::Value ModuleField(const std::string &panel, const std::string &field) {
        eng::Handle<Panel_Lua> lua = Panel(panel).As<Panel_Lua>();
        return lua ? lua->LuaModule().Get(field) : eng::Value();
    }
    /// A table of the sample, from its source file.
    void LoadSampleTable(const std::string &id) {
        const fs::path folder = support::SourceDir() / "sample/content/tables";
        for (const char *ext : {".csv", ".xml"})
            if (auto text = eng::ReadTextFile(folder / (id + ext)))
                SetTable(id, *text, std::string(ext) == ".csv");
    }

private:
    /// Every content file of pack.json under the resource path it is packed as.
    void CopySampleContent() {
        const fs::path content = support::SourceDir() / "sample/content";
        nlohmann::json pack = nlohmann::json::parse(std::ifstream(content / "pack.json"));
        for (const auto &bundle : pack["bundles"])
            for (const auto &item : bundle["items"]) {
                if (!item.contains("src") || !item.contains("res")) continue;
                fs::path source = content / item["src"].get<std::string>();
                // Bundles name scripts by folder parts joined with "$"; loose files keep folders.
                std::string res = item["res"].get<std::string>();
                std::replace(res.begin(), res.end(), '$', '/');
                fs::path target = package / "resources" / (res + source.extension().string());
                fs::create_directories(target.parent_path());
                fs::copy_file(source, target, fs::copy_options::overwrite_existing);
            }
    }

    bool drawing_ = false;
};

}  // namespace paneltest
