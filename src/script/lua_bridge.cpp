/*
 * Runs the script file once in the constructor and settles which table is the module, the file's
 * own or the one its New gives. Later calls go through CallValues, which gets the function from
 * GetLuaFunction, puts the module before the arguments and returns the first result. While the
 * module is dead, as when no table was asked for, CallValues gives null without calling anything.
 */
#include "script/lua_bridge.h"

#include "engine/core/error.h"
#include "script/lua_manager.h"

namespace LuaFramework {
namespace {

constexpr std::string_view kNew = "New";

// Gives a dead table for a value that holds no table, so callers test alive() and need no null
// check.
eng::LuaTable TableOf(const eng::Value &value) {
    const eng::LuaTable *table = value.Unbox<eng::LuaTable>();
    return table ? *table : eng::LuaTable();
}

}  // namespace

LuaBridge::LuaBridge(const std::string &luaFilePath, bool isLuaClass, bool returnLuaTable)
    : m_luaFilePath(luaFilePath) {
    // The first module to ask starts the host, as any first use of it does.
    eng::Handle<LuaManager> host = LuaManager::Inst();
    if (!host || !host->luaState) throw eng::Error("LuaBridge: the script host is not running");
    if (!returnLuaTable) {
        host->DoFile(luaFilePath);
        return;
    }
    m_luaModule = host->DoFile<eng::LuaTable>(luaFilePath);
    if (!m_luaModule.alive()) return;
    if (isLuaClass) {
        eng::LuaFunction make = m_luaModule.GetFunction(kNew);
        if (make.alive()) {
            // New takes the class table as its first argument, as a script call `Class:New()`
            // would pass it.
            std::vector<eng::Value> results = make.CallValues({eng::Value::Box(m_luaModule)});
            make.Dispose();
            // A class whose New gives no table keeps the class table as its module.
            if (!results.empty())
                if (eng::LuaTable instance = TableOf(results.front()); instance.alive())
                    m_luaModule = instance;
        }
    }
    // The hooks are looked up after the module is settled, so when New gave an instance they are
    // asked of that instance and not of the class table.
    m_luaOnUpdate = m_luaModule.GetFunction(kOnUpdate);
    m_luaOnLateUpdate = m_luaModule.GetFunction(kOnLateUpdate);
}

LuaBridge::~LuaBridge() = default;

eng::LuaFunction LuaBridge::GetLuaFunction(std::string_view funcName) const {
    if (funcName == kOnUpdate) return m_luaOnUpdate;
    if (funcName == kOnLateUpdate) return m_luaOnLateUpdate;
    if (!m_luaModule.alive()) return {};
    return m_luaModule.GetFunction(funcName);
}

// For example, "Open" with the one argument 7 runs as Open(module, 7). Results after the first are
// dropped.
eng::Value LuaBridge::CallValues(std::string_view funcName, const eng::Value::List &args) {
    eng::LuaFunction function = GetLuaFunction(funcName);
    if (!function.alive() || !m_luaModule.alive()) return {};
    eng::Value::List full;
    full.reserve(args.size() + 1);
    full.push_back(eng::Value::Box(m_luaModule));
    full.insert(full.end(), args.begin(), args.end());
    // The two hooks stay in use for later frames, so only a function looked up for this one call
    // is released.
    bool release = !IsCachedHook(funcName);
    // The release sits in a destructor so that it also happens when the script call throws.
    struct Release {
        eng::LuaFunction &f;
        bool on;
        ~Release() {
            if (on) f.Dispose();
        }
    } guard{function, release};
    std::vector<eng::Value> results = function.CallValues(full);
    return results.empty() ? eng::Value() : results.front();
}

// Each reference is replaced by an empty one after its release, so a second Dispose finds nothing
// alive and does nothing.
void LuaBridge::Dispose() {
    if (m_luaOnUpdate.alive()) m_luaOnUpdate.Dispose();
    m_luaOnUpdate = {};
    if (m_luaOnLateUpdate.alive()) m_luaOnLateUpdate.Dispose();
    m_luaOnLateUpdate = {};
    if (m_luaModule.alive()) m_luaModule.Dispose();
    m_luaModule = {};
}

}  // namespace LuaFramework
