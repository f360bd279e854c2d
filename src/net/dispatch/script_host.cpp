/*
 * Forwards the network's schema-file requests to LuaFileUtils and keeps no state; the caller
 * chooses between the two loaders by asking ReadsFromBundle first.
 */
#include "net/dispatch/script_host.h"

#include "script/lua_loader.h"

namespace LuaFramework {

bool LuaFileUtilsHost::ReadsFromBundle() { return LuaFileUtils::ReadsFromBundle(); }

std::optional<std::string> LuaFileUtilsHost::ReadZipPBFile(const std::string &path) {
    return LuaFileUtils::ReadPBFile(path);
}

std::optional<std::string> LuaFileUtilsHost::LoadTextResource(const std::string &path) {
    return LuaFileUtils::LoadBuiltinText(path);
}

}  // namespace LuaFramework
