#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/stop_request.h"
#include "engine/lua/lua_limits.h"
#include "engine/lua/lua_state.h"
#include "engine/render/display.h"
#include "script_errors.h"

namespace {

using eng::LuaState;
using luatest::ErrorOf;
using Clock = std::chrono::steady_clock;

// A case that the limits fail to stop would hang: the alarm ends it as a failure instead.
constexpr unsigned kHangSeconds = 60;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class LuaLimitsTest : public testing::Test {
protected:
    void SetUp() override { alarm(kHangSeconds); }
    void TearDown() override {
        alarm(0);
        eng::stop_request::Clear();
    }
};

// The loop has run hot before it runs for good: a machine that compiled it would run its
// trace, where no hook is called, for ever.
constexpr const char *kHotSpin = R"(
    function spin(n) local i = 0 while i < n do i = i + 1 end return i end
    for _ = 1, 300 do spin(2000) end
)";

TEST_F(LuaLimitsTest, ACallPastItsTimeIsStoppedAlsoWhenItsLoopIsHot) {
    const struct {
        const char *name;
        const char *code;
    } cases[] = {
        {"a hot loop", "spin(math.huge)"},
        {"a hot loop with the compiler asked for", "jit.on() spin(math.huge)"},
        {"a script that catches the stop", "while true do pcall(spin, math.huge) end"},
        {"a handler that loops on",
         "xpcall(spin, function() while true do end end, math.huge) while true do end"},
        {"a coroutine", "coroutine.wrap(function() while true do pcall(spin, math.huge) end end)()"},
    };
    LuaState lua;
    constexpr double kLimit = 0.3;
    lua.limits().callSeconds(kLimit);
    lua.DoString(kHotSpin);
    for (auto [name, code] : cases) {
        const auto start = Clock::now();
        const std::string error = ErrorOf(lua, code);
        const double took = SecondsSince(start);
        EXPECT_NE(error.find("ran longer than 0.3 s and was stopped"), std::string::npos)
            << name << ": " << error;
        EXPECT_GE(took, kLimit) << name;
        EXPECT_LT(took, kLimit + 1) << name;
        // The next call has its own time again, and runs at full count.
        lua.DoString("assert(spin(100000) == 100000)");
    }
    lua.DoString("status = jit.status()");
    EXPECT_FALSE(lua.GetGlobal("status").AsBool());
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST_F(LuaLimitsTest, TheStopRequestEndsTheRunningScriptAndLeavesLaterCallsAMoment) {
    LuaState lua;
    lua.limits().callSeconds(3600);
    lua.DoString(kHotSpin);
    std::thread signal([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        eng::stop_request::Raise();  // as the signal handler does
    });
    const auto start = Clock::now();
    const std::string error = ErrorOf(lua, "while true do pcall(spin, math.huge) end");
    const double took = SecondsSince(start);
    signal.join();
    EXPECT_NE(error.find("the script was stopped: the program is ending"), std::string::npos) << error;
    EXPECT_LT(took, 1.0);
    // A call made after the request (a script's own quit hook) runs, briefly.
    lua.DoString("done = spin(1000)");
    EXPECT_EQ(lua.GetGlobal("done").AsInt(), 1000);
    EXPECT_NE(ErrorOf(lua, "spin(math.huge)").find("the program is ending"), std::string::npos);
}

TEST_F(LuaLimitsTest, ClosingTheWindowEndsTheRunningScript) {
    eng::DisplayOptions options;
    options.offscreen = true;
    options.hidden = true;
    if (!eng::Display::Open(options)) GTEST_SKIP() << "no drawing surface";
    LuaState lua;
    lua.limits().callSeconds(3600);
    std::thread close([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // What the window manager's close button gives: the window's last close is a quit.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    const auto start = Clock::now();
    const std::string error = ErrorOf(lua, "while true do end");
    const double took = SecondsSince(start);
    close.join();
    eng::Display::Close();
    EXPECT_NE(error.find("the program is ending"), std::string::npos) << error;
    EXPECT_LT(took, 1.0);
}

TEST_F(LuaLimitsTest, AHeapPastItsBoundIsAnOutOfMemoryErrorAndTheStateLivesOn) {
    const struct {
        const char *name;
        const char *code;
    } cases[] = {
        {"strings with the collector stopped",
         "collectgarbage('stop') local kept = {} for i = 1, 1e9 do kept[i] = string.rep('x', 4096) .. i end"},
        {"one huge string", "local s = string.rep('x', 2^29)"},
        {"a table that only grows", "collectgarbage('stop') local t = {} for i = 1, 1e9 do t[i] = i end"},
        {"a script that catches the error and fills on",
         "collectgarbage('stop') for _ = 1, 1e9 do pcall(function() local t = {} for i = 1, 1e9 do t[i] = {} "
         "end end) end"},
    };
    LuaState lua;
    constexpr std::size_t kBound = std::size_t(32) << 20;
    lua.limits().heapBytes(kBound);
    lua.limits().callSeconds(2);
    for (auto [name, code] : cases) {
        const auto start = Clock::now();
        const std::string error = ErrorOf(lua, code);
        // A script that catches the error meets it again outside its protected call.
        EXPECT_NE(error.find("the script ran out of memory: its heap reached its bound of 32 MB"),
                  std::string::npos)
            << name << ": " << error;
        EXPECT_LE(lua.limits().heapUsed(), kBound) << name;
        // The garbage went with the error, the collector runs again, and scripts go on.
        EXPECT_LT(lua.limits().heapUsed(), kBound / 4) << name;
        lua.DoString("local t = {} for i = 1, 1000 do t[i] = string.rep('y', 100) .. i end ok = #t");
        EXPECT_EQ(lua.GetGlobal("ok").AsInt(), 1000) << name;
        EXPECT_LT(SecondsSince(start), 4) << name;
    }
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST_F(LuaLimitsTest, ScriptsCannotTakeTheLimitsAway) {
    LuaState lua;
    for (const char *code : {"debug.sethook()", "jit.attach(function() end, 'bc')"}) {
        const std::string error = ErrorOf(lua, code);
        EXPECT_NE(error.find("is not available to scripts"), std::string::npos) << code << ": " << error;
    }
    EXPECT_THROW(lua.limits().callSeconds(0), eng::Error);
    EXPECT_THROW(lua.limits().heapBytes(0), eng::Error);
}

}  // namespace
