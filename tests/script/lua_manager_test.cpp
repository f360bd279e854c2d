/*
 * Drives the script host end to end on a real Lua state. Fixture tests write a start script and a
 * Main script to a folder or a zip bundle, start the host through the fixture, then read the
 * outcome from Lua globals, captured log lines or a caught eng::Error. The order matters: the
 * source, the mode flags and any settings must be in place before Start, because the first access
 * creates the host and runs both scripts at once. Work that the host puts off, such as disposing
 * dropped functions, shows only after Frames has run the loop. The device and the scene source are
 * process-wide, so tests that replace them put the default back themselves.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "engine/lua/lua_limits.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_manager.h"
#include "resources/paths/assets_util.h"
#include "script/lua_loader.h"
#include "script_fixture.h"

namespace {

using LuaFramework::LuaManager;
using scripttest::HostTest;
using LuaHost = HostTest;

// Shared Main script. The chunk adds 1 to started each time it runs, so a value of 1 proves a
// single run, and levels collects each level number followed by a semicolon. Num and Tab exist but
// cannot be called, which gives the lookup tests two misses besides plain absence. The key '.Lead'
// goes through _G because a name with a leading dot is no Lua identifier. Echo uses select('#',
// ...), which counts nil arguments too.
const char *kMain = R"(
    started = (started or 0) + 1
    function Main() mainRan = true end
    function OnLevelWasLoaded(level) levels = (levels or '') .. level .. ';' end
    Mod = {
        Add = function(a, b) return a + b end,
        Echo = function(...) return select('#', ...) end,
        Fail = function() error('failed on purpose') end,
        Num = 3, Tab = {},
    }
    _G['.Lead'] = function() return 'lead' end
    function Plain() return 'plain' end
)";

TEST_F(LuaHost, RunsStartAndMainFromAFolder) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMain}});
    // The capture has to exist before Start, as the LuaPostfix line is written while the host is
    // being created.
    support::LogCapture log;
    auto host = Start();
    ASSERT_TRUE(host);
    EXPECT_EQ(Global("mainRan"), "true");
    EXPECT_TRUE(log.Contains("[INFO] [LuaState.OpenBaseLuaLibs]: LuaPostfix "));
    // Only the package's script folder is searched; its pattern is the folder's "?.lua".
    ASSERT_EQ(host->GetLoader()->search_paths().size(), 1u);
    // generic_string yields forward slashes on each platform, the form in which the loader keeps
    // its pattern.
    EXPECT_EQ(host->GetLoader()->search_paths()[0],
              (package / "resources" / "Lua" / "?.lua").generic_string());
    EXPECT_FALSE(host->GetLoader()->beZip);
    EXPECT_EQ(Global("_LuaEncode"), "false");
    EXPECT_EQ(Global("_IsOpenJit"), "false");
    // A start that leaves a value on the Lua stack would shift the indices of later calls, so the
    // stack must be back at 0.
    EXPECT_EQ(Lua().stack_top(), 0);
    // One state for the process: a second access gives the same host.
    EXPECT_EQ(Start(), host);
    // A second run of Main.lua would have made this 2.
    EXPECT_EQ(Global("started"), "1");
}

TEST_F(LuaHost, RunsStartAndMainFromTheBundleWithTheSuffix) {
    // The value returned by the start script becomes the suffix of the scripts loaded after it, so
    // start.bytes itself carries none. With '_v2', Main is looked up as Main_v2.bytes and
    // require('UI/Panel_Login') as UI$Panel_Login_v2.bytes. Main.bytes is a decoy: if the suffix
    // were dropped, mainRan would read 'unsuffixed' instead of 'login'.
    UseBundle(
        {{"start.bytes", "return '_v2'"},
         {"Main_v2.bytes", "Panel = require('UI/Panel_Login') function Main() mainRan = Panel.name end"},
         {"UI$Panel_Login_v2.bytes", "return { name = 'login' }"},
         {"Main.bytes", "function Main() mainRan = 'unsuffixed' end"}});
    support::LogCapture log;
    auto host = Start();
    EXPECT_EQ(Global("mainRan"), "login");
    EXPECT_TRUE(log.Contains("LuaPostfix _v2"));
    EXPECT_TRUE(host->GetLoader()->beZip);
    EXPECT_TRUE(host->GetLoader()->search_paths().empty());
    EXPECT_EQ(Global("_LuaEncode"), "true");
    // The suffix goes in front of the .lua extension, or at the end when the name has no
    // extension.
    EXPECT_EQ(LuaManager::FixLuaFileName("a/b.lua"), "a/b_v2.lua");
    EXPECT_EQ(LuaManager::FixLuaFileName("a/b"), "a/b_v2");
}

TEST_F(LuaHost, TheResourceLayerFindsTheScriptBundleInThePackage) {
    UseBundle({{"start.bytes", "return ''"}, {"Main.bytes", "function Main() mainRan = 'package' end"}});
    // Without the stand-in port the bundle's file comes from the resource layer: the
    // package's streaming files under the hashed bundle name.
    ScriptPorts::Install({nullptr, std::make_shared<scripttest::TestBinder>(), nullptr});
    // Only the bundle name is hashed; the extension is added to the MD5 text afterwards. GetMd5
    // takes and returns an optional, hence the wrapping and the dereference.
    std::string hashed = *ResService::AssetsUtil::GetMd5(std::optional<std::string>("lua/lua.ab")) + ".ab";
    std::filesystem::create_directories(package / "assets" / "LocalRes");
    std::filesystem::copy_file(resources->bundles["lua/lua.ab"], package / "assets" / "LocalRes" / hashed);
    Start();
    EXPECT_EQ(Global("mainRan"), "package");
    // Built-in texts come from the package's resources.
    eng::WriteFileAtomically(package / "resources" / "Lua" / "PBLua" / "Login.bytes",
                             std::string("\x0a\x02", 2));
    // Login.bytes was written after the host had started, so the resources are scanned again
    // before the lookup.
    eng::Resources::Rescan();
    // The lookup path has no extension, and the two bytes must come back unchanged although they
    // are not readable text.
    EXPECT_EQ(LuaFramework::LuaFileUtils::LoadBuiltinText("Lua/PBLua/Login"), std::string("\x0a\x02", 2));
    EXPECT_EQ(LuaFramework::LuaFileUtils::LoadBuiltinText("Lua/PBLua/None"), std::nullopt);
}

TEST_F(LuaHost, BundleAndSchemaAssetNames) {
    // Bundle entries are flat: each '/' turns into '$', and .lua is replaced by .bytes. A name
    // without an extension just gains .bytes, so "UI/Panel_LoginS" becomes
    // "UI$Panel_LoginS.bytes".
    const struct {
        const char *name, *asset;
    } scripts[] = {{"a/b/c.lua", "a$b$c.bytes"},
                   {"Main.lua", "Main.bytes"},
                   {"UI/Panel_LoginS", "UI$Panel_LoginS.bytes"}};
    for (auto [name, asset] : scripts)
        EXPECT_EQ(LuaFramework::LuaFileUtils::BundleAssetName(name), asset) << name;
    // Callers may write the .pb extension or leave it out; the asset name carries it exactly once.
    EXPECT_EQ(LuaFramework::LuaFileUtils::SchemaAssetName("PBLua/Login"), "PBLua$Login.pb");
    EXPECT_EQ(LuaFramework::LuaFileUtils::SchemaAssetName("PBLua/Login.pb"), "PBLua$Login.pb");
}

TEST_F(LuaHost, ReadsSchemaFilesFromTheBundle) {
    // A schema file's bytes come back as they stand, also when they happen to begin like a
    // text's byte order mark.
    const std::string marked("\xEF\xBB\xBF\x0a\x01y", 6);
    // The schema entries are built with explicit lengths, so their content is compared byte for
    // byte and does not depend on a terminator.
    UseBundle({{"start.bytes", "return ''"},
               {"Main.bytes", ""},
               {"PBLua$Login.pb", std::string("\x0a\x01x", 3)},
               {"PBLua$Marked.pb", marked}});
    Start();
    EXPECT_EQ(LuaFramework::LuaFileUtils::ReadPBFile("PBLua/Login"), std::string("\x0a\x01x", 3));
    EXPECT_EQ(LuaFramework::LuaFileUtils::ReadPBFile("PBLua/Marked.pb"), marked);
    // A missing schema is an empty optional and not an exception, so the caller has to test for
    // it.
    EXPECT_EQ(LuaFramework::LuaFileUtils::ReadPBFile("PBLua/Missing"), std::nullopt);
    EXPECT_TRUE(LuaFramework::LuaFileUtils::ReadsFromBundle());
}

TEST_F(LuaHost, WithoutTheScriptBundleTheStartErrorIsLogged) {
    // The mode is set by hand because UseBundle would also register a bundle file. With nothing in
    // the port's map the bundle lookup finds no file. LuaConst::Reset follows the change of the
    // flag, as it does in the fixture's helpers.
    CFG::assetBundleMode = true;
    LuaConst::Reset();
    support::LogCapture log;
    Start();
    // The creation hook's error is caught and logged by the engine around the hook.
    EXPECT_TRUE(log.Contains("cannot open start.lua: No such file or directory"));
    EXPECT_TRUE(log.Contains("no asset 'start.bytes' in no script bundle"));
}

TEST_F(LuaHost, ADamagedOrMissingScriptFailsItsOwnRunOnly) {
    // The damaged entry comes first in the bundle, so its data follows the first local
    // header, right after the bundle's offset.
    const std::string broken = "return '" + std::string(400, 'a') + "'";
    // Entry order is part of the test: the offset worked out below is only right for the first
    // entry. UI$Bad.bytes is intact but does not compile, so both reading and parsing failures are
    // covered.
    UseBundle({{"UI$Broken.bytes", broken},
               {"UI$Bad.bytes", "return {{{"},
               {"start.bytes", "return ''"},
               {"Main.bytes", kMain}});
    std::filesystem::path file = resources->bundles["lua/lua.ab"];
    eng::Bytes bytes = *eng::ReadFile(file);
    // Must equal the 100 filler bytes that UseBundle writes before the archive, which is also what
    // TestResources::ABOffset reports.
    std::size_t header = 100;
    // A zip local header has 30 fixed bytes, then the entry name and an extra field, whose lengths
    // are little-endian 16-bit numbers at offsets 26 and 28. "UI$Broken.bytes" has 15 characters,
    // so without an extra field the data begins at 100 + 30 + 15 = 145.
    std::size_t data = header + 30 + (bytes[header + 26] | bytes[header + 27] << 8) +
                       (bytes[header + 28] | bytes[header + 29] << 8);
    // Inverts one byte inside the entry's data and leaves all headers alone, so the archive still
    // opens and start.bytes and Main.bytes still load.
    bytes[data + 2] ^= 0xFF;
    eng::WriteFileAtomically(file, bytes);
    auto host = Start();
    ASSERT_TRUE(host);
    support::LogCapture log;
    // A file listed twice has two parts of its message checked. Broken and Gone fail before any
    // code is parsed and report that the file cannot be opened, while Bad is read and fails in the
    // Lua parser with its name and line.
    const struct {
        const char *file, *message;
    } cases[] = {
        {"UI/Broken.lua", "cannot open UI/Broken.lua: No such file or directory"},
        {"UI/Broken.lua", ".ab could not be read"},
        {"UI/Bad.lua", "UI/Bad.lua"},
        {"UI/Bad.lua", ":1: unexpected symbol near '<eof>'"},
        {"UI/Gone.lua", "no asset 'UI$Gone.bytes' in "},
    };
    for (auto [name, message] : cases) {
        // Both ways of running a file are tried for each row. Since Broken and Bad come up twice,
        // this also shows that a failed module is not remembered as loaded: the next attempt has
        // to throw again.
        for (bool module : {false, true}) {
            try {
                // The cast to void gives both branches of the conditional the same type, as the
                // language requires when one of them is void.
                module ? (void)host->DoModuleFile(name) : host->DoFile(name);
                ADD_FAILURE() << name << " ran";
            } catch (const eng::Error &e) {
                EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            }
            EXPECT_EQ(Lua().stack_top(), 0);
        }
    }
    EXPECT_TRUE(log.Contains("bundle: ")) << "the damaged entry's read error is logged";
    // The host stays usable after ten failed runs.
    EXPECT_EQ(host->Invoke<int>("Mod.Add", 2, 2), 4);
}

TEST_F(LuaHost, TheDebugLoaderReadsBuiltinScriptsFirst) {
    // Set before Start, since the loader is picked while the host is created.
    CFG::debugMode = true;
    // The folder and the built-in text assign different values to the global from, so its value
    // tells which source won.
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", "function Main() from = 'folder' end"}});
    resources->builtin["Lua/Main"] = "function Main() from = 'builtin' end";
    Start();
    EXPECT_EQ(Global("from"), "builtin");
    EXPECT_FALSE(LuaFramework::LuaFileUtils::ReadsFromBundle());
    EXPECT_EQ(LuaFramework::LuaFileUtils::LoadBuiltinText("Lua/Main"), resources->builtin["Lua/Main"]);
    EXPECT_NE(dynamic_cast<LuaFramework::LuaResLoader *>(LuaManager::Current()->GetLoader()), nullptr);
}

TEST_F(LuaHost, CallsFunctionsByDottedName) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMain}});
    auto host = Start();
    support::LogCapture log;
    EXPECT_EQ(host->Invoke<int>("Mod.Add", 2, 3), 5);
    EXPECT_EQ(host->Invoke<std::string>("Plain"), "plain");
    // A leading dot does not split the name into a path; the whole text ".Lead" is taken as one
    // global key.
    EXPECT_EQ(host->Invoke<std::string>(".Lead"), "lead");
    // Each C++ value, including the 16-bit integer, has to arrive as exactly one Lua argument,
    // which makes the count 5.
    EXPECT_EQ(host->Invoke<int>("Mod.Echo", 1, std::string("a"), true, 2.5, std::uint16_t(7)), 5);
    // The four ways to miss: a number, a table, a field of an absent table and an absent global.
    for (const char *missing : {"Mod.Num", "Mod.Tab", "Nope.Fn", "Nope"}) {
        log.Clear();
        // Calling a missing function does not throw. The caller gets the default of the requested
        // type (0, false or empty text), and the log is the only sign of the miss.
        EXPECT_EQ(host->Invoke<int>(missing, 1), 0) << missing;
        EXPECT_FALSE(host->Invoke<bool>(missing)) << missing;
        EXPECT_EQ(host->Invoke<std::string>(missing), "") << missing;
        EXPECT_TRUE(log.Contains(std::string("[ERROR] [LuaState.BeginCall]: Lua function ") + missing +
                                 " not exists"))
            << missing;
    }
    log.Clear();
    host->GetLuaFunction("Nope");
    // GetFunction logs under its own tag, so a failed lookup can be told from a failed call.
    EXPECT_TRUE(log.Contains("[ERROR] [LuaState.GetFunction]: Lua function Nope not exists"));
    // A value that exists but is no function gives an empty handle, as an absent name would.
    EXPECT_FALSE(host->GetLuaFunction("Mod.Num"));
    EXPECT_TRUE(host->GetLuaFunction("Mod.Add"));
    EXPECT_EQ(Lua().stack_top(), 0);
}

TEST_F(LuaHost, AScriptErrorReachesTheCallerAndTheNextCallWorks) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMain}});
    auto host = Start();
    try {
        host->Call("Mod.Fail");
        ADD_FAILURE() << "no error";
    } catch (const eng::Error &e) {
        EXPECT_NE(std::string(e.what()).find("failed on purpose"), std::string::npos) << e.what();
        // The traceback has to be gathered while the failing Lua frames still exist, so it travels
        // inside the message of the C++ error.
        EXPECT_NE(std::string(e.what()).find("stack traceback"), std::string::npos) << e.what();
    }
    // The error value and whatever the failed call had pushed must be gone, or the next call would
    // start on a dirty stack.
    EXPECT_EQ(Lua().stack_top(), 0);
    EXPECT_EQ(host->Invoke<int>("Mod.Add", 1, 1), 2);
}

/// Calls a script function every frame, as the scene frameworks do.
class Ticker : public eng::Behaviour {
protected:
    // Uses the host that is already running, so the test starts it before the first frame. An
    // error in Tick leaves Update as a C++ exception.
    void Update() override { LuaManager::Current()->Call("Tick"); }
};

TEST_F(LuaHost, AScriptErrorInAFrameIsLoggedAndTheNextFrameRuns) {
    UseFolder(
        {{"start.lua", "return ''"},
         {"Main.lua",
          "ticks = 0 function Tick() ticks = ticks + 1 if ticks == 1 then error('tick broke') end end"}});
    Start();
    eng::Object::Create("Ticker")->AddComponent<Ticker>();
    support::LogCapture log;
    // Tick counts before it fails: frame one sets ticks to 1 and throws, frame two sets it to 2
    // and returns. A final 2 therefore proves that the component was still updated after the
    // error.
    Frames(2);
    EXPECT_TRUE(log.Contains("tick broke"));
    EXPECT_EQ(Global("ticks"), "2");
}

TEST_F(LuaHost, DroppedFunctionsAreDisposedOnceAtTheNextFrame) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMain}});
    auto host = Start();
    eng::LuaFunction first = host->GetLuaFunction("Mod.Add");
    // The copy refers to the same Lua function, and dead refers to none. Of the three drops below
    // only one entry may remain in the dictionary, or the function would be disposed twice.
    eng::LuaFunction copy = first;
    eng::LuaFunction dead;
    host->SetClearLuaFunc(first);
    host->SetClearLuaFunc(copy);
    host->SetClearLuaFunc(dead);
    EXPECT_EQ(host->clearLuaFuncDict.size(), 1u);
    // Still callable within the frame that dropped it.
    EXPECT_EQ(first.Invoke<int>(1, 2), 3);
    // The frame empties the queue and disposes the function, after which handles taken earlier
    // report that they are no longer alive.
    Frames(1);
    EXPECT_FALSE(first.alive());
    EXPECT_TRUE(host->clearLuaFuncDict.empty());
}

/// Scenes that load in one frame with the build index 7.
class IndexedSource : public eng::SceneSource {
    // A build that reports full progress on the first poll and adds no objects, so a load
    // exercises only the scene-loaded notice with a fixed index.
    struct Instant : eng::SceneBuild {
        std::string name;
        float Poll() override { return 1; }
        std::string sceneName() const override { return name; }
        int buildIndex() const override { return 7; }
        void Build(eng::Handle<eng::Scene>) override {}
    };

public:
    std::unique_ptr<eng::SceneBuild> Begin(const std::string &nameOrPath) override {
        auto build = std::make_unique<Instant>();
        build->name = nameOrPath;
        return build;
    }
};

TEST_F(LuaHost, SceneLoadsReachTheScripts) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMain}});
    auto host = Start();
    // Calls the notice directly first; the load below has to reach the same script function
    // through the scene manager. That is why levels grows from "2;" to "2;7;".
    host->OnLevelLoaded(2);
    EXPECT_EQ(Global("levels"), "2;");
    eng::SceneManager::InstallSource(std::make_shared<IndexedSource>());
    auto load = eng::SceneManager::LoadSceneAsync("Bag", eng::LoadSceneMode::Additive);
    // The bound of five frames turns a load that never finishes into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 5 && !load->isDone(); ++i) Frames(1);
    // Removed before the assertion, because a failed ASSERT leaves the test at once and the source
    // would stay installed for later tests.
    eng::SceneManager::InstallSource(nullptr);
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(Global("levels"), "2;7;");
}

TEST_F(LuaHost, AnErrorInMainLeavesTheHostRunningAndTellingSceneLoads) {
    // The chunk defines its functions before the host calls Main, so an error inside Main leaves
    // OnLevelWasLoaded and Plain in place.
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", R"(
        function OnLevelWasLoaded(level) levels = (levels or '') .. level .. ';' end
        function Main() error('main broke') end
        function Plain() return 'plain' end
    )"}});
    support::LogCapture log;
    auto host = Start();
    ASSERT_TRUE(host);
    EXPECT_TRUE(log.Contains("main broke"));
    EXPECT_EQ(host->Invoke<std::string>("Plain"), "plain");
    eng::SceneManager::InstallSource(std::make_shared<IndexedSource>());
    auto load = eng::SceneManager::LoadSceneAsync("Bag", eng::LoadSceneMode::Additive);
    for (int i = 0; i < 5 && !load->isDone(); ++i) Frames(1);
    eng::SceneManager::InstallSource(nullptr);
    ASSERT_TRUE(load->isDone());
    // The scene notice must be hooked up even though Main failed; otherwise levels would never be
    // set.
    EXPECT_EQ(Global("levels"), "7;");
}

TEST_F(LuaHost, WithoutMainTheMissIsLogged) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", "x = 1"}});
    support::LogCapture log;
    // Start looks up both entry functions, so each miss is logged while the host is created, and
    // the host itself stays usable.
    auto host = Start();
    EXPECT_TRUE(log.Contains("Lua function Main not exists"));
    EXPECT_TRUE(log.Contains("Lua function OnLevelWasLoaded not exists"));
    host->OnLevelLoaded(1);  // nothing to tell
}

TEST_F(LuaHost, DestroyingTheHostClosesTheState) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMain}});
    auto host = Start();
    eng::LuaFunction add = host->GetLuaFunction("Mod.Add");
    eng::Object::Destroy(eng::Handle<eng::Component>(host));
    // Lets a frame pass so that the destruction has been carried out before the checks.
    Frames(1);
    // The handle outlives the Lua state it came from and must answer without touching it.
    EXPECT_FALSE(add.alive());
    // The fixture's Lua() and Global() dereference this pointer, so neither may be used from here
    // on.
    EXPECT_EQ(LuaManager::GetMainState(), nullptr);
}

TEST_F(LuaHost, TheNativeModulesAreOpen) {
    // lpeg.match returns the position after the match, which is 2 for 'a' in 'a'. The comparisons
    // with pb, luapb and luapb.conv check that require hands out the same tables as the globals,
    // not second copies.
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", R"(
        local cjson = require('cjson')
        local safe = require('cjson.safe')
        local lpeg = require('lpeg')
        modules = tostring(cjson.encode({1}) == '[1]' and safe ~= nil and lpeg.match(lpeg.P('a'), 'a') == 2
            and require('pb') == pb and require('luapb') == luapb and require('luapb.conv') == luapb.conv)
    )"}});
    Start();
    EXPECT_EQ(Global("modules"), "true");
}

// Pastes the given text unquoted into the settings, so it must be a complete JSON object such as
// {"script.callSeconds": "2.5"}. The device stays in place for the whole process, and callers
// install a default one when they finish.
void UseSettings(const std::string &values) {
    eng::SetDevice(eng::DesktopDevice::FromSettingsText(R"({"device": {"values": )" + values + "}}", "test"));
}

TEST(LuaHostSettings, ReadTheBoundsOfScriptCalls) {
    constexpr std::size_t kMegabyte = std::size_t(1) << 20;
    // A value that cannot be used leaves the default in force and is named in the problem text.
    // "64" megabytes become 64 * 1048576 = 67108864 bytes. "1e300" is above 0 but far beyond what
    // a byte count can hold, and "3 s" fails because text follows the number.
    const struct {
        const char *values;
        double seconds;
        std::size_t bytes;
        const char *problem;  ///< A part of the problem, or "" for none.
    } cases[] = {
        {"{}", eng::LuaLimits::kDefaultCallSeconds, eng::LuaLimits::kDefaultHeapBytes, ""},
        {R"({"script.callSeconds": "2.5", "script.heapMegabytes": "64"})", 2.5, 64 * kMegabyte, ""},
        {R"({"script.callSeconds": "soon"})", eng::LuaLimits::kDefaultCallSeconds,
         eng::LuaLimits::kDefaultHeapBytes, "script.callSeconds must be a number above 0"},
        {R"({"script.heapMegabytes": "0"})", eng::LuaLimits::kDefaultCallSeconds,
         eng::LuaLimits::kDefaultHeapBytes, "script.heapMegabytes"},
        {R"({"script.callSeconds": "-1"})", eng::LuaLimits::kDefaultCallSeconds,
         eng::LuaLimits::kDefaultHeapBytes, "not '-1'"},
        {R"({"script.heapMegabytes": "1e300"})", eng::LuaLimits::kDefaultCallSeconds,
         eng::LuaLimits::kDefaultHeapBytes, "script.heapMegabytes"},
        {R"({"script.callSeconds": "3 s"})", eng::LuaLimits::kDefaultCallSeconds,
         eng::LuaLimits::kDefaultHeapBytes, "script.callSeconds"},
    };
    for (auto c : cases) {
        UseSettings(c.values);
        std::string problem;
        const LuaManager::ScriptBounds bounds = LuaManager::ReadScriptBounds(&problem);
        // Exact comparison of doubles works here, since 2.5 has an exact binary form and the other
        // rows compare a default with itself.
        EXPECT_EQ(bounds.callSeconds, c.seconds) << c.values;
        EXPECT_EQ(bounds.heapBytes, c.bytes) << c.values;
        if (*c.problem)
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.values << ": " << problem;
        else
            EXPECT_EQ(problem, "") << c.values;
    }
    eng::SetDevice(std::make_unique<eng::DesktopDevice>());
}

TEST_F(LuaHost, ACallByNameRunsNoLongerThanTheSettingsAllow) {
    // The settings must be installed before Start, which hands them to the new Lua state: 48
    // megabytes show up as 48 << 20 = 50331648 bytes.
    UseSettings(R"({"script.callSeconds": "0.3", "script.heapMegabytes": "48"})");
    UseFolder({{"start.lua", "return ''"},
               {"Main.lua",
                "function Main() end function Spin() while true do end end function Two() return 2 end"}});
    auto host = Start();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->luaState->limits().heapBytes(), std::size_t(48) << 20);
    try {
        // Spin never returns by itself, so only the time limit can bring control back to the test.
        host->Call("Spin");
        ADD_FAILURE() << "the endless call returned";
    } catch (const eng::Error &error) {
        EXPECT_NE(std::string(error.what()).find("ran longer than 0.3 s"), std::string::npos) << error.what();
    }
    // The limit holds for one call at a time: after Spin used up its 0.3 s, the next call runs
    // normally.
    EXPECT_EQ(host->Invoke<int>("Two"), 2);
    eng::SetDevice(std::make_unique<eng::DesktopDevice>());
}

}  // namespace
