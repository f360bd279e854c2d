// The script state reaches nothing outside the game: what runs programs, loads native code
// or reads the native stack raises an error that says so; files open only below the data
// folder; bytecode loads only from a loader that vouches for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/error.h"
#include "engine/io/folders.h"
#include "engine/lua/lua_file_loader.h"
#include "engine/lua/lua_state.h"
#include "script_errors.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using eng::LuaState;

using luatest::ErrorOf;

// Makes a Lua string literal of the path. Nothing is escaped, so the path must hold no single
// quote and no backslash.
std::string Quoted(const fs::path &path) { return "'" + path.string() + "'"; }

class LuaSandbox : public ::testing::Test {
protected:
    // The new folders must be set up before the data folder is asked for, since that lookup has to
    // give this test's own path. The "outside" folder sits next to the data folder, so
    // "../outside" leads to it from there.
    void SetUp() override {
        root_ = support::NewClientFolders();
        data_ = eng::Folders::persistent_data();
        outside_ = root_ / "outside";
        fs::create_directories(outside_);
    }
    fs::path root_, data_, outside_;
};

TEST_F(LuaSandbox, WhatReachesTheMachineRaisesAnErrorNamingIt) {
    LuaState lua;
    // The commands below would create this file. Its absence afterwards shows that nothing ran,
    // which the error message alone would not prove.
    const fs::path marker = outside_ / "ran";
    const struct {
        std::string code, says;
    } cases[] = {
        {"os.execute('touch " + marker.string() + "')", "os.execute is not available to scripts"},
        {"io.popen('touch " + marker.string() + "')", "io.popen is not available to scripts"},
        {"package.loadlib('libc.so.6', 'getpid')", "package.loadlib is not available to scripts"},
        {"local ffi = require 'ffi'; ffi.cdef 'int getpid(void);'; ffi.C.getpid()",
         "the module ffi is not available to scripts"},
        {"require 'jit.util'", "the module jit.util is not available to scripts"},
        {"debug.getregistry()", "debug.getregistry is not available to scripts"},
        {"debug.getupvalue(io.open, 1)", "debug.getupvalue is not available to scripts"},
        {"debug.getlocal(1, 1)", "debug.getlocal is not available to scripts"},
        {"os.tmpname()", "os.tmpname is not available to scripts"},
        {"return os.getenv('HOME')",
         "os.getenv is not available to scripts: scripts may not read the environment"},
        // The game quits through its own quit; the process would end here, test and all.
        {"os.exit(3)", "os.exit is not available to scripts"},
    };
    // All cases share one state, so an error must also leave it fit for the next script.
    for (const auto &[code, says] : cases) {
        const std::string error = ErrorOf(lua, code);
        EXPECT_NE(error.find(says), std::string::npos) << code << "\n" << error;
    }
    EXPECT_FALSE(fs::exists(marker));
    // A module of the system's native libraries is not found either.
    EXPECT_NE(ErrorOf(lua, "require 'socket.core'").find("module 'socket.core' not found"),
              std::string::npos);
    // What the game's scripts use stays.
    lua.DoString(
        "ok = type(os.time()) == 'number' and type(os.clock()) == 'number' and "
        "debug.traceback('x'):find('stack traceback') ~= nil and string.format('%d', 3) == '3'");
    EXPECT_TRUE(lua.GetGlobal("ok").AsBool());
}

