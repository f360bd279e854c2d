#pragma once
/// A script module driven from native code: runs one script file, keeps the module table it
/// returns (or the instance its `New` makes), and calls the module's functions by name with
/// the module first. "OnUpdate" and "OnLateUpdate" are looked up once and kept; any other
/// function is looked up for each call and released after it. A missing function is skipped
/// without a log line; a script error throws eng::Error to the caller.

#include <string>
#include <string_view>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/lua/lua_ref.h"

namespace LuaFramework {

class REFLECTED LuaBridge {
public:
    static constexpr std::string_view kOnUpdate = "OnUpdate";
    static constexpr std::string_view kOnLateUpdate = "OnLateUpdate";

    /// Runs the file through the host, which starts on this first use when nothing started
    /// it before. A file that cannot be found or fails throws.
    LuaBridge(const std::string &luaFilePath, bool isLuaClass, bool returnLuaTable);
    ~LuaBridge();
    LuaBridge(const LuaBridge &) = delete;
    LuaBridge &operator=(const LuaBridge &) = delete;

    HIDDEN const eng::LuaTable &LuaModule() const { return m_luaModule; }
    HIDDEN void LuaModule(const eng::LuaTable &module) { m_luaModule = module; }
    bool IsInitLuaModule() const { return m_luaModule.alive(); }
    const std::string &luaFilePath() const { return m_luaFilePath; }

    /// The cached hook for the two per-frame names; else the module's field when it is a
    /// function; else a dead reference.
    HIDDEN eng::LuaFunction GetLuaFunction(std::string_view funcName) const;

    template <class... A>
    HIDDEN void Call(std::string_view funcName, const A &...args) {
        CallValues(funcName, {eng::ToScriptArgument(args)...});
    }
    template <class R, class... A>
    HIDDEN R Invoke(std::string_view funcName, const A &...args) {
        return eng::FromScriptResult<R>(CallValues(funcName, {eng::ToScriptArgument(args)...}));
    }
    /// The call with values after the module; the first result or null.
    eng::Value CallValues(std::string_view funcName, const eng::Value::List &args);

    /// Releases the hooks and the module table; the bridge is empty afterwards.
    void Dispose();

private:
    static bool IsCachedHook(std::string_view name) { return name == kOnUpdate || name == kOnLateUpdate; }

    std::string m_luaFilePath;
    eng::LuaTable m_luaModule;
    eng::LuaFunction m_luaOnUpdate;
    eng::LuaFunction m_luaOnLateUpdate;
};

}  // namespace LuaFramework
