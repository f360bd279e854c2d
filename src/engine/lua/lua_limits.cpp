#include "engine/lua/lua_limits.h"

#include <fmt/format.h>

#include <lua.hpp>

#include "engine/core/error.h"
#include "engine/core/stop_request.h"
#include "engine/lua/lua_raise.h"

namespace eng {
namespace {

// Script instructions between two looks at the clock: tens of microseconds of script.
constexpr int kHookInstructions = 10000;
// A call that runs this long asks whether the window was closed, at most this often: the
// main loop that reads its events cannot run meanwhile.
constexpr double kProbeAfterSeconds = 0.2;
constexpr double kProbeEverySeconds = 0.1;
// A call that begins after the stop request (the scripts' own quit hooks) has this long.
constexpr double kStopGraceSeconds = 0.2;
constexpr double kBytesInMegabyte = 1024.0 * 1024.0;

struct Refusal {
    const char *library;  ///< Null for a global.
    const char *name;
    const char *reason;
};

// What would take the limits away or run script code where no hook runs: the compiler's
// event callbacks run with hooks off.
constexpr Refusal kRefused[] = {
    {"debug", "sethook", "the hook bounds every script call"},
    {"jit", "attach", "its callbacks would run where no limit can stop them"},
};

int Refuse(lua_State *L) { return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(1))); }

// Scripts may ask for the compiler, as they may on a machine that has none; it stays off.
int KeepCompilerOff(lua_State *) { return 0; }

void Replace(lua_State *L, const char *library, const char *name, lua_CFunction function, int upvalues) {
    if (library) {
        lua_getglobal(L, library);
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1 + upvalues);
        return;
    }
    lua_insert(L, -1 - upvalues);
    lua_pushcclosure(L, function, upvalues);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

LuaLimits &LimitsOf(lua_State *L) {
    void *self = nullptr;
    lua_getallocf(L, &self);
    return *static_cast<LuaLimits *>(self);
}

// An xpcall handler runs where the error was raised. For the limits' own error that is
// inside the hook, where no hook runs, so a handler that looped would never be stopped:
// while a call is being stopped the handlers are passed over and the error goes on as it is.
int HandleUnlessStopping(lua_State *L) {
    if (LimitsOf(L).stopping()) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int GuardedXpcall(lua_State *L) {
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, HandleUnlessStopping, 1);
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

double SecondsOf(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

LuaLimits::LuaLimits(lua_State *L) : L_(L) {
    StackGuard guard(L);
    // Compiled code calls no hook: traces made so far go, and none is made again.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    for (const Refusal &refusal : kRefused) {
        std::string text =
            fmt::format("{}{}{} is not available to scripts: {}", refusal.library ? refusal.library : "",
                        refusal.library ? "." : "", refusal.name, refusal.reason);
        lua_pushlstring(L, text.data(), text.size());
        Replace(L, refusal.library, refusal.name, Refuse, 1);
    }
    Replace(L, "jit", "on", KeepCompilerOff, 0);
    lua_getglobal(L, "xpcall");
    Replace(L, nullptr, "xpcall", GuardedXpcall, 1);

    used_ = std::size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + std::size_t(lua_gc(L, LUA_GCCOUNTB, 0));
    allocate_ = lua_getallocf(L, &allocate_data_);
    lua_setallocf(L, Allocate, this);
    lua_sethook(L, Hook, LUA_MASKCOUNT, kHookInstructions);
}

void LuaLimits::callSeconds(double seconds) {
    if (!(seconds > 0))
        throw Error(fmt::format("a script call's time limit must be above 0 s, not {}", seconds));
    call_seconds_ = seconds;
}

void LuaLimits::heapBytes(std::size_t bytes) {
    if (bytes == 0) throw Error("the script heap's bound must be above 0 bytes");
    heap_bytes_ = bytes;
}

void *LuaLimits::Allocate(void *self, void *block, std::size_t old_size, std::size_t new_size) {
    auto &limits = *static_cast<LuaLimits *>(self);
    // Growth while scripts run stops at the bound; the machine then raises its
    // out-of-memory error inside the call. Between calls only native code allocates,
    // outside any protected call, where a refusal would end the process.
    if (new_size > old_size && limits.depth_ > 0 &&
        limits.used_ + (new_size - old_size) > limits.heap_bytes_) {
        limits.refused_ = true;
        return nullptr;
    }
    void *result = limits.allocate_(limits.allocate_data_, block, old_size, new_size);
    if (result || new_size == 0) limits.used_ = limits.used_ - old_size + new_size;
    return result;
}

void LuaLimits::Hook(lua_State *L, lua_Debug *) { LimitsOf(L).Check(L); }

void LuaLimits::Begin() {
    start_ = Clock::now();
    last_probe_ = 0;
    stop_at_start_ = stop_request::Raised();
    refused_ = false;
}

void LuaLimits::End() {
    if (!hurried_) return;
    hurried_ = false;
    lua_sethook(L_, Hook, LUA_MASKCOUNT, kHookInstructions);
}

void LuaLimits::Hurry(lua_State *L) {
    if (hurried_) return;
    hurried_ = true;
    lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
}

void LuaLimits::Check(lua_State *L) {
    if (depth_ == 0) return;
    const double ran = SecondsOf(Clock::now() - start_);
    if (ran > kProbeAfterSeconds && ran - last_probe_ >= kProbeEverySeconds) {
        last_probe_ = ran;
        stop_request::Poll();
    }
    if (stop_request::Raised() && (!stop_at_start_ || ran > kStopGraceSeconds)) {
        Hurry(L);
        luaL_error(L, "the script was stopped: the program is ending");
    }
    if (ran > call_seconds_) {
        Hurry(L);
        luaL_error(L, "the script call ran longer than %f s and was stopped", call_seconds_);
    }
}

std::string LuaLimits::Explain(int status, std::string message) const {
    if (status != LUA_ERRMEM || !refused_) return message;
    return fmt::format("the script ran out of memory: its heap reached its bound of {:.0f} MB ({})",
                       double(heap_bytes_) / kBytesInMegabyte, message);
}

void LuaLimits::Recover() {
    if (depth_ != 0 || !refused_) return;
    refused_ = false;
    const int top = lua_gettop(L_);
    // Protected: a finalizer's error must not leave the collector's call unguarded.
    lua_cpcall(
        L_,
        [](lua_State *L) -> int {
            lua_gc(L, LUA_GCRESTART, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
            return 0;
        },
        nullptr);
    lua_settop(L_, top);
}

}  // namespace eng
