/*
 * Runs one script state for native code: it opens and confines the libraries, loads and calls
 * chunks, and moves values between native code and the script stack. A named file goes from the
 * loader through the sandbox's text or bytecode check into a protected call, and its results are
 * converted to Values before the stack is cut back. Script failures leave as eng::Error once the
 * stack is back at its starting height. The `require` searcher shares the loader with direct file
 * runs, so replacing the loader changes both. The core shared with script references is cleared
 * before the state closes.
 */
#include "engine/lua/lua_state.h"

#include <fmt/format.h>

#include <cmath>
#include <lua.hpp>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/lua/lua_file_loader.h"
#include "engine/lua/lua_int64.h"
#include "engine/lua/lua_limits.h"
#include "engine/lua/lua_raise.h"
#include "engine/lua/lua_sandbox.h"

extern "C" {
int luaopen_cjson(lua_State *L);
int luaopen_cjson_safe(lua_State *L);
int luaopen_lpeg(lua_State *L);
int luaopen_socket_core(lua_State *L);
int luaopen_mime_core(lua_State *L);
}

namespace eng {
namespace {

// Registry key of the owning LuaState.
const char kOwnerKey = 0;

// Only whole numbers this small become integers when a script result is read; larger
// ones lost their exactness already.
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

// Message handler for protected calls, run while the failing stack still stands, so the traceback
// can show it. Slot 1 is made text first: strings and numbers pass as they are, other values go
// through __tostring, and if that is absent or gives no text only the type is named.
int Traceback(lua_State *L) {
    if (!lua_isstring(L, 1)) {
        // An error value that is not text: show it as scripts would print it.
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            lua_replace(L, 1);
        } else {
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
            lua_replace(L, 1);
        }
    }
    // Level 1 starts the trace at the function that failed; level 0 would be this handler.
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

// Opens a module by its C entry under `name` and stores it in package.loaded.
void OpenModule(lua_State *L, lua_CFunction open, const char *name) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        // Copied before the pop, because the script string may be collected once it is off the
        // stack. The pop of two takes the error and the _LOADED table.
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 2);
        throw Error(fmt::format("opening the script module {} failed: {}", name, message));
    }
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Registers the opener without running it; the first `require` of the name does that, whereas
// OpenModule runs the opener at once.
void Preload(lua_State *L, lua_CFunction open, const char *name) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

}  // namespace

LuaState::LuaState() : core_(std::make_shared<detail::LuaCore>()) {
    L_ = luaL_newstate();
    if (!L_) throw Error("the script state could not be created");
    core_->L = L_;
    core_->owner = this;
    luaL_openlibs(L_);
    limits_ = std::make_unique<LuaLimits>(L_);
    // The address of kOwnerKey is the key and its value is irrelevant, so no string key in the
    // registry can collide with it.
    lua_pushlightuserdata(L_, const_cast<char *>(&kOwnerKey));
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);
    lua_int64::Open(L_);

    // Has to follow luaL_openlibs, since it wraps the library functions already in place, and
    // precede the searcher below, which goes into the slot it leaves for the caller.
    lua_sandbox::Confine(L_);
    // `require` looks in preloaded modules, then through the loader, then in the system's
    // installed script modules; never in the working folder or for native libraries.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "loaders");
    lua_pushcfunction(L_, Searcher);
    lua_rawseti(L_, -2, 2);
    lua_pop(L_, 2);
    // Gives RunChunk and Searcher a loader from the start; they use it without a null check, and
    // SetLoader refuses null.
    loader_ = std::make_unique<LuaFileLoader>();
}

// The core is cleared first, so references that outlive the state, or are released by finalizers
// during lua_close, already find it closed.
LuaState::~LuaState() {
    core_->L = nullptr;
    core_->owner = nullptr;
    lua_close(L_);
}

