#include "shell/lua_binder.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"

void LuaBinder::Bind(eng::LuaState &state) {
    auto start = std::chrono::steady_clock::now();
    eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get()).RegisterAll();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    eng::Log(eng::LogLevel::Debug, fmt::format("Register lua type cost time: {}", seconds));
}

const std::vector<DelegateFactory::Entry> &DelegateFactory::Types() {
    static const std::vector<Entry> types = {
        {"CustomEventSystem.CustomEventListener", "EventListenerDelegate"},
        {"SDKUtil", "InitFinishCB"},
    };
    return types;
}

void DelegateFactory::Init(eng::LuaState &state) {
    // A constructor gives the function itself, or the function bound to `self`; the class
    // tables turn either into the native callback where one is taken.
    state.DoString(R"(
        function __DelegateFactoryInstall(path, name)
            local t = _G
            for part in string.gmatch(path, '[^.]+') do
                local next = rawget(t, part)
                if next == nil then next = {} rawset(t, part, next) end
                t = next
            end
            rawset(t, name, function(fn, self)
                if type(fn) ~= 'function' then error(path .. '.' .. name .. ': a function is expected', 2) end
                if self == nil then return fn end
                return Callback(fn, self)
            end)
        end
    )",
                   "=DelegateFactory");
    eng::LuaFunction install = state.GetFunction("__DelegateFactoryInstall");
    for (const Entry &entry : Types()) install.Call(entry.module, entry.name);
    install.Dispose();
    state.SetGlobal("__DelegateFactoryInstall", eng::Value());
}
