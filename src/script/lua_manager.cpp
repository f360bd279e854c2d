#include "script/lua_manager.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <lua.hpp>
#include <optional>

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/core/error.h"
#include "engine/device/device.h"
#include "engine/io/folders.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_limits.h"
#include "engine/lua/lua_looper_component.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "script/delegate_factory.h"
#include "script/lua_const.h"
#include "script/lua_event_manager.h"
#include "script/lua_loader.h"
#include "script/lua_pb.h"
#include "script/lua_string_util.h"
#include "script/ports.h"
#include "script/script_entry_points.h"

namespace LuaFramework {
namespace {

constexpr std::string_view kLuaExtension = ".lua";

// Runs one native open function on the state; its module stays where it put it.
void OpenNative(lua_State *L, lua_CFunction open) {
    lua_pushcfunction(L, open);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        throw eng::Error("opening a native script module failed: " + message);
    }
}

constexpr double kBytesInMegabyte = 1024.0 * 1024.0;
// Above this a bound is no bound: a heap of a terabyte, a call of a day.
constexpr double kLargestHeapMegabytes = 1024.0 * 1024.0;
constexpr double kLongestCallSeconds = 86400;

/// The setting as a number in (0, largest], or none when it is absent; a malformed value is
/// named in `problem`.
std::optional<double> PositiveSetting(const char *key, double largest, std::string *problem) {
    std::optional<std::string> text = eng::GetDevice().Setting(key);
    if (!text) return std::nullopt;
    double value = 0;
    const char *end = text->data() + text->size();
    auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error == std::errc() && stop == end && std::isfinite(value) && value > 0 && value <= largest)
        return value;
    if (problem && problem->empty())
        *problem = fmt::format("the setting {} must be a number above 0 and at most {}, not '{}'", key,
                               largest, *text);
    return std::nullopt;
}

}  // namespace

LuaManager::ScriptBounds LuaManager::ReadScriptBounds(std::string *problem) {
    ScriptBounds bounds{eng::LuaLimits::kDefaultCallSeconds, eng::LuaLimits::kDefaultHeapBytes};
    if (auto seconds = PositiveSetting(kCallSecondsSetting, kLongestCallSeconds, problem))
        bounds.callSeconds = *seconds;
    if (auto megabytes = PositiveSetting(kHeapMegabytesSetting, kLargestHeapMegabytes, problem))
        bounds.heapBytes = std::size_t(*megabytes * kBytesInMegabyte);
    return bounds;
}

LuaManager::LuaManager() = default;

LuaManager::~LuaManager() {
    if (scene_listener_)
        eng::SceneManager::RemoveSceneLoaded(
            eng::SceneManager::LoadedListener::Method(this, &LuaManager::OnSceneLoaded));
}

std::unique_ptr<LuaFileUtils> LuaManager::InitLoader() { return std::make_unique<LuaResLoader>(); }

void LuaManager::InitAwake() {
    InitLoader();
    // The bus numbers its names once per process, also when a host is made again.
    if (CustomEventSystem::EventManager::GetEventDefDict().empty()) CustomEventSystem::EventManager::Init();
    LuaEventManager::Init();

    LuaConst::Touch();
    std::unique_ptr<LuaFileUtils> made;
    if (LuaConst::DebugMode && !LuaConst::LuaBundleMode)
        made = std::make_unique<LuaResLoader>();
    else
        made = std::make_unique<LuaLoader>();
    loader = made.get();

    luaState = std::make_unique<eng::LuaState>();
    luaState->SetLoader(std::move(made));
    std::string problem;
    const ScriptBounds bounds = ReadScriptBounds(&problem);
    if (!problem.empty()) BrenicLog::LogUtil::Error("LuaManager", "InitAwake", eng::Value(problem));
    luaState->limits().callSeconds(bounds.callSeconds);
    luaState->limits().heapBytes(bounds.heapBytes);
    eng::LuaClasses &classes = eng::LuaClasses::Install(*luaState, eng::reflect::TypeRegistry::Get());
    // The string formatter belongs to the state's base libraries, before any binding.
    if (const eng::reflect::TypeInfo *formatter =
            eng::reflect::TypeRegistry::Get().Find(typeid(LuaStringUtil)))
        classes.Register(*formatter);
    CheckFormatterArguments();

    // The compiler is off on every platform: compiled code would run past the limits.
    luaState->SetGlobal("_IsOpenJit", eng::Value(false));
    luaState->SetGlobal("_LuaEncode", eng::Value(LuaConst::LuaByteMode));

    OpenLibs();
    lua_settop(luaState->raw(), 0);

    if (auto binder = ScriptPorts::Installed().binder) binder->Bind(*luaState);
    DelegateFactory::Init(*luaState);

    looper = object()->AddComponent<eng::LuaLooperComponent>();
    looper->Bind(*luaState);

    // The scene notification is added after the start also when a script error ends the
    // start early: the state stays usable, and scene loads still reach whatever the entry
    // script defined before it failed.
    struct ListenAfterStart {
        LuaManager &host;
        ~ListenAfterStart() {
            eng::SceneManager::AddSceneLoaded(
                eng::SceneManager::LoadedListener::Method(&host, &LuaManager::OnSceneLoaded));
            host.scene_listener_ = true;
        }
    } listen{*this};
    InitStart();
}