// Works from any coroutine of the state, because threads share one registry. Gives nullptr when no
// owner was stored.
LuaState *LuaState::From(lua_State *L) {
    lua_pushlightuserdata(L, const_cast<char *>(&kOwnerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto *state = static_cast<LuaState *>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return state;
}

int LuaState::stack_top() const { return lua_gettop(L_); }

void LuaState::OpenLpeg() { OpenModule(L_, luaopen_lpeg, "lpeg"); }

void LuaState::OpenCJson() {
    OpenModule(L_, luaopen_cjson, "cjson");
    OpenModule(L_, luaopen_cjson_safe, "cjson.safe");
}

// Only the native cores are registered here; the script halves come from the system's installed
// modules.
void LuaState::OpenSocket() {
    Preload(L_, luaopen_socket_core, "socket.core");
    Preload(L_, luaopen_mime_core, "mime.core");
    socket_open_ = true;
}

void LuaState::SetLoader(std::unique_ptr<LuaFileLoader> loader) {
    if (!loader) throw Error("LuaState::SetLoader: no loader");
    loader_ = std::move(loader);
}

// Expects the function and then its arguments on top of the stack, and replaces them with the
// results, whose count it returns. With 5 slots in use and 2 arguments, the function is at 3 and
// base is 2; the handler is inserted at 3, the function moves to 4, and after the handler is
// removed the results begin at 3.
int LuaState::ProtectedCall(int arguments, int results) {
    int function = lua_gettop(L_) - arguments;
    int base = function - 1;
    PushKeptFunction(Traceback);
    lua_insert(L_, function);
    int status = 0;
    {
        // Scoped to the call alone, so it has ended before Explain and Recover run.
        LuaLimits::Call call(*limits_);
        status = lua_pcall(L_, arguments, results, function);
    }
    if (status != 0) {
        size_t size = 0;
        const char *text = lua_tolstring(L_, -1, &size);
        std::string message =
            limits_->Explain(status, text ? std::string(text, size) : "unknown script error");
        // Drops the handler and the error value too, so a caller that catches the Error finds
        // neither function nor arguments left. The message was copied out beforehand.
        lua_settop(L_, base);
        limits_->Recover();
        throw Error(message);
    }
    lua_remove(L_, function);
    return lua_gettop(L_) - base;
}

// Keeps one registry reference per C function, so repeated calls reuse the same closure instead of
// creating another. luaL_ref pops the new closure, hence the push below serves both paths.
void LuaState::PushKeptFunction(int (*function)(lua_State *)) {
    auto kept = kept_functions_.find(function);
    if (kept == kept_functions_.end()) {
        lua_pushcfunction(L_, function);
        kept = kept_functions_.emplace(function, luaL_ref(L_, LUA_REGISTRYINDEX)).first;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, kept->second);
}

void LuaState::DoString(std::string_view code, std::string_view chunk_name) {
    int top = lua_gettop(L_);
    // The loader needs a terminated string, which a string_view does not promise.
    std::string name(chunk_name);
    if (luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()) != 0) {
        std::string message = lua_tostring(L_, -1);
        lua_settop(L_, top);
        throw Error(message);
    }
    ProtectedCall(0, 0);
    lua_settop(L_, top);
}

std::vector<Value> LuaState::RunChunk(std::string_view name, std::string_view chunk_name) {
    std::optional<std::string> bytes = loader_->ReadFile(name);
    if (!bytes)
        throw Error(
            fmt::format("cannot open {}: No such file or directory{}", name, loader_->PlacesLooked(name)));
    int top = lua_gettop(L_);
    std::string chunk(chunk_name);
    // Bytecode passes only when the current loader vouches for it; otherwise the chunk must be
    // text.
    if (lua_sandbox::Load(L_, *bytes, chunk.c_str(), loader_->VouchesForBytecode()) != 0) {
        std::string message = lua_tostring(L_, -1);
        lua_settop(L_, top);
        throw Error(message);
    }
    int count = ProtectedCall(0, LUA_MULTRET);
    std::vector<Value> results;
    results.reserve(std::size_t(count));
    // Conversion comes before the stack is cut, because tables and functions need a reference
    // while still on it. With top 3 and two results, slots 4 and 5 are read.
    for (int i = top + 1; i <= top + count; ++i) results.push_back(ToValue(i));
    lua_settop(L_, top);
    return results;
}

std::vector<Value> LuaState::DoFile(std::string_view name) {
    // The "@" marks the name as a file, so script messages show it plainly; DoModuleFile passes
    // the bare name, which they show as [string "..."].
    std::string chunk_name = "@";
    chunk_name.append(name);
    return RunChunk(name, chunk_name);
}

std::vector<Value> LuaState::DoModuleFile(std::string_view name) { return RunChunk(name, name); }

// Follows the searcher protocol of `require`: a loaded function when found, or text that `require`
// adds to its own message when not. A file that exists but does not load throws, which ends the
// search instead of trying the next searcher.
int LuaState::Searcher(lua_State *L) {
    return GuardedCall(L, [L]() -> int {
        LuaState *self = From(L);
        std::string module = luaL_checkstring(L, 1);
        for (char &c : module)
            if (c == '.') c = '/';
        // For "ui.panel" the loader is asked for "ui/panel"; the ".lua" suffix is added below for
        // the chunk name only.
        std::optional<std::string> bytes = self->loader_->ReadFile(module);
        if (!bytes) {
            std::string places = self->loader_->PlacesLooked(module);
            lua_pushlstring(L, places.data(), places.size());
            return 1;
        }
        std::string chunk = "@" + module + ".lua";
        if (lua_sandbox::Load(L, *bytes, chunk.c_str(), self->loader_->VouchesForBytecode()) == 0) return 1;
        throw Error(fmt::format("error loading module '{}': {}", lua_tostring(L, 1), lua_tostring(L, -1)));
    });
}

// Pushes exactly one value, nil when a step is missing or something on the way is not a table.
// Lookups are raw, so metamethods on the globals neither run nor raise.
void LuaState::PushPath(std::string_view dotted) {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (true) {
        std::size_t dot = dotted.find('.', start);
        // A leading dot belongs to the name: ".x" is the global ".x".
        if (dot == 0) dot = dotted.find('.', 1);
        // For "ui.panel" the first part is 0 to 2, "ui", and the next starts at 3. Without a
        // further dot the length is npos, which takes the rest.
        std::string_view part = dotted.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            lua_pushnil(L_);
            return;
        }
        lua_pushlstring(L_, part.data(), part.size());
        lua_rawget(L_, -2);
        lua_remove(L_, -2);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

// Only true functions count: a table callable through __call gives a dead reference, like a
// missing name.
LuaFunction LuaState::GetFunction(std::string_view dotted, bool quiet) {
    int top = lua_gettop(L_);
    PushPath(dotted);
    LuaFunction function;
    if (lua_isfunction(L_, -1)) {
        function = LuaFunction(*this, -1);
    } else if (!quiet) {
        LogError(fmt::format("Lua function {} not exists", dotted));
    }
    lua_settop(L_, top);
    return function;
}

LuaTable LuaState::GetTable(std::string_view dotted) {
    int top = lua_gettop(L_);
    PushPath(dotted);
    LuaTable table;
    if (lua_istable(L_, -1)) table = LuaTable(*this, -1);
    lua_settop(L_, top);
    return table;
}

LuaTable LuaState::Globals() {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    LuaTable table(*this, -1);
    lua_pop(L_, 1);
    return table;
}

// lua_checkstack reports a full stack by its result, which becomes an Error here.
void NeedStack(lua_State *L, int slots) {
    if (!lua_checkstack(L, slots)) throw Error("the script stack is full");
}

void LuaState::SetGlobal(std::string_view name, const Value &value) {
    // Push can throw while the name is already on the stack; the guard restores the height.
    StackGuard guard(L_);
    lua_pushlstring(L_, name.data(), name.size());
    Push(value);
    lua_rawset(L_, LUA_GLOBALSINDEX);
}

Value LuaState::GetGlobal(std::string_view name) {
    lua_pushlstring(L_, name.data(), name.size());
    lua_rawget(L_, LUA_GLOBALSINDEX);
    Value value = ToValue(-1);
    lua_pop(L_, 1);
    return value;
}

void LuaState::Collect() { lua_gc(L_, LUA_GCCOLLECT, 0); }

// Leaves one value on the stack of `L`, which may be a coroutine. Dead references become nil, and
// a boxed value that no pusher accepts throws.
void LuaState::Push(lua_State *L, const Value &value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            lua_pushnil(L);
            return;
        case Value::Kind::Bool:
            lua_pushboolean(L, value.AsBool());
            return;
        case Value::Kind::Int:
            // A script number holds whole numbers exactly only up to 2^53, so integers take their
            // own route; ToValue recognises the wide ones on return.
            lua_int64::Push(L, value.AsInt());
            return;
        case Value::Kind::Float:
            lua_pushnumber(L, value.AsFloat());
            return;
        case Value::Kind::Text:
            lua_pushlstring(L, value.AsText().data(), value.AsText().size());
            return;
        case Value::Kind::List: {
            const Value::List &list = value.AsList();
            // Each nested list keeps its table on the stack while its elements are pushed, so room
            // is checked at every depth.
            NeedStack(L, 3);
            lua_createtable(L, int(list.size()), 0);
            for (std::size_t i = 0; i < list.size(); ++i) {
                Push(L, list[i]);
                // Native element 0 lands at key 1. A Null element leaves a hole, after which the
                // script's `#` may stop early.
                lua_rawseti(L, -2, int(i + 1));
            }
            return;
        }
        case Value::Kind::Entity:
        case Value::Kind::Boxed:
            break;
    }
    if (const LuaFunction *function = value.Unbox<LuaFunction>()) {
        function->alive() ? function->Push(L) : lua_pushnil(L);
        return;
    }
    if (const LuaTable *table = value.Unbox<LuaTable>()) {
        table->alive() ? table->Push(L) : lua_pushnil(L);
        return;
    }
    if (const LuaRef *ref = value.Unbox<LuaRef>()) {
        ref->alive() ? ref->Push(L) : lua_pushnil(L);
        return;
    }
    for (const BoxPusher &pusher : box_pushers_)
        if (pusher(L, value)) return;
    throw Error(fmt::format("a value of this kind cannot enter scripts: {}", value.ToString()));
}

Value LuaState::ToValue(lua_State *L, int index) {
    // Made absolute so later pushes cannot shift it: with top 5, -1 becomes 5. Pseudo-indices such
    // as LUA_GLOBALSINDEX would be garbled, so only real slots may be passed.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return Value(bool(lua_toboolean(L, index)));
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            // 3.0 becomes the integer 3, while 2.5 and 1e300 stay floating. NaN fails the first
            // test and infinity the second, so the cast sees only values that fit.
            if (d == std::floor(d) && std::fabs(d) <= kExactIntegerLimit) return Value(std::int64_t(d));
            return Value(d);
        }
        case LUA_TSTRING: {
            size_t size = 0;
            const char *text = lua_tolstring(L, index, &size);
            return Value(std::string(text, size));
        }
        case LUA_TTABLE:
            return Value::Box(LuaTable(*this, L, index));
        case LUA_TFUNCTION:
            return Value::Box(LuaFunction(*this, L, index));
        case LUA_TUSERDATA:
            // Wide integers are userdata too, so they are recognised before the installed reader
            // sees the value.
            if (auto big = lua_int64::To(L, index)) return Value(*big);
            if (auto big = lua_int64::ToUnsigned(L, index)) return Value(*big);
            if (value_reader_) return value_reader_(L, index);
            return Value::Box(LuaRef(*this, L, index));
        default:
            // Besides nil, kinds without a native form, such as coroutines and light userdata, end
            // here as Null.
            return Value();
    }
}

}  // namespace eng
