/*
 * Fills the script host's static settings from the client switches and folders.
 */
#include "script/lua_const.h"

#include <fmt/format.h>

#include "core/settings/cfg.h"
#include "engine/io/folders.h"

void LuaConst::Touch() {
    // Reset runs as the initializer of a local static, which C++ performs once; the comma
    // expression only supplies a bool to store.
    static const bool done = (Reset(), true);
    (void)done;
}

void LuaConst::Reset() {
    const std::string package = eng::Folders::package().generic_string();
    const std::string data = eng::Folders::persistent_data().generic_string();
    luaDir = package + "/Lua";
    toluaDir = package + "/ToLua/Lua";
    luaResDir = fmt::format("{0}/{1}/Lua", data, osDir);
    LuaByteMode = CFG::assetBundleMode;
    LuaBundleMode = CFG::assetBundleMode;
    DebugMode = CFG::debugMode;
    LuaProfilerPath = data + "/luaprofiler/";
}
