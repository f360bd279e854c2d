/*
 * Keeps one list of script listeners per phase and calls them with the frame's delta. Scripts
 * reach the looper through a userdata box holding a raw pointer, which the `Add` and `Remove`
 * closures share as their upvalue. The destructor clears that pointer, so closures a script still
 * holds raise an error instead of touching a dead looper. Update stores the delta that LateUpdate
 * passes on, so it has to come first in a frame.
 */
#include "engine/lua/lua_looper.h"

#include <fmt/format.h>

#include <cstring>
#include <lua.hpp>

#include "engine/core/log.h"
#include "engine/lua/lua_raise.h"
#include "engine/lua/lua_state.h"

namespace eng {
namespace {

// Indexed by Phase in both CheckPhase and Run, so the order must match the enum's.
constexpr const char *kPhaseNames[] = {"Update", "LateUpdate", "FixedUpdate"};

LuaLooper::Phase CheckPhase(lua_State *L, int index) {
    const char *name = luaL_checkstring(L, index);
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(name, kPhaseNames[i]) == 0) return LuaLooper::Phase(i);
    // Does not return: it unwinds to the nearest protected call. The line after it only satisfies
    // the compiler.
    luaL_error(L, "Looper: unknown phase '%s' (Update, LateUpdate or FixedUpdate)", name);
    return LuaLooper::Phase::Update;
}

LuaLooper *CheckLooper(lua_State *L) {
    auto **box = static_cast<LuaLooper **>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!*box) luaL_error(L, "Looper: the frame loop is gone");
    return *box;
}

template <bool Adding>
int AddOrRemove(lua_State *L) {
    LuaLooper *looper = CheckLooper(L);
    LuaLooper::Phase phase = CheckPhase(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    // A missing or nil self passes and becomes an empty LuaTable below.
    if (!lua_isnoneornil(L, 3)) luaL_checktype(L, 3, LUA_TTABLE);
    LuaState &state = *LuaState::From(L);
    return GuardedCall(L, [&]() -> int {
        // Arguments are read from L, the calling thread: inside a coroutine its stack is not the
        // main one.
        LuaFunction function(state, L, 2);
        LuaTable self(state, L, 3);
        if (Adding)
            looper->Add(phase, function, self);
        else
            looper->Remove(phase, function, self);
        return 0;
    });
}

}  // namespace

LuaLooper::LuaLooper(LuaState &state) : state_(state) {
    lua_State *L = state.raw();
    auto **box = static_cast<LuaLooper **>(lua_newuserdata(L, sizeof(LuaLooper *)));
    *box = this;
    // The registry reference keeps the box from being collected even if scripts drop `Looper`, so
    // the destructor can still write to it.
    back_link_ = LuaRef(state, -1);
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, AddOrRemove<true>, 1);
    lua_setfield(L, -2, "Add");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, AddOrRemove<false>, 1);
    lua_setfield(L, -2, "Remove");
    lua_setglobal(L, "Looper");
    lua_pop(L, 1);
}

LuaLooper::~LuaLooper() {
    // With the state closed, the box's memory went with it and there is nothing to clear.
    if (!back_link_.alive()) return;
    lua_State *L = state_.raw();
    back_link_.Push();
    *static_cast<LuaLooper **>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);
}

void LuaLooper::Add(Phase phase, LuaFunction function, LuaTable self) {
    // Function and self are matched together: one function with two different selves makes two
    // listeners. Two absent selves compare equal.
    for (const Listener &listener : List(phase))
        if (listener.function == function && listener.self == self) return;
    List(phase).push_back({std::move(function), std::move(self), std::make_shared<bool>(false)});
}

void LuaLooper::Remove(Phase phase, const LuaFunction &function, const LuaTable &self) {
    auto &list = List(phase);
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The flag is shared with the copies in a running snapshot, so raising it before the erase
        // is what tells Run to skip this listener.
        if (it->function == function && it->self == self) {
            *it->removed = true;
            list.erase(it);
            return;
        }
    }
}

int LuaLooper::ListenerCount(Phase phase) const { return int(lists_[int(phase)].size()); }

void LuaLooper::Update(float delta, float unscaled_delta) {
    delta_ = delta;
    unscaled_delta_ = unscaled_delta;
    Run(Phase::Update, delta);
}

void LuaLooper::LateUpdate() { Run(Phase::LateUpdate, delta_); }

void LuaLooper::FixedUpdate(float fixed_delta) { Run(Phase::FixedUpdate, fixed_delta); }

void LuaLooper::Run(Phase phase, float delta) {
    // Listeners may add and remove listeners: walk a snapshot.
    std::vector<Listener> snapshot = List(phase);
    for (const Listener &listener : snapshot) {
        // If listener A removes B during the phase, B is still in the snapshot but its flag now
        // reads true. Disposed functions are skipped too.
        if (*listener.removed || !listener.function.alive()) continue;
        // Caught per listener, so one failing script does not keep the rest from running.
        try {
            if (listener.self.alive())
                listener.function.Call(listener.self, double(delta));
            else
                listener.function.Call(double(delta));
        } catch (const std::exception &e) {
            LogError(fmt::format("Looper {}: {}", kPhaseNames[int(phase)], e.what()));
        }
    }
}

}  // namespace eng
