/*
 * Gives scripts a named constructor for each native callback type, plus a global DelegateFactory
 * table to create and remove callbacks by type name. Types supplies the names, and Init passes
 * them to a Lua script that builds the module tables and the constructors. A constructor returns
 * the function itself, or a Callback pair when a self table is given. RemoveDelegate compares
 * function and self, not the pair object: two pairs made from the same f and obj match and give
 * nil, while plain f does not match f bound to obj. For userdata it calls RemoveListener and
 * returns the target.
 */
#include "script/delegate_factory.h"

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_ref.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"

namespace {

// The script side of the factory. A constructor checks its function and gives it back, or
// bound to `self`; the class tables turn either into the native callback where one is taken.
constexpr const char *kFactoryScript = R"(
    local types = ...
    local creators = {}
    local pairMeta = getmetatable(Callback(function() end))

    local function module(path)
        local t = _G
        for part in string.gmatch(path, '[^.]+') do
            local next = rawget(t, part)
            if next == nil then
                next = {}
                rawset(t, part, next)
            end
            t = next
        end
        return t
    end

    for _, entry in ipairs(types) do
        local path = entry[1] .. '.' .. entry[2]
        local create = function(fn, self)
            if type(fn) ~= 'function' then error(path .. ': a function is expected', 2) end
            if self == nil then return fn end
            return Callback(fn, self)
        end
        rawset(module(entry[1]), entry[2], create)
        creators[path] = create
    end

    -- A function and the table it is bound to, or nil for a plain function.
    local function parts(callback)
        if type(callback) == 'function' then return callback, nil end
        if type(callback) == 'table' and getmetatable(callback) == pairMeta then
            return rawget(callback, 1), rawget(callback, 2)
        end
        return nil, nil
    end

    local factory = {}
    function factory.CreateDelegate(typeName, fn, self)
        local create = creators[typeName]
        if create == nil then
            error('DelegateFactory.CreateDelegate: no callback type ' .. tostring(typeName), 2)
        end
        return create(fn, self)
    end
    function factory.RemoveDelegate(target, callback)
        if target == nil then return nil end
        if type(target) == 'userdata' then
            -- A native event keeps its listeners; it drops the one made from the same function.
            target:RemoveListener(callback)
            return target
        end
        local fn, self = parts(target)
        local otherFn, otherSelf = parts(callback)
        if fn ~= nil and fn == otherFn and self == otherSelf then return nil end
        return target
    end
    rawset(_G, 'DelegateFactory', factory)
)";

}  // namespace