TEST_F(LuaSandbox, FilesOpenOnlyBelowTheDataFolder) {
    LuaState lua;
    // A link inside the data folder that leads out of it: the name 'link/c.txt' looks harmless, so
    // the check has to follow links and not just compare the text of paths.
    fs::create_symlink(outside_, data_ / "link");
    const struct {
        std::string code;
        // The file that would appear if the call got through; empty where the code only reads. For
        // the require case it is the file that evil.lua writes when it runs.
        fs::path target;
    } refused[] = {
        {"io.open(" + Quoted(outside_ / "a.txt") + ", 'w'):write('x')", outside_ / "a.txt"},
        {"io.open(" + Quoted(data_ / ".." / "outside" / "b.txt") + ", 'w'):write('x')", outside_ / "b.txt"},
        {"io.open('link/c.txt', 'w'):write('x')", outside_ / "c.txt"},
        {"io.output(" + Quoted(outside_ / "d.txt") + ")", outside_ / "d.txt"},
        {"for l in io.lines('/etc/hostname') do end", ""},
        {"dofile('/etc/hostname')", ""},
        {"loadfile(" + Quoted(outside_ / "e.lua") + ")", ""},
        {"require(" + Quoted(outside_ / "evil") + ")", data_ / "ran.txt"},
        {"os.rename(" + Quoted(data_ / "kept.txt") + ", " + Quoted(outside_ / "f.txt") + ")",
         outside_ / "f.txt"},
    };
    // Both files must exist before the loop, so that the rename and the require are refused for
    // where the paths lead and not because a file is missing.
    std::ofstream(data_ / "kept.txt") << "kept";
    std::ofstream(outside_ / "evil.lua") << "io.open('ran.txt', 'w'):close()";
    for (const auto &[code, target] : refused) {
        const std::string error = ErrorOf(lua, code);
        EXPECT_NE(error.find("lies outside the data folder"), std::string::npos) << code << "\n" << error;
        if (!target.empty()) {
            EXPECT_FALSE(fs::exists(target)) << code;
        }
    }
    // A refused rename must leave its source in place.
    EXPECT_TRUE(fs::exists(data_ / "kept.txt"));
    EXPECT_NE(ErrorOf(lua, "os.remove(" + Quoted(outside_) + ")").find("lies outside the data folder"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(outside_));

    // Below the data folder files work as usual; a relative name is taken from there.
    lua.DoString(
        "local f = assert(io.open('notes/../saved.txt', 'w')); f:write('mine'); f:close()\n"
        "read = io.open(" +
        Quoted(data_ / "saved.txt") +
        "):read('*a')\n"
        "assert(os.rename('saved.txt', 'moved.txt')); assert(os.remove('moved.txt'))");
    // The file was written as 'notes/../saved.txt' and read by its full path, so both names must
    // lead to the same place. The test makes no notes folder; the ".." has to cancel it all the
    // same.
    EXPECT_EQ(lua.GetGlobal("read").AsText(), "mine");
    EXPECT_FALSE(fs::exists(data_ / "moved.txt"));
}

TEST_F(LuaSandbox, LinksAreFollowedAsTheyAreMetAndADanglingOneIsRefused) {
    LuaState lua;
    // Links in the data folder whose targets lie outside and do not exist yet: a file made
    // through either would appear outside.
    fs::create_symlink(outside_ / "later.txt", data_ / "dangling");
    // Here the dangling link stands in the middle of a path, as a folder, and not at its end.
    fs::create_symlink(outside_ / "later", data_ / "folder");
    // A link that stays inside, and one that climbs out through "..".
    fs::create_directories(data_ / "real");
    fs::create_symlink(data_ / "real", data_ / "inside");
    // The link's target counts from data/real, where the link lies: two steps up lead past the
    // data folder to the root. So 'inside/up/outside/y.txt' means outside/y.txt, though no ".."
    // shows in the name.
    fs::create_symlink("../..", data_ / "real" / "up");
    // The case 'missing/../dangling' puts a folder that does not exist before the link, which must
    // not end the check early. The rename case has the link as its destination instead of as a
    // file to open.
    const struct {
        std::string code, says;
        fs::path target;
    } refused[] = {
        {"io.open('dangling', 'w'):write('x')", "whose target does not exist", outside_ / "later.txt"},
        {"io.open('folder/x.txt', 'w'):write('x')", "whose target does not exist",
         outside_ / "later" / "x.txt"},
        {"io.open('missing/../dangling', 'w'):write('x')", "whose target does not exist",
         outside_ / "later.txt"},
        {"io.open('inside/up/outside/y.txt', 'w'):write('x')", "lies outside the data folder",
         outside_ / "y.txt"},
        {"os.rename('kept.txt', 'dangling')", "whose target does not exist", outside_ / "later.txt"},
    };
    // The rename needs a source that exists, or it could fail for that reason alone.
    std::ofstream(data_ / "kept.txt") << "kept";
    for (const auto &[code, says, target] : refused) {
        const std::string error = ErrorOf(lua, code);
        EXPECT_NE(error.find(says), std::string::npos) << code << "\n" << error;
        EXPECT_FALSE(fs::exists(target)) << code;
    }
    // Through a link that stays inside, files work.
    lua.DoString("local f = assert(io.open('inside/z.txt', 'w')); f:write('z'); f:close()");
    // Looked up by its real folder, which shows that the write went through the link and did not
    // replace it.
    EXPECT_TRUE(fs::exists(data_ / "real" / "z.txt"));
}

TEST_F(LuaSandbox, ThePackageIsReadableButNotWritable) {
    LuaState lua;
    const fs::path package = eng::Folders::package() / "resources" / "shipped.txt";
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the script reads it.
    std::ofstream(package) << "shipped";
    lua.DoString("read = io.open(" + Quoted(package) + "):read('*a')");
    EXPECT_EQ(lua.GetGlobal("read").AsText(), "shipped");
    const struct {
        std::string code;
    } refused[] = {{"io.open(" + Quoted(package) + ", 'w'):write('x')"},
                   {"io.open(" + Quoted(package) + ", 'r+'):write('x')"},
                   {"os.remove(" + Quoted(package) + ")"}};
    for (const auto &[code] : refused) {
        const std::string error = ErrorOf(lua, code);
        EXPECT_NE(error.find("lies outside the data folder; scripts may use files only there"),
                  std::string::npos)
            << code << "\n"
            << error;
    }
    // The content is compared, not just the file's presence: an open with 'w' that cut the file
    // before it was refused would leave it empty.
    std::ifstream in(package);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shipped");
}

/// A loader that reads the files a test gives it, and says whether they came vouched for.
class MapLoader : public eng::LuaFileLoader {
public:
    MapLoader(std::string bytes, bool vouches) : bytes_(std::move(bytes)), vouches_(vouches) {}
    // The name is ignored and the same bytes answer each request, so a load can fail only over the
    // bytes themselves and not over a module that was not found.
    std::optional<std::string> ReadFile(std::string_view) override { return bytes_; }
    bool VouchesForBytecode() const override { return vouches_; }

private:
    std::string bytes_;
    bool vouches_;
};

TEST_F(LuaSandbox, BytecodeLoadsOnlyFromALoaderThatVouchesForIt) {
    LuaState lua;
    lua.DoString("dumped = string.dump(function() return 'from bytecode' end)");
    const std::string bytecode = lua.GetGlobal("dumped").AsText();
    // LuaJIT bytecode begins with these three bytes. The check makes sure the dump really is
    // bytecode; with anything else the refusals below would prove nothing.
    ASSERT_EQ(bytecode.substr(0, 3), "\x1bLJ");

    // Scripts' own loads take text only, from a string or a reader function.
    lua.DoString(
        "local f, e = load(dumped); load_error = e\n"
        "local g, e2 = loadstring(dumped); loadstring_error = e2\n"
        "local sent = false\n"
        "local h, e3 = load(function() if sent then return nil end sent = true return dumped end)\n"
        "reader_error = e3\n"
        "text_ok = load('return 1 + 1')() == 2 and loadstring('return ...', 'x')(5) == 5");
    // load and loadstring raise nothing here; they return nil and a message, which the script
    // keeps in these globals.
    for (const char *name : {"load_error", "loadstring_error", "reader_error"})
        EXPECT_NE(lua.GetGlobal(name).AsText().find("bytecode is refused"), std::string::npos) << name;
    EXPECT_TRUE(lua.GetGlobal("text_ok").AsBool());
    std::ofstream(data_ / "dumped.lua", std::ios::binary) << bytecode;
    // loadfile reports in the same way, so assert is needed to turn its message into an error. The
    // file lies in the data folder, so its place is no reason to refuse it.
    EXPECT_NE(ErrorOf(lua, "assert(loadfile('dumped.lua'))").find("bytecode is refused"), std::string::npos);

    // The flag turns into "0" or "1" in the module's name. With two different names, require
    // cannot answer the second round from what it remembers of the first.
    for (bool vouches : {false, true}) {
        lua.SetLoader(std::make_unique<MapLoader>(bytecode, vouches));
        const std::string error = ErrorOf(lua, "result = require('Module" + std::to_string(vouches) + "')");
        if (vouches) {
            // This ErrorOf gives an empty string when the script raised nothing.
            EXPECT_EQ(error, "");
            EXPECT_EQ(lua.GetGlobal("result").AsText(), "from bytecode");
            EXPECT_EQ(lua.DoFile("Other").at(0).AsText(), "from bytecode");
        } else {
            EXPECT_NE(error.find("Module0.lua: bytecode is refused; it loads only from the script bundle"),
                      std::string::npos)
                << error;
            // DoFile is a separate way in from C++, so it must apply the same rule, here as an
            // exception.
            EXPECT_THROW(lua.DoFile("Other"), eng::Error);
        }
    }
}

}  // namespace
