/*
 * Checks that native callback types can be built from script functions, both through a constructor
 * at each type's module path and by type name through DelegateFactory. Each test sets up a script
 * folder, calls Start, then reads the script's results back as globals. The first test walks the
 * native type table against the Lua modules; the second runs callbacks through add, call and
 * removal, then tries bad arguments.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/error.h"
#include "script/delegate_factory.h"
#include "script_fixture.h"

namespace {

using DelegateFactoryTest = scripttest::HostTest;

TEST_F(DelegateFactoryTest, EveryCallbackTypeHasAConstructorInItsModule) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", ""}});
    Start();
    const auto &types = DelegateFactory::Types();
    // The count is exact, so registering or dropping a callback type means changing this number
    // too.
    EXPECT_EQ(types.size(), 88u);
    std::set<std::string> paths;
    for (const auto &entry : types) {
        EXPECT_TRUE(paths.insert(entry.path()).second) << entry.path() << " twice";
        // A missing last name yields "nil" and fails the check below, but a missing module table
        // on the way is an index error in Lua, which leaves the test as an exception.
        Lua().DoString("result = type(" + entry.path() + ")", "=test");
        EXPECT_EQ(Global("result"), "function") << entry.path();
    }
    // Modules that are classes keep their members beside the constructors.
    Lua().DoString("result = type(CustomEventSystem.EventManager.AddListener)", "=test");
    EXPECT_EQ(Global("result"), "function");
}

TEST_F(DelegateFactoryTest, ScriptsMakeAndDropNativeCallbacks) {
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", R"(
        heard = {}
        local owner = { tag = 'owner' }
        local Listener = CustomEventSystem.CustomEventListener
        local plain = Listener.EventListenerDelegate(function(v) heard[#heard + 1] = v end)
        local bound = DelegateFactory.CreateDelegate('CustomEventSystem.CustomEventListener.EventListenerDelegate',
            function(self, v) heard[#heard + 1] = self.tag .. v end, owner)
        CustomEventSystem.EventManager.AddListener('FACTORY_TEST', plain)
        CustomEventSystem.EventManager.AddListener('FACTORY_TEST', bound)
        CustomEventSystem.EventManager.Dispatch('FACTORY_TEST', 'x')
        CustomEventSystem.EventManager.RemoveListener('FACTORY_TEST', bound)
        CustomEventSystem.EventManager.Dispatch('FACTORY_TEST', 'y')
        events = table.concat(heard, ' ')

        -- A native event keeps many listeners and drops the one made from the same function.
        local field = LuaFramework.LuaUtil.AddComponent(eng.Object.Create('Field'), 'eng.InputField')
        local typed = {}
        local first = Std.Action_string(function(text) typed[#typed + 1] = 'a' .. text end)
        local second = function(self, text) typed[#typed + 1] = self.tag .. text end
        field.onValueChanged:AddListener(first)
        field.onValueChanged:AddListener(Callback(second, owner))
        local event = DelegateFactory.RemoveDelegate(field.onValueChanged, Callback(second, owner))
        event:Invoke('1')
        listeners = field.onValueChanged.listenerCount .. ' ' .. table.concat(typed, ' ')

        -- A variable that holds one callback alone is left empty, or kept for another one.
        local held = Std.Action(print)
        kept = tostring(DelegateFactory.RemoveDelegate(held, Std.Action(tostring)) == held) .. ' ' ..
            tostring(DelegateFactory.RemoveDelegate(held, print)) .. ' ' ..
            tostring(DelegateFactory.RemoveDelegate(Callback(second, owner), Callback(second, owner)))
    )"}});
    Start();
    // Both listeners hear 'x', the bound one with its owner's tag in front; after its removal only
    // the plain one hears 'y'.
    EXPECT_EQ(Global("events"), "x ownerx y");
    // A second Callback(second, owner) removes the listener added with the first, so one listener
    // is left and Invoke('1') adds just "a1".
    EXPECT_EQ(Global("listeners"), "1 a1");
    // Removing tostring from a callback made of print gives the same callback back; removing its
    // own function, bare or paired with its owner, gives nil.
    EXPECT_EQ(Global("kept"), "true nil nil");
    const char *const errors[] = {
        "DelegateFactory.CreateDelegate('Std.Nothing', print)",
        "Std.Action(1)",
        "DelegateFactory.CreateDelegate('Std.Action', 'text')",
    };
    // The cases are an unknown type name, a number for the function and a string for the function.
    for (const char *code : errors) EXPECT_THROW(Lua().DoString(code, "=test"), eng::Error) << code;
}

}  // namespace
