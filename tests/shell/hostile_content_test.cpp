// A content server that serves a hostile entry script, which tries to write a file, run a
// program and call into the C library before any login. Served with a list the publisher
// did not sign, the client refuses the list and runs nothing; signed (the publisher's own
// content gone bad), the script runs in a state that refuses all three. Either way the
// client says why.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "resources/update/content_signature.h"
#include "sample_start_fixture.h"
#include "shell/launch/launch_panels.h"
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
    void TrustTheTestPublisher(const std::vector<std::string> &forged) {
        const fs::path settings = root_ / "settings.json";
        auto json = nlohmann::json::parse(std::ifstream(settings));
        json["device"]["values"][ResService::ContentSignature::kPublicKeySetting] =
            support::TestSigner().publicKey();
        std::ofstream(settings, std::ios::trunc) << json.dump(2);
        for (const auto &entry : fs::recursive_directory_iterator(server_->folder())) {
            if (entry.path().extension() != ".sig") continue;
            const fs::path file = fs::path(entry.path()).replace_extension();
            const std::string relative = fs::relative(file, server_->folder()).generic_string();
            if (std::find(forged.begin(), forged.end(), relative) != forged.end()) continue;
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            support::TestSigner().WriteSigned(file, text);
        }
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

}  // namespace
}  // namespace shelltest
