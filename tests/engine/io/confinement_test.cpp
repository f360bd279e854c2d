// What a native call lets a script reach: files below the data folder (reads also below the
// package) and http and https addresses. Native code's own calls pass as they stand.
#include "engine/io/confinement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using eng::FileAccess;

// Gives each test new client folders, a folder named outside that scripts must not reach, and a
// record of the error lines logged meanwhile.
class Confinement : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = support::NewClientFolders();
        // The expected paths in the tests are built from these two and compared with resolved
        // ones, so links in the temporary path have to be resolved here as well. canonical needs
        // an existing folder, hence the call after NewClientFolders.
        data_ = fs::canonical(eng::Folders::persistent_data());
        package_ = fs::canonical(eng::Folders::package());
        fs::create_directories(root_ / "outside");
        // The sink keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        sink_ = eng::AddLogSink([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Error) errors_.emplace_back(line);
        });
    }
    void TearDown() override { eng::RemoveLogSink(sink_); }

    fs::path root_, data_, package_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(Confinement, ReadsReachTheDataFolderAndThePackageWritesOnlyTheDataFolder) {
    const struct {
        // A std::string and not a char pointer, so that the last row keeps its zero byte: seven
        // characters, where a pointer would end at "Res/a".
        std::string path;
        bool readable, writable;
    } cases[] = {
        {(data_ / "Res" / "LocalRes.xml").string(), true, true},
        {"Res/new/file.txt", true, true},  // relative: below the data folder
        {(package_ / "resources" / "Lua" / "Main.lua").string(), true, false},
        {(data_ / ".." / "outside" / "x").string(), false, false},
        {"../outside/x", false, false},
        {"/etc/passwd", false, false},
        {data_.string(), false, false},  // the folder itself is no file below it
        {"", false, false},
        {std::string("Res/a\0b", 7), false, false},
    };
    for (const auto &[path, readable, writable] : cases) {
        EXPECT_EQ(bool(eng::ConfineForScripts(path, FileAccess::Read)), readable) << path;
        EXPECT_EQ(bool(eng::ConfineForScripts(path, FileAccess::Write)), writable) << path;
    }
    // The result is the cleaned path: "." is dropped and new/.. cancels out, although no folder
    // new has to exist.
    EXPECT_EQ(eng::ConfineForScripts("Res/./new/../file.txt", FileAccess::Write).path,
              data_ / "Res" / "file.txt");

    // A client started with the top of the file system as its package reads no more for it.
    eng::Folders::Configure({.package = "/", .data = data_, .cache = root_ / "cache"});
    // Every absolute path lies below "/", so a plain test for the package prefix would let this
    // one through.
    EXPECT_FALSE(eng::ConfineForScripts("/etc/passwd", FileAccess::Read));
    EXPECT_TRUE(eng::ConfineForScripts("Res/LocalRes.xml", FileAccess::Read));
}

// Each part of a path can be a link, so the answer depends on where the links lead and not on the
// text alone. The rows check this at the start, in the middle and at the end of a path.
TEST_F(Confinement, LinksResolvePartByPart) {
    fs::create_symlink(root_ / "outside", data_ / "out");
    // Writing through a link without a target would create the file at the far end, here outside
    // the data folder. Such a link is therefore refused even though nothing exists there yet.
    fs::create_symlink(root_ / "outside" / "not-yet", data_ / "dangling");
    // Points to itself, so following it would not end without a limit on the number of links.
    fs::create_symlink("loop", data_ / "loop");
    fs::create_directories(data_ / "a");
    // A link that stays inside is allowed. In toA/../toA/b.txt the first part leads to data/a,
    // ".." goes back to data, and the rest ends at data/a/b.txt.
    fs::create_symlink(data_ / "a", data_ / "toA");
    const struct {
        const char *path;
        bool allowed;
        const char *says;
    } cases[] = {
        {"out/x.txt", false, "lies outside the data folder"},
        {"dangling", false, "whose target does not exist"},
        {"dangling/below.txt", false, "whose target does not exist"},
        {"nothing/../dangling", false, "whose target does not exist"},
        {"loop/x", false, "too many links"},
        {"toA/../toA/b.txt", true, ""},
        {"toA/../../outside/c", false, "lies outside the data folder"},
    };
    for (const auto &[path, allowed, says] : cases) {
        const eng::ConfinedPath confined = eng::ConfineForScripts(path, FileAccess::Write);
        EXPECT_EQ(bool(confined), allowed) << path;
        // For an allowed path the expected text is empty, which find locates at position 0 in any
        // string, so this check then passes by itself.
        EXPECT_NE(confined.refusal.find(says), std::string::npos) << path << ": " << confined.refusal;
    }
    EXPECT_EQ(eng::ConfineForScripts("toA/b.txt", FileAccess::Write).path, data_ / "a" / "b.txt");
}

TEST_F(Confinement, OnlyAScriptsCallIsConfinedAndItsRefusalIsLoggedAndRaised) {
    const std::string outside = (root_ / "outside" / "shot.png").string();
    // The program's own call, a screenshot path from its command line, say.
    EXPECT_EQ(eng::ConfinePath(outside, FileAccess::Write, "eng.Graphics.CaptureScreenshot"), outside);
    // No ScriptCallScope is open yet, so even a file address passes and nothing is logged.
    EXPECT_NO_THROW(eng::ConfineAddress("file:///etc/passwd", "eng.WebRequest.Get"));
    EXPECT_TRUE(errors_.empty());
    {
        // From here to the end of the block, calls on this path count as made by a script; the
        // scope's destructor ends that.
        eng::ScriptCallScope scripted;
        try {
            (void)eng::ConfinePath(outside, FileAccess::Write, "eng.Graphics.CaptureScreenshot");
            // Reached only when ConfinePath did not throw.
            ADD_FAILURE() << "a script's path outside the data folder passed";
        } catch (const eng::Error &error) {
            // The binding layer names the method the script called before it.
            EXPECT_EQ(
                std::string(error.what()),
                "refused: '" + outside + "' lies outside the data folder; scripts may use files only there");
        }
        // Within the scope a relative path is accepted and comes back as an absolute one below the
        // data folder.
        EXPECT_EQ(eng::ConfinePath("Shots/a.png", FileAccess::Write, "eng.Graphics.CaptureScreenshot"),
                  (data_ / "Shots" / "a.png").string());
    }
    // Of the three ConfinePath calls only the refused one logs. Its line begins with the method's
    // name, which the exception's text leaves out.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].find("eng.Graphics.CaptureScreenshot: refused: '" + outside + "'"), 0u)
        << errors_[0];
    EXPECT_FALSE(eng::ScriptCallScope::active());
}

TEST_F(Confinement, ScriptsRequestOnlyOverHttpAndHttps) {
    const struct {
        const char *address;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8480/res/Res.xml", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"jar:file:///package!assets/a.ab", false},
        {"/etc/passwd", false},
        {"ftp://127.0.0.1/x", false},
        {"gopher://127.0.0.1:25/_HELO", false},
        {"telnet://127.0.0.1:25", false},
        {"http://", false},
        {"", false},
    };
    for (const auto &[address, allowed] : cases)
        EXPECT_EQ(eng::AddressRefusalForScripts(address).empty(), allowed) << address;
    // ConfineAddress, unlike the call above, refuses only while a scope is open.
    eng::ScriptCallScope scripted;
    EXPECT_THROW(eng::ConfineAddress("file:///etc/passwd", "eng.WebRequest.Get"), eng::Error);
    EXPECT_NO_THROW(eng::ConfineAddress("http://127.0.0.1:8480/", "eng.WebRequest.Get"));
}

}  // namespace
