#include <gtest/gtest.h>

#include "engine/lua/lua_state.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "net/clock/time_cs_manager.h"
#include "platform/ports.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/sdk/sdk_util.h"
#include "platform/share/share_util.h"
#include "presentation/shading/pet_shader_manager.h"
#include "presentation/sound/audio_source_pool_obj.h"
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

// A script's share callback is given the table the script passed beside it.
TEST(LuaBinder, ShareCallsTheScriptFunctionWithItsTable) {
    struct OneTexture : PlatformPorts::ResourcePort {
        std::optional<PlatformPorts::Image> LoadTexture(const std::string &) override {
            return PlatformPorts::Image{1, 1, {9, 9, 9, 255}};
        }
        eng::Handle<eng::Object> CreatePersistentObject(const std::string &, const std::string &) override {
            return {};
        }
    };
    PlatformPorts::Ports ports;
    ports.resources = std::make_shared<OneTexture>();
    PlatformPorts::Install(ports);
    eng::LuaState lua;
    LuaBinder::Bind(lua);
    lua.DoString(
        "panel = {name = 'poster'}\n"
        "function shared(t) got = t and t.name or 'nothing' end\n"
        "ShareUtil.ShareImage('UI/poster', 4, 4, 4, shared, panel)",
        "=test");
    BrenicSDKUtil::HandleResult(R"({"code":60})");
    EXPECT_EQ(Eval(lua, "got"), "poster");
    lua.DoString("ShareUtil.ShareImage('UI/poster', 4, 4, 4, shared)", "=test");
    BrenicSDKUtil::HandleResult(R"({"code":60})");
    EXPECT_EQ(Eval(lua, "got"), "nothing");
    ShareUtil::shareResultCallback = nullptr;
    PlatformPorts::Install({});
}

// Classes the registry does not list stay out of the scripts' reach: no table names them,
// and an object of one reaches scripts as its nearest listed base.
TEST(LuaBinder, KeepsUnlistedClassesOutOfTheScriptsReach) {
    eng::LuaState lua;
    LuaBinder::Bind(lua);
    for (const char *name : {"eng.Graphics", "eng.TextAsset", "CommonUtility", "NativeActions", "Sound",
                             "BattleClientLib", "Battle.BattlePlayBackManager", "ResidentSingleton_SDKUtil"})
        EXPECT_EQ(Eval(lua, name), "nil") << name;

    auto source = eng::Object::Create("Source")->AddComponent<Sound::AudioSourcePoolObj>();
    lua.SetGlobal("source", eng::Value(eng::Handle<eng::Entity>(source.Get())));
    lua.DoString(R"(
        seenAs = tostring(source)
        asComponent = source.object.name
        hidden = not pcall(function() return source.SetSourceVolume end)
    )",
                 "=test");
    EXPECT_EQ(Eval(lua, "seenAs:match('^[^:]*')"), "eng.Behaviour");
    EXPECT_EQ(Eval(lua, "asComponent"), "Source");
    EXPECT_EQ(Eval(lua, "hidden"), "true");
    eng::SceneWorld::DestroyEverything();
}

// Where a class's own description marks what scripts get, they get exactly that: the sound
// manager's clip forms and cue checks, never its set-up steps.
TEST(LuaBinder, TheSoundManagerGivesScriptsItsMarkedOperations) {
    eng::LuaState lua;
    LuaBinder::Bind(lua);
    for (const char *name : {"PlayAudio", "CheckCueType", "PlayCue", "PlayActorCue", "PlaySourceBGM",
                             "PlayCommonAudio", "PlayMoreAudio", "SourcePoolStop", "RemoveCueSheet"})
        EXPECT_EQ(Eval(lua, "type(SoundManager." + std::string(name) + ")"), "function") << name;
    for (const char *name : {"InitAwake", "AddCueSheet", "GetAudioClip", "GetCueData", "OnRefreshSource"})
        EXPECT_EQ(Eval(lua, "SoundManager." + std::string(name)), "nil") << name;
}

// The pet fade reaches scripts with its operations.
TEST(LuaBinder, AScriptSetsAPetsOpacity) {
    eng::LuaState lua;
    LuaBinder::Bind(lua);
    auto pet = eng::Object::Create("Pet");
    pet->AddComponent<eng::MeshRenderer>();
    auto fade = pet->AddComponent<PetShaderManager>();
    fade->BindRenderer(pet);
    lua.SetGlobal("fade", eng::Value(eng::Handle<eng::Entity>(fade.Get())));
    lua.DoString("fade:SetActorOpacity(0.25) fades = type(fade.FadeTo)", "=test");
    EXPECT_FLOAT_EQ(fade->destOpacity, 0.25f);
    EXPECT_EQ(Eval(lua, "fades"), "function");
    eng::SceneWorld::DestroyEverything();
}

}  // namespace
