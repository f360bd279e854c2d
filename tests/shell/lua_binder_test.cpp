#include <gtest/gtest.h>

#include "engine/lua/lua_state.h"
#include "shell/lua_binder.h"
#include "support/test_env.h"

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

}  // namespace
