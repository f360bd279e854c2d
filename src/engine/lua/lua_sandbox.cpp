#include "engine/lua/lua_sandbox.h"

#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <system_error>

#include "engine/core/error.h"
#include "engine/io/confinement.h"
#include "engine/lua/lua_raise.h"

namespace eng::lua_sandbox {
namespace {

namespace fs = std::filesystem;

// Where `require` finds the system's installed script modules (the script halves of the
// socket library, the pattern module's "re"): text only, never native libraries.
constexpr const char *kSystemModulePath = "/usr/share/lua/5.1/?.lua;/usr/share/lua/5.1/?/init.lua";

// The first byte of every bytecode chunk.
constexpr char kBytecodeMark = '\x1b';

struct Refusal {
    const char *library;  ///< Null for a global.
    const char *name;
    const char *reason;
};

// Functions that reach the machine outside the game. The debug functions listed would
// hand scripts the registry, the upvalues and the stack slots where the original library
// functions are kept.
constexpr Refusal kRefused[] = {
    {"os", "execute", "scripts may not run programs"},
    {"os", "exit", "scripts may not end the process; eng.Application.Quit() quits the game"},
    {"os", "getenv", "scripts may not read the environment"},
    {"os", "tmpname", "scripts may not make files outside the data folder"},
    {"io", "popen", "scripts may not run programs"},
    {"package", "loadlib", "scripts may not load native libraries"},
    {"debug", "getregistry", "scripts may not reach the registry"},
    {"debug", "getupvalue", "scripts may not read native upvalues"},
    {"debug", "setupvalue", "scripts may not change upvalues"},
    {"debug", "upvalueid", "scripts may not read native upvalues"},
    {"debug", "upvaluejoin", "scripts may not change upvalues"},
    {"debug", "getlocal", "scripts may not read the native stack"},
    {"debug", "setlocal", "scripts may not change the native stack"},
    {"debug", "debug", "scripts may not read the console"},
};

// Preloaded modules that scripts may not open: the foreign function interface and the
// compiler's introspection of bytecode and machine code.
constexpr const char *kRefusedModules[] = {"ffi", "jit.util", "jit.profile"};

std::string Describe(const Refusal &refusal) {
    return fmt::format("{}{}{} is not available to scripts: {}", refusal.library ? refusal.library : "",
                       refusal.library ? "." : "", refusal.name, refusal.reason);
}

int Refuse(lua_State *L) { return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(1))); }

void PushRefusal(lua_State *L, const std::string &message) {
    lua_pushlstring(L, message.data(), message.size());
    lua_pushcclosure(L, Refuse, 1);
}

/// The library table on the stack, or the globals.
void PushLibrary(lua_State *L, const char *library) {
    if (library)
        lua_getglobal(L, library);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);
}