void LuaManager::CheckFormatterArguments() {
    // The formatter takes 0 to 9 or 12 arguments after the format; any other count is the
    // scripts' mistake and is named as such.
    luaState->DoString(R"(
        local util = LuaFramework and LuaFramework.LuaStringUtil
        if not util then return end
        local format = util.StringFormat
        local allowed = { [0] = true, true, true, true, true, true, true, true, true, true, [12] = true }
        rawset(util, 'StringFormat', function(...)
            if not allowed[select('#', ...) - 1] then
                error('invalid arguments to method: LuaFramework.LuaStringUtil.StringFormat', 2)
            end
            return format(...)
        end)
    )",
                       "=LuaStringUtil");
}

void LuaManager::OpenLibs() {
    lua_State *L = luaState->raw();
    OpenNative(L, luaopen_luapb);
    OpenNative(L, luaopen_luapb_conv);
    luaState->OpenLpeg();
    OpenNative(L, luaopen_pb);
    OpenCJson();
    if (LuaConst::openLuaSocket) OpenLuaSocket();
    if (LuaConst::openLuaDebugger) OpenZbsDebugger("127.0.0.1");
}

void LuaManager::OpenCJson() { luaState->OpenCJson(); }

void LuaManager::OpenLuaSocket() {
    LuaConst::openLuaSocket = true;
    if (!luaState->socket_open()) luaState->OpenSocket();
}

void LuaManager::OpenZbsDebugger(const std::string &ip) {
    if (!luaState->socket_open()) OpenLuaSocket();
    // Set as a value, not run as script text, so no address can carry code.
    luaState->SetGlobal("DebugServerIp", eng::Value(ip));
}

void LuaManager::InitStart() {
    InitLuaPath();
    InitLuaBundle();
    StartBaseLibs();
    StartMain();
}

void LuaManager::InitLuaPath() {
    if (LuaConst::LuaBundleMode) return;
    loader->AddSearchPath((eng::Folders::resources() / "Lua").generic_string());
}

void LuaManager::InitLuaBundle() {
    if (loader->beZip) loader->AddBundle(std::string(kLuaBundle));
}

void LuaManager::StartBaseLibs() {
    // "start.lua" is read under its plain name: no suffix is set yet.
    postfix_.clear();
    std::vector<eng::Value> results = luaState->DoFile(kStartFile);
    postfix_ = results.empty() || results.front().is_null() ? "" : results.front().AsText();
    BrenicLog::LogUtil::Info("LuaState", "OpenBaseLuaLibs", eng::Value("LuaPostfix " + postfix_));
}

void LuaManager::StartMain() {
    DoFile(kMainFile);
    levelLoaded = GetLuaFunction(EntryPoints::kOnLevelWasLoaded);
    eng::LuaFunction main = GetLuaFunction(EntryPoints::kMain);
    if (!main) return;
    // Disposed also when Main raises an error.
    struct Release {
        eng::LuaFunction &f;
        ~Release() { f.Dispose(); }
    } release{main};
    main.Call();
}

std::vector<eng::Value> LuaManager::RunFile(std::string_view filename) {
    if (!luaState) throw eng::Error("LuaManager: the script state is closed");
    return luaState->DoFile(filename);
}

void LuaManager::DoFile(std::string_view filename) { RunFile(filename); }

