#include "shell/main_entry.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/settings/cfg.h"
#include "engine/app/application.h"
#include "engine/app/engine_assets.h"
#include "engine/app/frame_loop.h"
#include "engine/app/stop_signals.h"
#include "engine/core/log.h"
#include "engine/core/stop_request.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/ui_camera.h"
#include "script/lua_manager.h"
#include "shell/wiring.h"

namespace shell {
namespace {

constexpr int kExitBadOption = 2;
constexpr int kExitNoPackage = 1;
constexpr int kExitNoScreenshot = 3;
constexpr int kDefaultFrameRate = 60;
constexpr const char *kFirstScene = "Launch";

std::filesystem::path DefaultDataFolder() {
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "client";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "client";
    return std::filesystem::current_path() / "data";
}

std::string &Problem() {
    static std::string problem;
    return problem;
}

ClientOptions &Current() {
    static ClientOptions options;
    return options;
}

/// CLI11 words some errors over several lines; the program prints one.
std::string FirstLine(std::string text) {
    if (auto newline = text.find('\n'); newline != std::string::npos) text.resize(newline);
    return text;
}

/// Why the data folder cannot hold the client's files, or "" when it can: it is made when
/// absent, and a file is written and removed in it, as downloads and preferences will be.
std::string DataFolderProblem(const std::filesystem::path &data) {
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) return "cannot make the data folder '" + data.string() + "': " + ec.message();
    if (!std::filesystem::is_directory(data, ec))
        return "the data folder '" + data.string() + "' is not a folder";
    const auto probe = data / ".client-write-check";
    if (!std::ofstream(probe, std::ios::binary | std::ios::trunc) || !std::filesystem::remove(probe, ec))
        return "cannot write in the data folder '" + data.string() + "'";
    return "";
}

}  // namespace

ParsedOptions ParseClientOptions(int argc, const char *const *argv) {
    ParsedOptions parsed;
    ClientOptions &o = parsed.options;
    CLI::App app{"The game client.", "client"};
    std::string package, data, settings, screenshot;
    double fixed_delta = 0;
    app.add_option("--package", package, "The application package folder")->type_name("DIR");
    app.add_option("--data", data, "Persistent data folder (default: the XDG data folder)")->type_name("DIR");
    app.add_option("--settings", settings, "Settings file: the phone's answers and deployment values")
        ->type_name("FILE");
    app.add_flag("--no-bundles", o.noBundles, "Read resources from the package folders, not from bundles");
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--frames", o.frames, "Quit after N frames")->type_name("N");
    auto *delta = app.add_option("--fixed-delta", fixed_delta, "Every frame takes this many seconds")
                      ->type_name("SECONDS");
    app.add_option("--screenshot", screenshot, "Write the last frame to this image file")->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        parsed.help = app.help();
        return parsed;
    } catch (const CLI::ParseError &error) {
        parsed.error = FirstLine(error.what());
        return parsed;
    }
    if (package.empty()) {
        parsed.error = "--package DIR is required";
        return parsed;
    }
    if (app.count("--frames") && o.frames < 0) {
        parsed.error = "--frames must be 0 or more";
        return parsed;
    }
    if (delta->count()) {
        if (!(fixed_delta > 0 && fixed_delta <= 10)) {
            parsed.error = "--fixed-delta must be above 0 and at most 10 seconds";
            return parsed;
        }
        o.fixedDelta = float(fixed_delta);
    }
    o.package = package;
    o.data = data.empty() ? DefaultDataFolder() : std::filesystem::path(data);
    o.settings = settings;
    o.screenshot = screenshot;
    return parsed;
}

const ClientOptions &CurrentOptions() { return Current(); }

void EndWithSettingsProblem(const std::string &problem) {
    eng::LogError("client: " + problem);
    Problem() = problem;
    eng::Application::Quit();
}

const std::string &SettingsProblem() { return Problem(); }

