/*
 * Checks how C++ actions are lent to scripts: ToScript turns a group of them into Lua functions in
 * the same order, and calling one runs its action and retires the whole group. The pending count
 * is static, so a group left unused elsewhere would show in it.
 */
#include <gtest/gtest.h>

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "platform/native_actions.h"

namespace {

TEST(NativeActions, ScriptsRunOneActionOfAGroupOnce) {
    eng::LuaState state;
    eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get()).RegisterAll();
    // A tips window as the scripts keep it: both actions stored, one of them pressed later.
    state.DoString(R"(
        Tips = {}
        function Tips.Show(confirm, cancel) Tips.confirm, Tips.cancel = confirm, cancel end
    )");
    int confirmed = 0, cancelled = 0;
    auto functions = NativeActions::ToScript(state, {[&] { ++confirmed; }, [&] { ++cancelled; }});
    ASSERT_EQ(functions.size(), 2u);
    state.GetFunction("Tips.Show").Call(functions[0], functions[1]);
    EXPECT_EQ(NativeActions::pendingGroups(), 1);

    state.DoString("Tips.confirm()");
    EXPECT_EQ(confirmed, 1);
    // The script still holds both functions, but their group went with the first call, so neither
    // finds an action to run.
    state.DoString("Tips.confirm() Tips.cancel()");
    EXPECT_EQ(confirmed, 1) << "a group runs once";
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(NativeActions::pendingGroups(), 0);

    auto again = NativeActions::ToScript(state, {[&] { ++confirmed; }, [&] { ++cancelled; }});
    again[1].Call();
    EXPECT_EQ(cancelled, 1);
    NativeActions::Run(12345, 0);  // unknown: nothing
}

}  // namespace