std::vector<eng::Value> LuaManager::DoModuleFile(std::string_view filename) {
    if (!luaState) throw eng::Error("LuaManager: the script state is closed");
    return luaState->DoModuleFile(filename);
}

eng::LuaFunction LuaManager::FindFunction(std::string_view funcName, std::string_view method) {
    if (!luaState) return {};
    eng::LuaFunction function = luaState->GetFunction(funcName, /*quiet=*/true);
    if (!function)
        BrenicLog::LogUtil::ErrorFormat("LuaState", method, "Lua function {0} not exists",
                                        {eng::Value(std::string(funcName))});
    return function;
}

eng::Value LuaManager::CallValues(std::string_view funcName, const eng::Value::List &args) {
    eng::LuaFunction function = FindFunction(funcName, "BeginCall");
    if (!function) return {};
    struct Release {
        eng::LuaFunction &f;
        ~Release() { f.Dispose(); }
    } release{function};
    std::vector<eng::Value> results = function.CallValues(args);
    return results.empty() ? eng::Value() : results.front();
}

eng::LuaFunction LuaManager::GetLuaFunction(std::string_view funcName) {
    return FindFunction(funcName, "GetFunction");
}

void LuaManager::SetClearLuaFunc(const eng::LuaFunction &func) {
    if (!func.alive()) return;
    clearLuaFuncDict.try_emplace(func.identity(), func);
}

void LuaManager::ClearLuaFunc() {
    // Taken out first: a disposal never re-enters, but the queue may be refilled later.
    std::map<std::uintptr_t, eng::LuaFunction> queued;
    queued.swap(clearLuaFuncDict);
    for (auto &[key, func] : queued)
        if (func.alive()) func.Dispose();
}

std::string LuaManager::FixLuaFileName(std::string_view fileName) {
    if (postfix_.empty()) return std::string(fileName);
    if (LuaFileUtils::EndsWith(fileName, kLuaExtension))
        return LuaFileUtils::ReplaceAll(fileName, kLuaExtension, postfix_ + std::string(kLuaExtension));
    return std::string(fileName) + postfix_;
}

void LuaManager::LuaGC() {
    if (luaState) luaState->Collect();
}

void LuaManager::CreateLuaProfilerFolder() {
    LuaConst::Touch();
    std::error_code ignored;
    std::filesystem::create_directories(LuaConst::LuaProfilerPath, ignored);
}

void LuaManager::OnSceneLoaded(eng::Handle<eng::Scene> scene, eng::LoadSceneMode) {
    OnLevelLoaded(scene ? scene->buildIndex() : -1);
}

void LuaManager::OnLevelLoaded(int level) {
    // Script-backed callbacks hold their own references, which die with their native
    // side, so no table of them needs refreshing here.
    if (levelLoaded.alive()) levelLoaded.Call(level);
}

void LuaManager::Update() { ClearLuaFunc(); }

void LuaManager::OnDestroy() { Destroy(); }

void LuaManager::Close() {
    if (looper) eng::Object::DestroyImmediate(eng::Handle<eng::Component>(looper));
    looper = {};
    if (luaState)
        CustomEventSystem::EventManager::RemoveListenersOf(reinterpret_cast<std::uintptr_t>(luaState.get()));
    luaState.reset();
    loader = nullptr;
}

void LuaManager::Destroy() {
    if (!luaState) return;
    if (scene_listener_) {
        eng::SceneManager::RemoveSceneLoaded(
            eng::SceneManager::LoadedListener::Method(this, &LuaManager::OnSceneLoaded));
        scene_listener_ = false;
    }
    std::unique_ptr<eng::LuaState> state = std::move(luaState);
    // The scripts' listeners on the event bus are functions of this state: they go with it.
    CustomEventSystem::EventManager::RemoveListenersOf(reinterpret_cast<std::uintptr_t>(state.get()));
    levelLoaded.Dispose();
    levelLoaded = {};
    if (looper) eng::Object::DestroyImmediate(eng::Handle<eng::Component>(looper));
    looper = {};
    loader = nullptr;
    state.reset();
    ClearLuaFunc();
}

eng::LuaState *LuaManager::GetMainState() {
    eng::Handle<LuaManager> manager = _inst;
    return manager ? manager->luaState.get() : nullptr;
}

eng::LuaLooper *LuaManager::GetLooper() const { return looper ? looper->looper() : nullptr; }

}  // namespace LuaFramework