int RunClient(int argc, char **argv) {
    // A stop asked for during the start ends the client at its first frame, as one asked for later.
    eng::stop_request::Clear();
    Problem().clear();
    eng::InstallStopSignals();
    ParsedOptions parsed = ParseClientOptions(argc, argv);
    if (!parsed.help.empty()) {
        std::fputs(parsed.help.c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "client: %s\n", parsed.error.c_str());
        return kExitBadOption;
    }
    const ClientOptions &o = parsed.options;
    std::error_code ec;
    if (!std::filesystem::is_directory(o.package, ec)) {
        std::fprintf(stderr, "client: no application package at '%s'\n", o.package.c_str());
        return kExitNoPackage;
    }
    if (!o.settings.empty() && !std::filesystem::is_regular_file(o.settings, ec)) {
        std::fprintf(stderr, "client: no settings file at '%s'\n", o.settings.c_str());
        return kExitBadOption;
    }
    if (std::string problem = DataFolderProblem(o.data); !problem.empty()) {
        std::fprintf(stderr, "client: %s\n", problem.c_str());
        return kExitBadOption;
    }
    Current() = o;
    if (std::string problem = WireServices(o); !problem.empty()) {
        std::fprintf(stderr, "client: %s\n", FirstLine(problem).c_str());
        return kExitBadOption;
    }
    if (std::string problem; LuaFramework::LuaManager::ReadScriptBounds(&problem), !problem.empty()) {
        std::fprintf(stderr, "client: %s\n", problem.c_str());
        ReleaseServices();
        return kExitBadOption;
    }
    // Without a display server the window is an offscreen surface with real GL; a headless
    // run that is to write a screenshot draws on such a surface too, with no window.
    eng::InstallEngineAssetTypes();
    if (!o.headless || !o.screenshot.empty()) {
        eng::DisplayOptions display;
        display.offscreen = o.headless;
        display.hidden = o.headless;
        if (!eng::Display::Open(display) && !o.screenshot.empty()) {
            std::fprintf(stderr, "client: no drawing surface for the screenshot '%s'\n",
                         o.screenshot.c_str());
            ReleaseServices();
            return kExitNoScreenshot;
        }
    }
    eng::UIScreen::size({float(eng::Display::width()), float(eng::Display::height())});
    if (!o.screenshot.empty()) eng::Graphics::keepLastFrame(true);

    eng::FrameLoop::fixedFrameDelta(o.fixedDelta);
    if (eng::Time::targetFrameRate() <= 0) eng::Time::targetFrameRate(kDefaultFrameRate);
    // The package's first scene carries the launcher, which leads on to the title scene.
    CFG::assetBundleMode = !o.noBundles;
    // A package without its first scene can show nothing: the client ends at once.
    std::shared_ptr<eng::SceneLoad> first = eng::SceneManager::LoadSceneAsync(kFirstScene);
    auto first_failed = [first] { return first->isDone() && !first->error.empty(); };

    eng::Application::RunOptions run;
    run.frames = o.frames;
    // Headless frames keep to the frame rate too, so that N frames last as long as in a
    // window; only a fixed frame time runs them as fast as they come.
    run.paceFrames = !o.fixedDelta;
    run.stopRequested = first_failed;
    eng::Application::Run(run);
    int status = 0;
    if (!Problem().empty()) {
        std::fprintf(stderr, "client: %s\n", Problem().c_str());
        status = kExitBadOption;
    } else if (first_failed()) {
        std::fprintf(stderr, "client: the package '%s' cannot start: its scene '%s': %s\n", o.package.c_str(),
                     kFirstScene, first->error.c_str());
        status = kExitNoPackage;
    } else if (!o.screenshot.empty() && !eng::Graphics::CaptureScreenshot(o.screenshot.string())) {
        std::fprintf(stderr, "client: the screenshot '%s' was not written\n", o.screenshot.c_str());
        status = kExitNoScreenshot;
    }
    eng::Display::Close();
    ReleaseServices();
    return status;
}

}  // namespace shell
