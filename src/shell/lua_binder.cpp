/*
 * Fills a Lua state with the class tables of the type registry and then makes some of them
 * reachable under further names. The aliasing is done by a Lua script that receives the name pairs
 * from Aliases, walks the dotted paths from the global table and returns the targets it could not
 * find. Registration has to come first, since an alias can only point to a table that already
 * exists.
 */
#include "shell/lua_binder.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_ref.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"

namespace {

// Sets each alias to the class table it names, making the modules on its way.
constexpr const char *kAliasScript = R"(
    local aliases = ...
    local function find(path)
        local t = _G
        for part in string.gmatch(path, '[^.]+') do
            if type(t) ~= 'table' then return nil end
            t = rawget(t, part)
        end
        return t
    end
    local missing = {}
    for _, alias in ipairs(aliases) do
        local target = find(alias[2])
        if target == nil then
            missing[#missing + 1] = alias[2]
        else
            local t = _G
            local parent, last = nil, nil
            for part in string.gmatch(alias[1], '[^.]+') do
                if last ~= nil then
                    local next = rawget(t, last)
                    if next == nil then
                        next = {}
                        rawset(t, last, next)
                    end
                    t = next
                end
                last = part
            end
            rawset(t, last, target)
        end
    end
    return table.concat(missing, ', ')
)";

}  // namespace

// Each pair is the new name, then the existing one. For "eng.Slider.SliderEvent" the script steps
// into eng, then Slider, creating either if absent, and sets SliderEvent there to the very table
// of "eng.Event_float", not a copy. Several names may therefore share one table, as those of
// "eng.Event_int" do.
const std::vector<LuaBinder::Alias> &LuaBinder::Aliases() {
    static const std::vector<Alias> aliases = {
        // The battle records and the video manager, which the scripts reach globally.
        {"BattlePlayBackManager", "Battle.BattlePlayBackManager"},
        {"BattleUnitInfo", "BattleClientLib.BattleUnitInfo"},
        {"BattleRefreshInfo", "BattleClientLib.BattleRefreshInfo"},
        {"ClientOperationData", "BattleClientLib.ClientOperationData"},
        // Single-manager bases under the names of the managers' plain base.
        {"Singleton_BattlePlayBackManager", "Singleton_Battle_BattlePlayBackManager"},
        {"Singleton_PushManager", "ResidentSingleton_PushManager"},
        {"Singleton_SDKUtil", "ResidentSingleton_SDKUtil"},
        // The program's own rich text beside the UI toolkit's classes.
        {"eng.RichText", "RichText"},
        // The UI toolkit's events by the widget they belong to.
        {"eng.Dropdown.DropdownEvent", "eng.Event_int"},
        {"eng.Slider.SliderEvent", "eng.Event_float"},
        {"eng.Toggle.ToggleEvent", "eng.Event_bool"},
        {"eng.ScrollRect.ScrollRectEvent", "eng.Event_Vec2"},
        {"eng.InputField.OnChangeEvent", "eng.Event_string"},
        {"eng.InputField.SubmitEvent", "eng.Event_string"},
        {"ScrollSnap.OnReleaseEvent", "eng.Event_int"},
    };
    return aliases;
}

void LuaBinder::Bind(eng::LuaState &state) {
    auto start = std::chrono::steady_clock::now();
    eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get()).RegisterAll();
    eng::Value::List list;
    list.reserve(Aliases().size());
    // The order matters: the script reads the name as alias[1] and the target as alias[2].
    for (const Alias &alias : Aliases()) list.push_back(eng::Value::List{alias.name, alias.target});
    // The script takes its input from "...", so it is wrapped in a variadic function, which needs
    // a global name for a moment to be fetched from this side.
    state.DoString("__LuaBinderAliases = function(...) " + std::string(kAliasScript) + " end", "=LuaBinder");
    eng::LuaFunction install = state.GetFunction("__LuaBinderAliases");
    // Cleared only after the function was fetched, as the lookup goes by this name; scripts then
    // do not see the helper.
    state.SetGlobal("__LuaBinderAliases", eng::Value());
    std::string missing = install.Invoke<std::string>(eng::Value(std::move(list)));
    install.Dispose();
    // A missing target is not fatal: its alias stays unset, the others are still made, and one
    // line names all the missing targets.
    if (!missing.empty()) eng::LogError("LuaBinder: no class tables for " + missing);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    eng::Log(eng::LogLevel::Debug, fmt::format("Register lua type cost time: {}", seconds));
}
