#pragma once
/// The host of the one script state. Created through Singleton<LuaManager> under
/// "GameManager/Managers": it picks the loader, opens the native modules, has the binding
/// registry expose the native classes, runs "start.lua" (which chooses the script-file
/// suffix) and "Main.lua", and calls `Main`. Native code then calls script functions by
/// dotted name ("Module.Func") with up to five arguments, runs script files, and hands
/// over function references it drops, which are disposed once a frame. Every scene load
/// reaches the scripts' `OnLevelWasLoaded`.
///
/// A missing function is logged ("Lua function NAME not exists") and skipped; a script
/// error inside a call throws eng::Error with the script's message and traceback to the
/// caller, and the state stays usable.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/lua/lua_ref.h"

namespace eng {
class LuaState;
class LuaLooper;
class LuaLooperComponent;
class Scene;
enum class LoadSceneMode;
}  // namespace eng

namespace LuaFramework {

class LuaFileUtils;

class LuaManager : public core::Singleton<LuaManager> {
public:
    /// The settings (device values) that bound script calls: seconds one call from native
    /// code may run, and megabytes the script heap may hold.
    static constexpr const char *kCallSecondsSetting = "script.callSeconds";
    static constexpr const char *kHeapMegabytesSetting = "script.heapMegabytes";
    struct ScriptBounds {
        double callSeconds;
        std::size_t heapBytes;
    };
    /// The bounds the settings give, the defaults where they give none. A value that is not
    /// a number above 0 keeps the default and is named in `problem`.
    static ScriptBounds ReadScriptBounds(std::string *problem = nullptr);

    /// The entry script and the file that chooses the suffix.
    static constexpr std::string_view kMainFile = "Main.lua";
    static constexpr std::string_view kStartFile = "start.lua";
    /// The script bundle's name.
    static constexpr std::string_view kLuaBundle = "lua/lua.ab";

    LuaManager();
    ~LuaManager() override;

    std::unique_ptr<eng::LuaState> luaState;
    LuaFileUtils *loader = nullptr;  ///< Owned by the state.
    eng::Handle<eng::LuaLooperComponent> looper;
    eng::LuaFunction levelLoaded;
    /// References dropped by native code, disposed at the next frame; by identity.
    std::map<std::uintptr_t, eng::LuaFunction> clearLuaFuncDict;

    void InitAwake() override;
    /// A resource loader; the creation drops it at once (it only makes it current briefly).
    static std::unique_ptr<LuaFileUtils> InitLoader();
    void InitStart();
    void InitLuaPath();
    void InitLuaBundle();
    void OpenLibs();
    void OpenCJson();
    void OpenLuaSocket();
    void OpenZbsDebugger(const std::string &ip);
    void StartMain();

    void DoFile(std::string_view filename);
    /// The first result of the file, converted (a module table for LuaTable).
    template <class T>
    T DoFile(std::string_view filename) {
        std::vector<eng::Value> results = RunFile(filename);
        return eng::FromScriptResult<T>(results.empty() ? eng::Value() : results.front());
    }
    /// Every result of the file, its chunk named by the file name itself.
    std::vector<eng::Value> DoModuleFile(std::string_view filename);

    /// Calls the global function of a dotted name; a miss is logged and skipped.
    template <class... A>
    void Call(std::string_view funcName, const A &...args) {
        CallValues(funcName, {eng::ToScriptArgument(args)...});
    }
    /// The same, returning the first result as R; a miss gives R's default.
    template <class R, class... A>
    R Invoke(std::string_view funcName, const A &...args) {
        eng::Value result = CallValues(funcName, {eng::ToScriptArgument(args)...});
        return eng::FromScriptResult<R>(result);
    }
    /// The call by name with values; the first result or null.
    eng::Value CallValues(std::string_view funcName, const eng::Value::List &args);

    /// The function of a dotted name, or a dead reference (the miss is logged).
    eng::LuaFunction GetLuaFunction(std::string_view funcName);
    /// Queues a reference for disposal at the next frame; dead ones and repeats are ignored.
    void SetClearLuaFunc(const eng::LuaFunction &func);
    /// Disposes the queued references that are still alive and empties the queue.
    void ClearLuaFunc();

    /// Applies the script-file suffix that "start.lua" chose.
    static std::string FixLuaFileName(std::string_view fileName);
    static const std::string &luaPostfix() { return postfix_; }
    static void SetPostfix(std::string postfix) { postfix_ = std::move(postfix); }

    void LuaGC();
    void CreateLuaProfilerFolder();
    /// Tells the scripts about a loaded scene by its build index.
    void OnLevelLoaded(int level);

    /// Drops the looper and the state without the scene notification or the queue.
    void Close();
    /// The orderly shutdown; runs when the component is destroyed.
    void Destroy();

    /// The host if it exists; never creates one.
    static eng::Handle<LuaManager> Current() { return _inst; }
    /// The state of the singleton instance, or nullptr.
    static eng::LuaState *GetMainState();
    eng::LuaLooper *GetLooper() const;
    LuaFileUtils *GetLoader() const { return loader; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<eng::Value> RunFile(std::string_view filename);
    /// The function of a dotted name; a miss is logged under the method's name.
    eng::LuaFunction FindFunction(std::string_view funcName, std::string_view method);
    void CheckFormatterArguments();
    void OnSceneLoaded(eng::Handle<eng::Scene> scene, eng::LoadSceneMode mode);
    void StartBaseLibs();

    static inline std::string postfix_;
    bool scene_listener_ = false;
};

}  // namespace LuaFramework
