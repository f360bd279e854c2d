#include "platform/native_actions.h"

#include "engine/lua/lua_state.h"

std::vector<eng::LuaFunction> NativeActions::ToScript(eng::LuaState &state,
                                                      std::vector<std::function<void()>> actions) {
    // One factory in the state makes the functions; they reach back through the class table.
    if (!state.GetFunction("__NativeAction", true))
        state.DoString(R"(
            function __NativeAction(group, index)
                return function() NativeActions.Run(group, index) end
            end
        )",
                       "=NativeActions");
    eng::LuaFunction factory = state.GetFunction("__NativeAction");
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
