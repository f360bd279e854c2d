#include <gtest/gtest.h>

#include "engine/lua/lua_state.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "net/clock/time_cs_manager.h"
#include "platform/sdk/sdk_util.h"
#include "shell/lua_binder.h"
#include "support/test_env.h"
#include "world/map/camp_map_controller.h"

namespace {

std::string Eval(eng::LuaState &lua, const std::string &expression) {
    lua.DoString("result = tostring(" + expression + ")", "=test");
    return lua.GetGlobal("result").AsText();
}

// The classes of the binding list that the client has so far, under their modules.
const char *const kExposed[] = {
    "CFG",
    "SettingConfig",
    "COLOR",
    "TEXT",
    "GameUtil",
    "UIAdapterUtil",
    "PushManager",
    "ClipboardUtil",
    "LocalizationType",
    "LocalizationUtil",
    "CheckWordUtil",
    "SDKUtil",
    "VolcengineSDKUtil",
    "ShareUtil",
    "AnalyticsManager",
    "MibUtil",
    "LuaConst",
    "CustomEventSystem.EventManager",
    "CustomEventSystem.EventConst",
    "LuaFramework.LuaEventManager",
    "LuaFramework.LuaUtil",
    "LuaFramework.LuaStringUtil",
    "DataProperty.Data",
    "DataProperty.DataList",
    "DataProperty.DataListManager",
    "Brenic.Util.StopWatchUtil",
    "eng.Component",
    "eng.Transform",
    "eng.Behaviour",
    "eng.Object",
    "eng.Application",
    "eng.Time",
    "eng.AsyncOperation",
    "eng.Bundle",
    "eng.Rect",
};

TEST(LuaBinder, ExposesTheClientsClassesUnderTheirModules) {
    eng::LuaState lua;
    support::LogCapture log;
    LuaBinder::Bind(lua);
    EXPECT_TRUE(log.Contains("Register lua type cost time: "));
    for (const char *name : kExposed)
        EXPECT_EQ(Eval(lua, "type(" + std::string(name) + ")"), "table") << name;
}

// Every kind of single manager is reached by its class's Inst, as native code reaches it:
// made on first use, found in the scenes, or absent.
TEST(LuaBinder, ScriptsReachTheSingleManagersThroughInst) {
    eng::Object::Create("Managers", eng::Object::Create("GameManager"));
    eng::LuaState lua;
    LuaBinder::Bind(lua);
    EXPECT_EQ(Eval(lua, "SDKUtil.Inst == SDKUtil.Inst and SDKUtil.Inst.isLogin"), "false");
    EXPECT_EQ(Eval(lua, "SDKUtil.Inst.name"), SDKUtil::Inst().name());
    EXPECT_EQ(Eval(lua, "TimeCSManager.Inst.name"), "Managers");
    EXPECT_EQ(Eval(lua, "TimeCSManager.Inst == TimeCSManager.Inst"), "true");
    lua.DoString("TimeCSManager.Inst:SetServerTime(5000)", "=test");
    EXPECT_EQ(TimeCSManager::Inst()->serverTime, 5000);
    EXPECT_EQ(Eval(lua, "CampMapController.Inst"), "nil");
    eng::SceneWorld::DestroyEverything();
}

}  // namespace
