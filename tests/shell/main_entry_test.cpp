/*
 * Runs the client's entry point inside the test process and checks its option parsing, exit
 * statuses, error lines, frame stepping and wired services. Parse and RunWith both build an argv
 * from plain strings: the first reaches the option parser alone, the second goes through a whole
 * client run. Packages and settings files are written below the test data folder and handed to the
 * client by path on its command line. What a run installed is still there when it returns, so a
 * case can inspect it until the fixture's TearDown clears it. Cases that hook a step into the
 * frame loop add it before the run and remove it themselves afterwards.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ports.h"
#include "engine/app/frame_loop.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "engine/io/folders.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "net/ports.h"
#include "script/ports.h"
#include "shell/main_entry.h"
#include "shell/wiring.h"
#include "shell_fixture.h"
#include "support/sample_pack.h"
#include "support/test_env.h"
#include "ui/ports.h"

namespace {

shell::ParsedOptions Parse(std::vector<std::string> args) {
    // The program name must go in before argv is filled: the pointers lead into these strings, and
    // a later insert could move them and leave the pointers dangling.
    args.insert(args.begin(), "client");
    std::vector<const char *> argv;
    for (auto &arg : args) argv.push_back(arg.c_str());
    return shell::ParseClientOptions(int(argv.size()), argv.data());
}

/// A package folder that holds only an empty first scene, the least a package can start from.
std::filesystem::path MakePackage(const std::string &name = "package") {
    auto package = support::DataDir() / name;
    std::filesystem::create_directories(package / "resources");
    // A second call with the same name works too: existing folders are accepted, and opening the
    // stream truncates the earlier scene.
    std::ofstream(package / "resources" / "Launch.scene") << R"({"name": "Launch", "objects": []})";
    return package;
}

/// A case that runs the client program in this process: what the run leaves for the rest
/// of the process (the world, the clock's frames and time, what the client keeps for its
/// process, the wired services, the device and the layer names) goes when the case ends.
class ClientRun : public testing::Test {
protected:
    // This has to bear being called twice in a row, since the case with unusable settings calls it
    // after each of its runs and googletest calls it once more at the end.
    void TearDown() override {
        // The world goes first, so a component that reaches a service or the device while it is
        // destroyed still finds them installed.
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        shelltest::ForgetTheClientsProcess();
        shell::ReleaseServices();
        // A new device takes the place of the one the run set up, so values from a settings file,
        // such as channel in the wiring case, do not reach the next case.
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        eng::Layers::Reset();
    }
};
using Client = ClientRun;
using ClientStart = ClientRun;

// Unlike Parse, this hands over writable characters, as main receives them, hence data() on the
// non-const strings. The client's exit status comes back as the return value, so the test program
// goes on after the run.
int RunWith(std::vector<std::string> args) {
    args.insert(args.begin(), "client");
    std::vector<char *> argv;
    for (auto &arg : args) argv.push_back(arg.data());
    return shell::RunClient(int(argv.size()), argv.data());
}

TEST(ClientOptions, ReadEveryOption) {
    auto parsed = Parse({"--package", "pkg", "--data", "d", "--settings", "s.json", "--no-bundles",
                         "--headless", "--frames", "5", "--fixed-delta", "0.05", "--screenshot", "shot.png"});
    // Fatal, because the options of a failed parse would only add misleading failures below.
    ASSERT_EQ(parsed.error, "");
    const auto &o = parsed.options;
    EXPECT_EQ(o.package, "pkg");
    EXPECT_EQ(o.data, "d");
    EXPECT_EQ(o.settings, "s.json");
    EXPECT_TRUE(o.noBundles);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    // The exact comparison requires that the text 0.05 becomes the very float that the literal
    // 0.05f denotes.
    EXPECT_EQ(o.fixedDelta, 0.05f);
    EXPECT_EQ(o.screenshot, "shot.png");
    // Without --data the parser falls back to a folder named client below the test data folder,
    // not to an empty path.
    EXPECT_EQ(Parse({"--package", "pkg"}).options.data, support::DataDir() / "client");
    // Help is answered without a package, although an empty command line counts as an error in the
    // next case.
    EXPECT_NE(Parse({"--help"}).help.find("--fixed-delta"), std::string::npos);
}

TEST(ClientOptions, ABadOneGivesOneLine) {
    // One rule is broken in each list: an unknown option, no package, a frame count that is no
    // number or is negative, a step that is zero or not a number, and a stray argument. The nan
    // entry matters because it can convert as a number and compares false with everything, so a
    // check written as "value <= 0" would let it through.
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {},
                                                       {"--package", "p", "--frames", "x"},
                                                       {"--package", "p", "--frames", "-2"},
                                                       {"--package", "p", "--fixed-delta", "0"},
                                                       {"--package", "p", "--fixed-delta", "nan"},
                                                       {"--package", "p", "extra"}};
    for (const auto &args : bad) {
        auto parsed = Parse(args);
        // The empty list needs its own label, since args[0] would read past its end.
        EXPECT_FALSE(parsed.error.empty()) << (args.empty() ? "(none)" : args[0]);
        // The message itself carries no line end; the one seen on stderr in the start cases is
        // added when it is printed.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST_F(Client, AMissingPackageIsANonZeroExit) {
    testing::internal::CaptureStderr();
    // The frame limit makes the run end even if the client were to start without its package.
    int status =
        RunWith({"--package", (support::DataDir() / "absent").string(), "--headless", "--frames", "1"});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("no application package"), std::string::npos) << err;
}

TEST_F(Client, StepsTheGivenFramesWithTheFixedDelta) {
    auto package = MakePackage();
    int status =
        RunWith({"--package", package.string(), "--headless", "--frames", "7", "--fixed-delta", "0.25"});
    EXPECT_EQ(status, 0);
    // The counters can be read here because the clock is reset only in TearDown. Seven steps of
    // 0.25 s make 1.75 s, and these values are exact in binary, so no rounding builds up.
    EXPECT_EQ(eng::Time::frameCount(), 7);
    EXPECT_FLOAT_EQ(eng::Time::unscaledTime(), 1.75f);
}

TEST_F(Client, QuitsInOrderOnSigterm) {
    auto package = MakePackage();
    int frames = 0;
    int step = eng::FrameLoop::AddStep(eng::FramePhase::PollIO, "test signal", [&frames] {
        // The raise runs the handler on this thread before it returns. Had the client installed
        // none by the third frame, the default action of SIGTERM would end the whole test program.
        if (++frames == 3) std::raise(SIGTERM);
    });
    // No --frames is given, so the signal is what ends this run.
    int status = RunWith({"--package", package.string(), "--headless", "--fixed-delta", "0.02"});
    // The step holds a reference to the local counter, so it must be gone before this case
    // returns; a later run would otherwise write to a dead variable.
    eng::FrameLoop::RemoveStep(step);
    EXPECT_EQ(status, 0);
    // A count of exactly 3 shows that no further frame was begun after the one that raised the
    // signal.
    EXPECT_EQ(frames, 3);
}

// The last frame goes to the screenshot in a window and headless alike: headless there is
// no window, but the frames are drawn offscreen for the picture.
TEST_F(Client, WritesTheLastFrameAsAScreenshotWithOrWithoutAWindow) {
    auto package = MakePackage();
    for (bool headless : {false, true}) {
        // Each pass has its own file, so the headless check cannot pass on the picture the window
        // pass left behind.
        auto shot = support::DataDir() / (headless ? "headless.png" : "window.png");
        int frames = 0;
        int step = eng::FrameLoop::AddStep(eng::FramePhase::Input, "test camera", [&frames] {
            // Of the three frames, the first passes without a camera, the second creates one and
            // the third adds no other, so the picture of the last frame shows the camera's green
            // background.
            if (++frames != 2) return;
            auto camera = eng::Object::Create("Camera")->AddComponent<eng::Camera>();
            camera->backgroundColor = {0, 1, 0, 1};
        });
        std::vector<std::string> args = {"--package",     package.string(), "--frames",     "3",
                                         "--fixed-delta", "0.02",           "--screenshot", shot.string()};
        if (headless) args.push_back("--headless");
        int status = RunWith(args);
        eng::FrameLoop::RemoveStep(step);
        EXPECT_EQ(status, 0) << (headless ? "headless" : "in a window");
        auto image = eng::Texture2D::Load(shot.string());
        ASSERT_TRUE(image) << "no screenshot written " << (headless ? "headless" : "in a window");
        EXPECT_EQ(image->width(), 1280);
        // The centre and the far corner of a 1280 by 720 picture are sampled, so a background that
        // fills just a part of the frame is noticed.
        for (auto [x, y] : {std::pair{640, 360}, std::pair{1279, 719}}) {
            eng::Color pixel = image->GetPixel(x, y);
            // In an 8-bit channel the tolerance allows two steps (2/255 is about 0.008) but not
            // three (about 0.012).
            EXPECT_NEAR(pixel.g, 1, 0.01f) << x << ", " << y << (headless ? " headless" : " in a window");
            EXPECT_NEAR(pixel.r, 0, 0.01f) << x << ", " << y << (headless ? " headless" : " in a window");
        }
    }
}

std::filesystem::path WriteFile(const std::string &name, const std::string &text) {
    auto path = support::DataDir() / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // client opens the file.
    std::ofstream(path) << text;
    return path;
}

// One start of the client and its expected end: status 0 without an error line of the client, or a
// nonzero status with exactly one line on stderr.
struct StartCase {
    std::string name;
    std::vector<std::string> extra;  ///< After --package and --data.
    bool ok;
    std::string line;  ///< A part of the one error line when not ok.
};

TEST_F(ClientStart, EachStartEndsAsExpected) {
    auto package = MakePackage();
    auto data = support::DataDir() / "persist";
    auto good = WriteFile("good.json", R"({"device": {"values": {"textSignKey": "salt"}}})");
    // The text breaks off inside the object, so reading it as JSON fails.
    auto malformed = WriteFile("malformed.json", R"({"device": {"values": )");
    // This is valid JSON, so it gets past the parser and has to be refused for its shape.
    auto notObject = WriteFile("list.json", R"([1, 2])");
    // Here the file's shape is right and one value has the wrong type, so the error is expected to
    // name the key.
    auto badBound = WriteFile("bound.json", R"({"device": {"values": {"script.heapMegabytes": "lots"}}})");
    const std::vector<StartCase> cases = {
        {"no settings", {}, true, ""},
        {"good settings", {"--settings", good.string()}, true, ""},
        {"malformed settings", {"--settings", malformed.string()}, false, "malformed.json"},
        {"settings that are not an object", {"--settings", notObject.string()}, false, "list.json"},
        {"a script bound that is no number",
         {"--settings", badBound.string()},
         false,
         "script.heapMegabytes"},
        {"absent settings",
         {"--settings", (support::DataDir() / "none.json").string()},
         false,
         "no settings file"},
        {"bad option", {"--frames", "many"}, false, "--frames"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--package",   package.string(), "--data",
                                         data.string(), "--headless",     "--frames",
                                         "2",           "--fixed-delta",  "0.02"};
        // The extra arguments come last, so the bad option case passes --frames twice, first as 2
        // and then as many; the valid first value must not hide the second.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Googletest allows one stderr capture at a time, so each pass has to collect its own
        // before the next begins.
        testing::internal::CaptureStderr();
        int status = RunWith(args);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.ok) {
            EXPECT_EQ(status, 0) << c.name << ": " << err;
            // Other output on stderr is tolerated in a good start; the prefix of the client's own
            // error lines is not.
            EXPECT_EQ(err.find("client:"), std::string::npos) << c.name << ": " << err;
            continue;
        }
        EXPECT_NE(status, 0) << c.name;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
        // This must come before the next check: for an empty text, find gives npos and size() - 1
        // wraps round to the same value, so that check would pass.
        ASSERT_FALSE(err.empty()) << c.name;
        // The first line end must also be the last character: in "client: x\n", ten characters
        // long, it stands at index 9.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": " << err;
    }
}

// The sample's package with settings it cannot start from: the client ends at its first
// scene with the bad settings' status and one line that names each value they lack.
TEST_F(ClientStart, SettingsWithoutTheSaltOrThePublishersKeyEndTheStartWithTwoNamingThem) {
    const auto root = support::DataDir() / "unusable-settings";
    const auto packedSettings = root / "settings.json";
    std::string command;
    ASSERT_TRUE(support::PackContent(
        {.package = root / "package", .server = root / "server", .settings = packedSettings}, &command))
        << command;
    auto withoutKey = nlohmann::json::parse(std::ifstream(packedSettings));
    // All else stays as packed, the salt included, so the error for this variant names the key
    // alone.
    withoutKey["device"]["values"].erase("content.publicKey");
    auto badKey = withoutKey;
    // The value is present but far too short: 32 bytes take 44 characters in Base64, and this has
    // 8.
    badKey["device"]["values"]["content.publicKey"] = "c2hvcnQ=";
    const struct {
        std::string name, text, line;
    } cases[] = {
        {"empty.json", "{}",
         "has no device value textSignKey (the salt that proves the channel configuration), nor "
         "content.publicKey (the content publisher's public key)"},
        {"no-key.json", withoutKey.dump(), "has no device value content.publicKey (the content publisher's"},
        {"short-key.json", badKey.dump(),
         "has no device value content.publicKey as a public key (Base64 of 32"},
    };
    for (const auto &c : cases) {
        const auto settings = WriteFile(c.name, c.text);
        testing::internal::CaptureStderr();
        // At 0.02 s a frame, 300 frames give the client 6 s of game time to reach its first scene.
        // Running out of frames would be an ordinary end with status 0, not the 2 expected below.
        int status = RunWith({"--package", (root / "package").string(), "--data", (root / "data").string(),
                              "--settings", settings.string(), "--headless", "--frames", "300",
                              "--fixed-delta", "0.02"});
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << c.name << ": " << err;
        EXPECT_NE(err.find("client: the settings file '" + settings.string() + "' cannot start the client"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
        // The shutdown leaves the next run a fresh start.
        TearDown();
    }
}

// A folder that cannot serve ends the client at once with a line that names it, whether it
// was to run in a window or headless: a package with no first scene, a data folder that is a
// file or lies below one.
TEST_F(ClientStart, AFolderThatCannotServeIsNamedAndANonZeroExit) {
    auto package = MakePackage();
    auto notPackage = support::DataDir() / "not-a-package";
    // The resources folder exists, so it is the absent first scene that gets this package refused,
    // not an absent folder.
    std::filesystem::create_directories(notPackage / "resources");
    auto file = WriteFile("plain-file", "text");
    const struct {
        std::filesystem::path package, data;
        std::string line;
    } cases[] = {
        {notPackage, support::DataDir() / "persist",
         "the package '" + notPackage.string() + "' cannot start"},
        {package, file, "data folder '" + file.string() + "'"},
        {package, file / "below", "data folder '" + (file / "below").string() + "'"},
    };
    for (const auto &c : cases) {
        for (bool headless : {true, false}) {
            // There is no --frames here: the refusal itself has to end the run, and a client that
            // accepted the folder would keep running.
            std::vector<std::string> args = {"--package",     c.package.string(), "--data",
                                             c.data.string(), "--fixed-delta",    "0.02"};
            if (headless) args.push_back("--headless");
            testing::internal::CaptureStderr();
            int status = RunWith(args);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(status, 0) << c.line << (headless ? " headless" : " in a window");
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
        }
    }
}

TEST_F(ClientStart, WiresTheFoldersTheDeviceAndTheBinder) {
    // The package has a name of its own, so the Lua folder added to it does not turn up in the
    // package of other cases.
    auto package = MakePackage("wired-package");
    auto data = support::DataDir() / "wired-data";
    std::filesystem::create_directories(package / "resources" / "Lua" / "PBLua");
    // The ports are asked for Lua/PBLua/Login, so each lookup has to supply both the resources
    // folder and the .bytes ending.
    std::ofstream(package / "resources" / "Lua" / "PBLua" / "Login.bytes") << "schema";
    auto settings = WriteFile("wired.json", R"({"device": {"values": {"channel": "desk"}}})");
    int status = RunWith({"--package", package.string(), "--data", data.string(), "--settings",
                          settings.string(), "--headless", "--frames", "1"});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(eng::Folders::package(), package);
    EXPECT_EQ(eng::Folders::persistent_data(), data);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(eng::GetDevice().Setting("channel").value_or(""), "desk");
    EXPECT_NE(ScriptPorts::Installed().binder, nullptr);
    EXPECT_NE(ScriptPorts::Installed().datePicker, nullptr);
    // The built-in texts come from the package just given, through each layer's port.
    ASSERT_NE(NetPorts::Installed().scriptHost, nullptr);
    EXPECT_EQ(NetPorts::Installed().scriptHost->LoadTextResource("Lua/PBLua/Login").value_or(""), "schema");
    // An absent text gives an empty optional, which a caller can tell from a text that is present
    // but empty.
    EXPECT_FALSE(NetPorts::Installed().scriptHost->LoadTextResource("Lua/PBLua/Absent"));
    ASSERT_NE(ScriptPorts::Installed().resources, nullptr);
    EXPECT_EQ(ScriptPorts::Installed().resources->LoadBuiltinText("Lua/PBLua/Login").value_or(""), "schema");
    ASSERT_NE(CorePorts::Installed().resources, nullptr);
    EXPECT_EQ(CorePorts::Installed().resources->LoadPackageText("Lua/PBLua/Login").value_or(""), "schema");
    EXPECT_NE(CorePorts::InstalledSettings().device, nullptr);
    EXPECT_NE(CorePorts::Installed().ui, nullptr);
    EXPECT_NE(CorePorts::Installed().fonts, nullptr);
    EXPECT_NE(UIPorts::Installed().camera, nullptr);
    EXPECT_NE(UIPorts::Installed().sound, nullptr);
    EXPECT_NE(UIPorts::Installed().quality, nullptr);
    EXPECT_NE(UIPorts::Installed().shaders, nullptr);
    EXPECT_NE(UIPorts::Installed().game, nullptr);
    EXPECT_NE(UIPorts::Installed().effects, nullptr);
    EXPECT_FALSE(UIPorts::Installed().camera->HasCurrentCamera()) << "no rig before the title scene";
    ASSERT_NE(UIPorts::Installed().blur, nullptr);
    // It starts as false, so the check fails both when the callback is not called and when it
    // receives a picture.
    bool handedNothing = false;
    UIPorts::Installed().blur->EnableBlurRender(
        [&handedNothing](std::shared_ptr<eng::RenderTexture> picture) { handedNothing = !picture; });
    EXPECT_TRUE(handedNothing) << "without the UI camera a blur panel is answered at once and shows";
    EXPECT_EQ(eng::Layers::NameToLayer("Tok"), 10);
    EXPECT_EQ(eng::Layers::NameToLayer("PlayerActor"), 11);
}

}  // namespace
