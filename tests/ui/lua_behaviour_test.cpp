/*
 * Checks a component that ties a script module to an engine object: it finds the module by panel
 * name and folder and passes the object's life events on to it. The test modules append each event
 * to a Lua table named Log, and TakeLog reads and empties that table, so a check covers what
 * happened since the last read. The mapping table and script files have to be in place before the
 * host starts, and Log is made once the host runs.
 */
#include <gtest/gtest.h>

#include "core/events/event_manager.h"
#include "core/table_fixture.h"
#include "script/lua_bridge.h"
#include "script/script_fixture.h"
#include "ui/lua_behaviour.h"

namespace {

/// A module that logs each life event with its name into the global Log.
std::string Module(const std::string &tag) {
    // Builds the source of a class whose instances find their hooks through __index. In the Lua
    // condition "and" binds tighter than "or", so the two per-frame hooks are logged unless Quiet
    // is true, and the other hooks are logged in either case. A tag of "plain" gives entries such
    // as "plain:OnAwake".
    return "local M = {}\nM.__index = M\nfunction M.New(class) return setmetatable({}, class) end\n"
           "for _, hook in ipairs({'OnAwake', 'OnStart', 'OnEnable', 'OnDisable', 'OnUpdate', "
           "'OnLateUpdate',\n"
           "    'OnDestroy'}) do\n"
           "  M[hook] = function(self, gameObject, component)\n"
           "    if hook == 'OnAwake' then self.awokenOn = gameObject.name end\n"
           "    if hook ~= 'OnUpdate' and hook ~= 'OnLateUpdate' or not Quiet then\n"
           "      table.insert(Log, '" +
           tag + ":' .. hook) end\n  end\nend\nreturn M\n";
}

class ScriptComponent : public scripttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        tables.Xml("UIMapping", R"(<idspace id="UIMapping">
            <class id="1" name="Mapped" path="Widgets/" />
            <class id="2" name="Blank" path="" />
        </idspace>)");
        // Mapped lies under Widgets/ although its component asks for the folder UI, so it can be
        // found through its table row alone. Broken does not parse, which makes its load fail.
        UseFolder({{"start.lua", "return ''"},
                   {"Main.lua", "function Main() end"},
                   {"UI/Plain.lua", Module("plain")},
                   {"Widgets/Mapped.lua", Module("mapped")},
                   {"UI/Blank.lua", Module("blank")},
                   {"UI/Broken.lua", "return {{{"}});
        ASSERT_TRUE(Start());
        Lua().DoString("Log = {}");
    }
    /// An object whose script component takes its module from that name and folder.
    static eng::Handle<LuaBehaviour> Make(const std::string &panelName, const std::string &folder = "UI") {
        auto object = eng::Object::Create("Item_" + panelName);
        // The object is inactive while the component is added, so OnAwake waits until the name and
        // folder are set. Activating it then runs OnAwake and OnEnable inside the call, before any
        // frame.
        object->SetActive(false);
        auto component = object->AddComponent<LuaBehaviour>();
        component->panelName = panelName;
        component->luaFilePath = folder;
        object->SetActive(true);
        return component;
    }
    static std::string TakeLog() {
        Lua().DoString("LogText = table.concat(Log, ' '); Log = {}");
        return Global("LogText");
    }

    tables_test::TableSource tables;
};

TEST_F(ScriptComponent, ForwardsItsLifeEventsAndDropsTheModuleWhenDestroyed) {
    Lua().DoString("Quiet = false");
    auto component = Make("Plain");
    EXPECT_EQ(TakeLog(), "plain:OnAwake plain:OnEnable");
    EXPECT_EQ(component->LuaModule().Get("awokenOn").AsText(), "Item_Plain");
    Frames(1);
    // OnStart waits for the first frame and comes ahead of that frame's updates.
    EXPECT_EQ(TakeLog(), "plain:OnStart plain:OnUpdate plain:OnLateUpdate");
    component->object()->SetActive(false);
    EXPECT_EQ(TakeLog(), "plain:OnDisable");
    component->object()->SetActive(true);
    // Drops the OnEnable entry, so that the last check sees the destruction alone.
    TakeLog();
    std::shared_ptr<LuaFramework::LuaBridge> bridge = component->luaBridge();
    ASSERT_TRUE(bridge);
    eng::Object::DestroyImmediate(component->object());
    // Destroying an active object disables it first, hence two events.
    EXPECT_EQ(TakeLog(), "plain:OnDisable plain:OnDestroy");
}

TEST_F(ScriptComponent, FindsItsFileThroughTheMappingTableOrItsFolder) {
    support::LogCapture log;
    const struct {
        const char *name, *tag;
    } cases[] = {{"Plain", "plain"}, {"Mapped", "mapped"}, {"Blank", "blank"}};
    for (auto [name, tag] : cases) {
        auto component = Make(name);
        EXPECT_EQ(TakeLog(), std::string(tag) + ":OnAwake " + tag + ":OnEnable") << name;
        // Holds for Mapped too: the path from its table row finds the file but does not overwrite
        // the component's own folder.
        EXPECT_EQ(component->luaFilePath, "UI/") << "the folder gains its slash";
    }
    EXPECT_FALSE(log.Contains("UIMapping")) << "a missing row is not logged";
}

TEST_F(ScriptComponent, WithoutAWorkingModuleItDoesNothing) {
    auto unnamed = Make("");
    // Set-up counts as done even though there was no name to load a module by.
    EXPECT_TRUE(unnamed->isInitLua);
    EXPECT_TRUE(unnamed->GetLuaModule().is_null());
    support::LogCapture log;
    auto broken = Make("Broken");
    EXPECT_FALSE(broken->luaBridge());
    EXPECT_TRUE(broken->GetLuaModule().is_null());
    // Awakening made the first attempt and GetLuaModule asked again, yet the error is logged once,
    // so a failed load is not repeated.
    EXPECT_EQ(log.Count("LuaBehaviour.InitLuaModule"), 1) << "tried once";
    Frames(2);
    eng::Object::DestroyImmediate(broken->object());
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ScriptComponent, TheScriptsListenersOnTheBusGoWithTheirState) {
    Lua().DoString(
        "CustomEventSystem.EventManager.AddListener('HOST_GONE', function() table.insert(Log, 'heard') end)",
        "=test");
    // Shows that the listener works while the state lives; otherwise the silence after the state
    // is gone would prove nothing.
    CustomEventSystem::EventManager::Dispatch("HOST_GONE");
    EXPECT_EQ(TakeLog(), "heard");
    // Destroying the manager closes the Lua state, and the listener has to leave the bus with it.
    eng::Object::DestroyImmediate(eng::Handle<eng::Component>(LuaFramework::LuaManager::Inst()));
    ASSERT_FALSE(LuaFramework::LuaManager::GetMainState());
    EXPECT_NO_THROW(CustomEventSystem::EventManager::Dispatch("HOST_GONE"))
        << "no call into the closed state";
}

}  // namespace
