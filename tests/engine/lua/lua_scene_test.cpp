/*
 * Runs scripts against the engine's own frame loop: one test drives script listeners from a
 * component on a scene object, the other hands scene objects to scripts through the registered
 * classes. Chunks leave their outcome in globals, which the test reads back as values. Destroy is
 * followed by a frame in both tests, because the checks concern the state after the object is
 * really gone.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_looper.h"
#include "engine/lua/lua_looper_component.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace {

using enginetest::EngineTest;
using LuaScene = EngineTest;

TEST_F(LuaScene, TheLooperComponentRunsListenersWithTheFrame) {
    eng::LuaState lua;
    auto managers = eng::Object::Create("Managers");
    auto looper = managers->AddComponent<eng::LuaLooperComponent>();
    looper->Bind(lua);
    lua.DoString(R"(
        log = {}
        Looper.Add('Update', function(dt) log[#log + 1] = 'u' .. dt end)
        Looper.Add('LateUpdate', function(dt) log[#log + 1] = 'l' end)
        Looper.Add('FixedUpdate', function(dt) log[#log + 1] = 'f' .. dt end)
    )");
    Frames(1);
    lua.DoString("result = table.concat(log, ' ') log = {}");
    // The fixed step runs first, then Update, then LateUpdate. The long number is the float 0.02
    // widened to a double and printed with Lua's 14 significant digits.
    EXPECT_EQ(lua.GetGlobal("result").AsText(), "f0.019999999552965 u0.019999999552965 l");
    eng::Object::Destroy(managers);
    Frames(1);  // destroyed at the end of this frame
    // Listeners may still run in the frame that destroys the object, so the log is emptied before
    // the frame that has to stay silent.
    lua.DoString("log = {}");
    Frames(1);
    lua.DoString("result = table.concat(log, ' ')");
    EXPECT_EQ(lua.GetGlobal("result").AsText(), "");
    // The scripts' table stays but says the loop is gone.
    EXPECT_THROW(lua.DoString("Looper.Add('Update', print)"), eng::Error);
}

TEST_F(LuaScene, SceneObjectsReachScriptsAsTheirClasses) {
    eng::LuaState lua;
    auto &classes = eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get());
    classes.RegisterAll();
    auto door = eng::Object::Create("Door");
    auto hinge = eng::Object::Create("Hinge", door);
    lua.SetGlobal("door", eng::Value(eng::Handle<eng::Entity>(door.Get())));
    lua.DoString(R"(
        door.name = 'Gate'
        child = door:FindChild('Hinge')
        child:SetActive(false)
        kinds = tostring(door) .. ' ' .. tostring(door.transform)
        same = rawequal(child, door:GetChild(0)) and rawequal(child.parent, door)
    )");
    EXPECT_EQ(door->name, "Gate");
    EXPECT_FALSE(hinge->activeSelf());
    EXPECT_EQ(lua.GetGlobal("kinds").AsText(), "eng.Object: Gate eng.Transform: Gate");
    // rawequal ignores metamethods, so this holds only when an object reaches scripts as the same
    // Lua value by every route: FindChild, GetChild, parent and the global.
    EXPECT_TRUE(lua.GetGlobal("same").AsBool());
    eng::Object::Destroy(door);
    Frames(1);
    // Only the parent was destroyed, yet child has to read as null too. pcall keeps the expected
    // error inside the chunk, so its text can be read from a global.
    lua.DoString(
        "gone = IsNull(door) and IsNull(child) ok, message = pcall(function() return door.name end)");
    EXPECT_TRUE(lua.GetGlobal("gone").AsBool());
    EXPECT_NE(lua.GetGlobal("message").AsText().find("eng.Object.name: the eng.Object was destroyed"),
              std::string::npos)
        << lua.GetGlobal("message").AsText();
}

}  // namespace
