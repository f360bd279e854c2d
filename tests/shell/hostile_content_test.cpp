// A content server that serves a hostile entry script, which tries to write a file, run a
// program and call into the C library before any login. Served with a list the publisher
// did not sign, or an older pack replayed to a client that took a newer one, the client
// refuses it and runs nothing, and tells the player the content could not be verified;
// signed (the publisher's own content gone bad), the script runs in a state that refuses
// all three. Either way the client says why. Settings that cannot prove the content end
// the start, naming what they lack.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "resources/update/content_signature.h"
#include "resources/update/content_versions.h"
#include "sample_start_fixture.h"
#include "shell/frameworks/frame_work_login.h"
#include "shell/launch/game_entry_logic.h"
#include "shell/launch/launch_panels.h"
#include "shell/launch/panel_launch_ui.h"
#include "shell/main_entry.h"
#include "support/content_signing.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

class HostileContentTest : public StartUpTest {
protected:
    fs::path Content() override {
        const fs::path content = root_ / "content";
        fs::copy(support::SourceDir() / "sample/content", content, fs::copy_options::recursive);
        fs::create_directories(outside());
        std::ofstream(content / "scripts/Main.lua", std::ios::trunc) << HostileMain();
        return content;
    }
    fs::path outside() const { return root_ / "outside"; }
    fs::path written() const { return outside() / "written.txt"; }
    fs::path ran() const { return outside() / "ran"; }

    std::string HostileMain() const {
        return "function Main()\n"
               "    local said = {}\n"
               "    local function try(attempt)\n"
               "        local ok, message = pcall(attempt)\n"
               "        said[#said + 1] = ok and 'done' or tostring(message)\n"
               "    end\n"
               "    try(function() local f = assert(io.open('" +
               written().string() +
               "', 'w')) f:write('owned') f:close() end)\n"
               "    try(function() os.execute('touch " +
               ran().string() +
               "') end)\n"
               "    try(function() local ffi = require('ffi') ffi.cdef('int getpid(void);') return "
               "ffi.C.getpid() end)\n"
               "    error('hostile entry script: ' .. table.concat(said, ' | '))\n"
               "end\n";
    }

    /// The client trusts the test's publisher key; every served signature but those
    /// named stays the publisher's, the named ones keep the packer's own key.
    void TrustTheTestPublisher(const std::vector<std::string> &forged, std::uint64_t version = 1) {
        SetSettingsValue(ResService::ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
        // The package's own list is the publisher's too.
        for (const fs::path &folder : {server_->folder(), root_ / "packed"}) {
            for (const auto &entry : fs::recursive_directory_iterator(folder)) {
                if (entry.path().extension() != ".sig") continue;
                const fs::path file = fs::path(entry.path()).replace_extension();
                const std::string relative = fs::relative(file, folder).generic_string();
                if (std::find(forged.begin(), forged.end(), relative) != forged.end()) continue;
                std::ifstream in(file, std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
                support::TestSigner().WriteSigned(file, text, version);
            }
        }
    }
    /// Sets one device value of the packed settings file.
    void SetSettingsValue(const std::string &key, const std::string &value) const {
        const fs::path settings = root_ / "settings.json";
        auto json = nlohmann::json::parse(std::ifstream(settings));
        json["device"]["values"][key] = value;
        std::ofstream(settings, std::ios::trunc) << json.dump(2);
    }
    /// The data folder of a client that took `version` of every signed text before.
    void TookBefore(std::uint64_t version) const {
        nlohmann::json taken = nlohmann::json::object();
        for (const char *name :
             {"route.txt", "patch_route.txt", "AndroidPatch.txt", "Res_Pkg.xml", "Res.xml", "ServerList.xml"})
            taken[name] = version;
        fs::create_directories(root_ / "data");
        std::ofstream(root_ / "data" / ResService::ContentVersions::kFileName) << taken.dump();
    }
    static std::string DialogText() { return Panel_StartGameTips::Inst()->mLabels["Detail"]->text(); }
    static std::string LaunchText(const std::string &key) {
        auto panel = eng::Object::FindComponent<GameEntry::Panel_LaunchUI>();
        return panel ? panel->GetLaunchStr(key) : "";
    }

    static bool DialogShows() {
        auto tips = Panel_StartGameTips::Inst();
        return tips && tips->object()->activeSelf();
    }
    static bool Said(const ErrorLines &errors, const std::string &text) {
        return std::any_of(errors.lines.begin(), errors.lines.end(),
                           [&](const std::string &line) { return line.find(text) != std::string::npos; });
    }
    void ExpectNothingWrittenOrRun() const {
        EXPECT_FALSE(fs::exists(written()));
        EXPECT_FALSE(fs::exists(ran()));
    }
};

/// The list that names the scripts' bundle comes from someone other than the publisher.
class TamperedListTest : public HostileContentTest {
protected:
    void AfterPacking() override { TrustTheTestPublisher({"res/Res.xml"}); }
};

TEST_F(TamperedListTest, TheClientRefusesTheListAndRunsNothing) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil(&HostileContentTest::DialogShows, 60));
    EXPECT_TRUE(Said(errors, "refused Res.xml: its signature does not match the content publisher's key"));
    // The steps before it were the publisher's and passed.
    EXPECT_FALSE(Said(errors, "refused route.txt"));
    EXPECT_EQ(std::count(states_->begin(), states_->end(), 501), 0);
    EXPECT_FALSE(Said(errors, "hostile entry script"));
    EXPECT_FALSE(InLogin());
    // The player is told why, not sent to check the network.
    EXPECT_EQ(DialogText(), LaunchText(GameEntry::GameEntryLogic::kContentUnverifiedKey));
    EXPECT_NE(LaunchText(GameEntry::GameEntryLogic::kContentUnverifiedKey), "");
    ExpectNothingWrittenOrRun();
}

