#include "platform/native_actions.h"

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"

std::vector<eng::LuaFunction> NativeActions::ToScript(eng::LuaState &state,
                                                      std::vector<std::function<void()>> actions) {
    // One factory in the state makes the functions; each calls Run, which the factory holds
    // itself, since scripts reach no class table of this one.
    eng::LuaFunction factory = state.GetFunction("__NativeAction", true);
    if (!factory) {
        state.DoString(R"(
            function __NativeActionMaker(run)
                return function(group, index)
                    return function() run(group, index) end
                end
            end
        )",
                       "=NativeActions");
        eng::LuaFunction maker = state.GetFunction("__NativeActionMaker");
        state.SetGlobal("__NativeActionMaker", eng::Value());
        const eng::reflect::TypeInfo *type = eng::reflect::TypeRegistry::Get().Find(typeid(NativeActions));
        eng::LuaFunction run =
            type ? eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get()).MethodOf(*type, "Run")
                 : eng::LuaFunction();
        eng::Value made = maker.Invoke<eng::Value>(eng::Value::Box(run));
        maker.Dispose();
        state.SetGlobal("__NativeAction", made);
        factory = state.GetFunction("__NativeAction");
    }
    int group = ++next_;
    std::vector<eng::LuaFunction> made;
    for (int i = 0; i < int(actions.size()); ++i) {
        eng::Value result = factory.Invoke<eng::Value>(group, i);
        const eng::LuaFunction *function = result.Unbox<eng::LuaFunction>();
        made.push_back(function ? *function : eng::LuaFunction());
    }
    groups_[group] = std::move(actions);
    return made;
}

void NativeActions::Run(int group, int index) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    // Taken out first: the action may show another window.
    std::vector<std::function<void()>> actions = std::move(it->second);
    groups_.erase(it);
    if (index >= 0 && index < int(actions.size()) && actions[std::size_t(index)])
        actions[std::size_t(index)]();
}
