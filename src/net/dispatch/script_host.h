#pragma once
/// The script loader as the network's script face reaches it: schema files come from the
/// script bundle when the loader reads from it, else from the package's built-in texts.

#include "net/ports.h"

namespace LuaFramework {

class LuaFileUtilsHost : public NetPorts::ScriptHostPort {
public:
    bool ReadsFromBundle() override;
    std::optional<std::string> ReadZipPBFile(const std::string &path) override;
    std::optional<std::string> LoadTextResource(const std::string &path) override;
};

}  // namespace LuaFramework