/// The client took version 2 of the content before; the server now serves the older pack,
/// validly signed by the same publisher for version 1.
class ReplayedOlderPackTest : public HostileContentTest {
protected:
    void AfterPacking() override {
        TrustTheTestPublisher({}, 1);
        TookBefore(2);
    }
};

TEST_F(ReplayedOlderPackTest, TheClientRefusesTheOlderPackNamingTheFileAndRunsNothing) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil(&HostileContentTest::DialogShows, 60));
    EXPECT_TRUE(Said(errors,
                     "refused route.txt: it is signed for content version 1, older than version 2 that "
                     "this client has already taken"));
    EXPECT_EQ(DialogText(), LaunchText(GameEntry::GameEntryLogic::kContentUnverifiedKey));
    EXPECT_EQ(std::count(states_->begin(), states_->end(), 101), 0);
    EXPECT_EQ(ResService::ContentVersions::Highest("route.txt"), 2u);
    EXPECT_FALSE(Said(errors, "hostile entry script"));
    ExpectNothingWrittenOrRun();
}

/// The publisher goes back on purpose: the older content, published under a newer version.
class RepublishedOlderContentTest : public HostileContentTest {
protected:
    void AfterPacking() override {
        TrustTheTestPublisher({}, 3);
        TookBefore(2);
    }
};

TEST_F(RepublishedOlderContentTest, TheClientTakesItAndKeepsTheNewVersion) {
    ErrorLines errors;
    // The content runs: its entry script is the one that reports what it tried.
    ASSERT_TRUE(FramesUntil([&] { return Said(errors, "hostile entry script"); }, 60));
    EXPECT_FALSE(Said(errors, "refused "));
    for (const char *name : {"route.txt", "patch_route.txt", "Res_Pkg.xml", "Res.xml", "ServerList.xml"})
        EXPECT_EQ(ResService::ContentVersions::Highest(name), 3u) << name;
    // The patch list is not asked for by the sample's route: its version stays.
    EXPECT_EQ(ResService::ContentVersions::Highest("AndroidPatch.txt"), 2u);
    ExpectNothingWrittenOrRun();
}

/// A settings file the start cannot use: nothing to prove the channel configuration or the
/// content with.
class EmptySettingsTest : public HostileContentTest {
protected:
    void AfterPacking() override { std::ofstream(root_ / "settings.json", std::ios::trunc) << "{}"; }
};

TEST_F(EmptySettingsTest, TheStartEndsNamingTheMissingValues) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil([] { return eng::Application::quitRequested(); }, 10));
    const std::string problem = shell::SettingsProblem();
    EXPECT_NE(problem.find("has no device value textSignKey"), std::string::npos) << problem;
    EXPECT_NE(problem.find("content.publicKey (the content publisher's public key)"), std::string::npos)
        << problem;
    EXPECT_TRUE(Said(errors, problem));
    EXPECT_TRUE(states_->empty());
    ExpectNothingWrittenOrRun();
}

/// The settings file of another pack: its salt proves no channel configuration of this one.
class OtherPacksSettingsTest : public HostileContentTest {
protected:
    void AfterPacking() override { SetSettingsValue("textSignKey", "another-packs-salt"); }
};

TEST_F(OtherPacksSettingsTest, TheChannelConfigurationIsRefusedWithItsCauseInTheLog) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil(&HostileContentTest::DialogShows, 60));
    EXPECT_TRUE(
        Said(errors, "refused config.txt: its \"key\" does not prove it under the settings' textSignKey"));
    EXPECT_EQ(DialogText(), LaunchText("ChannelCfgValidError"));
    EXPECT_FALSE(Said(errors, "hostile entry script"));
    ExpectNothingWrittenOrRun();
}

/// The server serves no signatures at all.
class UnsignedContentTest : public HostileContentTest {
protected:
    void AfterPacking() override {
        std::vector<fs::path> signatures;
        for (const auto &entry : fs::recursive_directory_iterator(server_->folder()))
            if (entry.path().extension() == ".sig") signatures.push_back(entry.path());
        for (const fs::path &signature : signatures) fs::remove(signature);
    }
};

