#pragma once
/// The error text of a chunk run in a test's script state.

#include <string>

#include "engine/core/error.h"
#include "engine/lua/lua_state.h"

namespace luatest {

/// The script error that running `code` raises, or "" when it runs through.
inline std::string ErrorOf(eng::LuaState &lua, const std::string &code, const char *chunk = "=test") {
    try {
        lua.DoString(code, chunk);
    } catch (const eng::Error &e) {
        return e.what();
    }
    return "";
}

}  // namespace luatest