// Each entry becomes a global path and a lookup key: "eng.TweenCore" with "Getter_float" gives
// eng.TweenCore.Getter_float, and CreateDelegate expects exactly that string. The same name may
// appear under several modules, as "ValidateInput" does, but repeating a whole pair would just
// replace the earlier constructor. Parents need not come first, since the script creates missing
// tables along the path and reuses existing ones. The list is built on the first call and lives
// until the program ends, so the reference stays valid.
const std::vector<DelegateFactory::Entry> &DelegateFactory::Types() {
    // Grouped by the module that declares them, in the order the modules are registered.
    static const std::vector<Entry> types = {
        // Tweens: completion, and the getters and setters of tweened values.
        {"eng", "TweenCallback"},
        {"eng", "TweenCallback_int"},
        {"eng.TweenCore", "Getter_float"},
        {"eng.TweenCore", "Setter_float"},
        {"eng.TweenCore", "Getter_double"},
        {"eng.TweenCore", "Setter_double"},
        {"eng.TweenCore", "Getter_int"},
        {"eng.TweenCore", "Setter_int"},
        {"eng.TweenCore", "Getter_uint"},
        {"eng.TweenCore", "Setter_uint"},
        {"eng.TweenCore", "Getter_long"},
        {"eng.TweenCore", "Setter_long"},
        {"eng.TweenCore", "Getter_ulong"},
        {"eng.TweenCore", "Setter_ulong"},
        {"eng.TweenCore", "Getter_string"},
        {"eng.TweenCore", "Setter_string"},
        {"eng.TweenCore", "Getter_Vec2"},
        {"eng.TweenCore", "Setter_Vec2"},
        {"eng.TweenCore", "Getter_Vec3"},
        {"eng.TweenCore", "Setter_Vec3"},
        {"eng.TweenCore", "Getter_Vec4"},
        {"eng.TweenCore", "Setter_Vec4"},
        {"eng.TweenCore", "Getter_Quat"},
        {"eng.TweenCore", "Setter_Quat"},
        {"eng.TweenCore", "Getter_Color"},
        {"eng.TweenCore", "Setter_Color"},
        {"eng.TweenCore", "Getter_Rect"},
        {"eng.TweenCore", "Setter_Rect"},
        {"eng.TweenCore", "Getter_RectOffset"},
        {"eng.TweenCore", "Setter_RectOffset"},
        // The UI toolkit and the engine.
        {"eng.InputField", "ValidateInput"},
        {"eng.RectTransform", "DrivenPropertiesCallback"},
        {"eng.Events", "UIAction"},
        {"eng.Events", "UIAction_SpriteRenderer"},
        {"eng.Events", "UIAction_float"},
        {"eng.Events", "UIAction_bool"},
        {"eng.Events", "UIAction_int"},
        {"eng.Events", "UIAction_Vec2"},
        {"eng.Events", "UIAction_string"},
        {"eng.Camera", "RenderCallback"},
        {"eng.Application", "AdvertisingIdCallback"},
        {"eng.Application", "LowMemoryCallback"},
        {"eng.Application", "LogCallback"},
        {"eng.AudioClip", "ReadCallback"},
        {"eng.AudioClip", "SetPositionCallback"},
        {"eng.Canvas", "WillRenderCallback"},
        {"eng.TextMeshInputField", "ValidateInput"},
        // General actions, predicates and functions.
        {"Std", "Action"},
        {"Std", "Predicate_int"},
        {"Std", "Action_int"},
        {"Std", "Action_string"},
        {"Std", "Action_bool"},
        {"Std", "Action_Vec2"},
        {"Std", "Action_Vec3"},
        {"Std", "Action_AsyncOperation"},
        {"Std", "Action_Texture"},
        {"Std", "Action_Object"},
        {"Std", "Action_UISceneController"},
        {"Std", "Action_Bundles"},
        {"Std", "Action_TextInfo"},
        {"Std", "Action_int_int"},
        {"Std", "Action_int_string"},
        {"Std", "Action_int_float_float"},
        {"Std", "Action_int_int_int"},
        {"Std", "Action_string_string"},
        {"Std", "Action_int_bool"},
        {"Std", "Comparison_int"},
        {"Std", "Func_int_int"},
        {"Std", "Func_bool"},
        {"Std", "Func_LogType_object_bool"},
        {"Std", "AsyncCallback"},
        {"Std", "Func_ListView_int_ListItem"},
        {"Std", "Action_ListView_ListItem"},
        {"Std", "Action_ListItem_object"},
        {"Std.Net", "HttpContinueCallback"},
        {"Std.Net.Security", "CertificateValidationCallback"},
        // The game's own.
        {"CustomEventSystem.CustomEventListener", "EventListenerDelegate"},
        {"UIScrollIndex", "FocusCallback"},
        {"UIMultiScroller", "InitFinishedCallback"},
        {"UIMultiScrollIndex", "FocusCallback"},
        {"Engine", "AnimStart"},
        {"Engine", "AnimDone"},
        {"Engine.BaseDelayAction", "DelayActionCallback"},
        {"UIEventListener", "ObjectDelegate"},
        {"UIEventListener", "PointerEventDelegate"},
        {"UIEventListener", "BaseEventDelegate"},
        {"UIEventListener", "AxisEventDelegate"},
        {"SDKUtil", "InitFinishCB"},
    };
    return types;
}

// The class tables must be installed first: the script's opening lines call the global Callback to
// obtain the metatable by which it later recognises bound pairs. Without Callback, the install
// would fail there.
void DelegateFactory::Init(eng::LuaState &state) {
    // The constructors bind through the class tables' Callback pairs.
    eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get());
    // Each type is sent as a two-item list, module first; the script reads them as entry[1] and
    // entry[2], so the order matters.
    eng::Value::List list;
    list.reserve(Types().size());
    for (const Entry &entry : Types()) list.push_back(eng::Value::List{entry.module, entry.name});
    // The script takes its type list from "...", so it is wrapped as the body of a vararg function
    // that can be called with an argument. The global name exists only so that GetFunction can
    // fetch it. The leading "=" makes Lua show the chunk name as it is in error messages.
    state.DoString("__DelegateFactoryInstall = function(...) " + std::string(kFactoryScript) + " end",
                   "=DelegateFactory");
    eng::LuaFunction install = state.GetFunction("__DelegateFactoryInstall");
    // Cleans up on every way out of the scope, including an exception from Call: it releases the
    // function reference and overwrites the temporary global. It is declared after install because
    // locals are destroyed in reverse order, so the reference it holds is still valid when its
    // destructor runs.
    struct Release {
        eng::LuaState &state;
        eng::LuaFunction &install;
        ~Release() {
            install.Dispose();
            state.SetGlobal("__DelegateFactoryInstall", eng::Value());
        }
    } release{state, install};
    // Runs the script once. The constructors and the DelegateFactory table stay reachable through
    // the globals, so they outlive the install function that is released right after this call.
    install.Call(eng::Value(std::move(list)));
}