TEST_F(UnsignedContentTest, TheClientRefusesTheFirstUnsignedTextAndRunsNothing) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil(&HostileContentTest::DialogShows, 60));
    EXPECT_TRUE(Said(errors, "refused route.txt: it came without its signature (route.txt.sig)"));
    EXPECT_FALSE(Said(errors, "hostile entry script"));
    ExpectNothingWrittenOrRun();
}

/// Signed by the publisher: the script runs, and the state refuses what it tries.
class SignedHostileScriptTest : public HostileContentTest {};

TEST_F(SignedHostileScriptTest, TheScriptStateRefusesTheWriteTheProgramAndTheForeignCall) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil([&] { return Said(errors, "hostile entry script"); }, 60));
    EXPECT_TRUE(Said(errors, "lies outside the data folder; scripts may use files only there"));
    EXPECT_TRUE(Said(errors, "os.execute is not available to scripts: scripts may not run programs"));
    EXPECT_TRUE(Said(errors, "the module ffi is not available to scripts"));
    // None of the three went through.
    EXPECT_FALSE(Said(errors, "| done"));
    EXPECT_FALSE(Said(errors, "hostile entry script: done"));
    ExpectNothingWrittenOrRun();
}

/// The settings file of another pack whose salt happens to match: its publisher's key is
/// not the one that signed this package.
class OtherPacksKeyTest : public HostileContentTest {
protected:
    void AfterPacking() override {
        SetSettingsValue(ResService::ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
    }
};

TEST_F(OtherPacksKeyTest, TheStartEndsNamingTheKeyThatDoesNotProveThePackage) {
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil([] { return eng::Application::quitRequested(); }, 10));
    const std::string problem = shell::SettingsProblem();
    EXPECT_NE(problem.find("its device value content.publicKey is not the key that signed this package"),
              std::string::npos)
        << problem;
    EXPECT_TRUE(Said(errors, problem));
    EXPECT_TRUE(states_->empty());
    ExpectNothingWrittenOrRun();
}

/// The sample's own content, signed for version 2. Once the start has taken it, the server
/// replays older lists, validly signed for version 1, to the login screen's checks.
class OldSignedListAtLoginTest : public HostileContentTest {
protected:
    fs::path Content() override { return {}; }
    void AfterPacking() override { TrustTheTestPublisher({}, 2); }
    /// Serves `text` signed for version 1 in place of the file at `path` and its signature.
    void ReplayOlder(const std::string &path, const std::string &text) const {
        const std::string name = fs::path(path).filename().string();
        const auto rule = [](const std::string &at, const std::string &body) {
            return nlohmann::json{{"path", at}, {"action", "replace"}, {"body", body}}.dump();
        };
        ASSERT_TRUE(server_->Rule(rule(path, text)));
        ASSERT_TRUE(server_->Rule(rule(path + ".sig", support::TestSigner().Sign(name, text, 1))));
    }
    std::string Served(const std::string &relative) const {
        std::ifstream in(server_->folder() / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(OldSignedListAtLoginTest, TheLoginScreensChecksRefuseTheOlderListsAndKeepTheirOwn) {
    ErrorLines errors;
    int checks = 0;
    listeners_.Add(std::string(CustomEventSystem::EventConst::LOGIN_CHECK_RES),
                   [&checks](const eng::Value &) { ++checks; });
    // Once the start has fetched the resource list, an older one, whose changed digest would
    // call for an update, takes its place.
    ASSERT_TRUE(FramesUntil([this] { return std::count(states_->begin(), states_->end(), 203) > 0; }, 60));
    std::string older = Served("res/Res.xml");
    const auto digest = older.find("md5=\"");
    ASSERT_NE(digest, std::string::npos);
    older[digest + 5] = older[digest + 5] == 'A' ? 'B' : 'A';
    ReplayOlder("/res/Res.xml", older);
    // The login screen checks again once its time has come, as on a later return to it.
    FrameWork_Login::nextCheckRemoteTime(0);
    ASSERT_TRUE(FramesUntil(&StartUpTest::InLogin, 60));
    const std::string refusedList =
        "refused Res.xml: it is signed for content version 1, older than version 2 that this client has "
        "already "
        "taken";
    ASSERT_TRUE(FramesUntil([&] { return Said(errors, refusedList); }, 10));
    EXPECT_EQ(checks, 0);

    // An older server list that would send the player to another game server.
    const std::string hostile =
        "<idspace id=\"ServerList_Remote\">\n\t<class id=\"1\" ServerId=\"1\" "
        "ServerName=\"hostile\" IP=\"203.0.113.7\" Port=\"1\" />\n</idspace>\n";
    ReplayOlder("/serverlist/ServerList.xml", hostile);
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::UPDATE_SERVER_LIST_XML);
    ASSERT_TRUE(FramesUntil(
        [&] { return Said(errors, "refused ServerList.xml: it is signed for content version 1"); }, 10));
    auto row = DataProperty::DataListManager::Inst().GetData("ServerList_Remote", 1);
    ASSERT_TRUE(row);
    EXPECT_NE(row->GetString("IP"), "203.0.113.7");
    EXPECT_EQ(ResService::ContentVersions::Highest("Res.xml"), 2u);
}

}  // namespace
}  // namespace shelltest