/// Replaces `library.name` with a C closure over the original function.
void Wrap(lua_State *L, const char *library, const char *name, lua_CFunction wrapper) {
    PushLibrary(L, library);
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

/// The path argument at `index` resolved inside what scripts may reach, else a script
/// error giving the reason (logged).
std::string CheckedPath(lua_State *L, int index, const char *function, FileAccess access) {
    const char *path = luaL_checkstring(L, index);
    ConfinedPath confined = ConfineForScripts(path, access);
    if (!confined) {
        const std::string text = ReportRefusal(function, confined.refusal);
        luaL_error(L, "%s", text.c_str());
    }
    return confined.path.string();
}

/// Calls the original function (upvalue 1) with every argument, the named paths checked.
int CallOriginal(lua_State *L) {
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

/// Puts the checked form of the path argument at `index` in its place.
void CheckPathArgument(lua_State *L, int index, const char *function, FileAccess access = FileAccess::Write) {
    const std::string path = CheckedPath(L, index, function, access);
    lua_pushlstring(L, path.data(), path.size());
    lua_replace(L, index);
}

/// Whether an io.open mode only reads.
bool ReadsOnly(const char *mode) { return mode[0] == 'r' && !std::strchr(mode, '+'); }

int Open(lua_State *L) {
    CheckPathArgument(L, 1, "io.open",
                      ReadsOnly(luaL_optstring(L, 2, "r")) ? FileAccess::Read : FileAccess::Write);
    return CallOriginal(L);
}

int Lines(lua_State *L) {
    if (!lua_isnoneornil(L, 1)) CheckPathArgument(L, 1, "io.lines", FileAccess::Read);
    return CallOriginal(L);
}

// A file handle or nothing is the caller's own business; a name opens a file.
int Input(lua_State *L) {
    if (lua_type(L, 1) == LUA_TSTRING) CheckPathArgument(L, 1, "io.input", FileAccess::Read);
    return CallOriginal(L);
}

int Output(lua_State *L) {
    if (lua_type(L, 1) == LUA_TSTRING) CheckPathArgument(L, 1, "io.output");
    return CallOriginal(L);
}

int Remove(lua_State *L) {
    CheckPathArgument(L, 1, "os.remove");
    return CallOriginal(L);
}

int Rename(lua_State *L) {
    lua_settop(L, 2);
    CheckPathArgument(L, 1, "os.rename");
    CheckPathArgument(L, 2, "os.rename");
    return CallOriginal(L);
}

/// load and loadstring: text only. A reader function's pieces are joined here, so the
/// machine's own loader never runs while script code does.
int LoadText(lua_State *L) {
    const char *name = luaL_optstring(L, 2, nullptr);
    std::string text;
    if (lua_type(L, 1) == LUA_TSTRING) {
        size_t size = 0;
        const char *bytes = lua_tolstring(L, 1, &size);
        text.assign(bytes, size);
        if (!name) name = bytes;
    } else {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        if (!name) name = "=(load)";
        while (true) {
            lua_pushvalue(L, 1);
            lua_call(L, 0, 1);
            if (lua_isnil(L, -1)) break;
            if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
            size_t size = 0;
            const char *piece = lua_tolstring(L, -1, &size);
            if (size == 0) break;
            text.append(piece, size);
            lua_pop(L, 1);
        }
    }
    const bool withEnvironment = !lua_isnoneornil(L, 4);
    if (Load(L, text, name, false) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (withEnvironment) {
        lua_pushvalue(L, 4);
        lua_setfenv(L, -2);
    }
    return 1;
}

/// loadfile and dofile: a text file below the data folder.
int LoadFileText(lua_State *L, const char *function) {
    const std::string path = CheckedPath(L, 1, function, FileAccess::Read);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        lua_pushfstring(L, "cannot open %s", path.c_str());
        return LUA_ERRFILE;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Load(L, text, ("@" + path).c_str(), false);
}

int LoadFile(lua_State *L) {
    if (LoadFileText(L, "loadfile") != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int DoFile(lua_State *L) {
    lua_settop(L, 1);
    if (LoadFileText(L, "dofile") != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

/// The searcher of the system's installed script modules, for text files only.
int SystemSearcher(lua_State *L) {
    std::string module = luaL_checkstring(L, 1);
    for (char &c : module)
        if (c == '.') c = '/';
    std::string places;
    std::string_view patterns = kSystemModulePath;
    while (!patterns.empty()) {
        const std::size_t end = patterns.find(';');
        std::string candidate(patterns.substr(0, end));
        patterns = end == std::string_view::npos ? std::string_view() : patterns.substr(end + 1);
        for (std::size_t at = candidate.find('?'); at != std::string::npos;
             at = candidate.find('?', at + module.size()))
            candidate.replace(at, 1, module);
        std::error_code ignored;
        if (!fs::is_regular_file(candidate, ignored)) {
            places += "\n\tno file '" + candidate + "'";
            continue;
        }
        if (luaL_loadfilex(L, candidate.c_str(), "t") == 0) return 1;
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                          candidate.c_str(), lua_tostring(L, -1));
    }
    lua_pushlstring(L, places.data(), places.size());
    return 1;
}

void Set(lua_State *L, const char *library, const char *name, lua_CFunction function) {
    PushLibrary(L, library);
    lua_pushcfunction(L, function);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

int Load(lua_State *L, std::string_view bytes, const char *chunk_name, bool bytecode) {
    if (!bytecode && !bytes.empty() && bytes.front() == kBytecodeMark) {
        lua_pushfstring(L, "%s: bytecode is refused; it loads only from the script bundle", chunk_name);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbufferx(L, bytes.data(), bytes.size(), chunk_name, bytecode ? "bt" : "t");
}

void Confine(lua_State *L) {
    StackGuard guard(L);
    for (const Refusal &refusal : kRefused) {
        PushLibrary(L, refusal.library);
        PushRefusal(L, Describe(refusal));
        lua_setfield(L, -2, refusal.name);
        lua_pop(L, 1);
    }
    Wrap(L, "io", "open", Open);
    Wrap(L, "io", "lines", Lines);
    Wrap(L, "io", "input", Input);
    Wrap(L, "io", "output", Output);
    Wrap(L, "os", "remove", Remove);
    Wrap(L, "os", "rename", Rename);
    Set(L, nullptr, "load", LoadText);
    Set(L, nullptr, "loadstring", LoadText);
    Set(L, nullptr, "loadfile", LoadFile);
    Set(L, nullptr, "dofile", DoFile);

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const char *module : kRefusedModules) {
        // `require` finds the refusal first and raises its message.
        PushRefusal(L, fmt::format("the module {} is not available to scripts", module));
        lua_setfield(L, -2, module);
    }
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    for (const char *module : kRefusedModules) {
        lua_pushnil(L);
        lua_setfield(L, -2, module);
    }
    lua_pop(L, 1);
    lua_pushstring(L, kSystemModulePath);
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "loaders");
    // The standard searchers of files and native libraries go; the caller puts its own in
    // slot 2, the system's script modules follow in slot 3.
    lua_pushcfunction(L, SystemSearcher);
    lua_rawseti(L, -2, 3);
    for (int i = int(lua_objlen(L, -1)); i > 3; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
}

}  // namespace eng::lua_sandbox
