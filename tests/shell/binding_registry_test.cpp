/*
 * Drives the script bindings from both sides: native objects and values are placed in Lua globals,
 * a Lua chunk works on them, and the outcome is read back through globals or straight from the
 * native object. The shared fixture binds the classes and the callback constructors into a new Lua
 * state before the test body runs. The first test checks that the names resolve at all, and later
 * ones exercise small scenarios such as transforms, records, tables, web requests and linked grid
 * cells. Locals of one chunk are gone when the next runs, so whatever a later chunk or a native
 * check needs is left in a global. Work that takes time, such as tweens and requests, moves on
 * while the test runs frames, so those checks come after the frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/records/battle_records.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/profiler.h"
#include "engine/device/desktop_device.h"
#include "engine/io/local_http_server.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "platform/webview/web_view_object.h"
#include "protocol/message.h"
#include "protocol/share_model.h"
#include "script/delegate_factory.h"
#include "shell/lua_binder.h"
#include "support/test_env.h"
#include "world/tilemap/tilemap_grid.h"

namespace {

// Every class, single-manager base and enumeration that the scripts are given, by the
// name a script uses: the global ones, then the modules.
const char *const kEntries[] = {
    // The global module.
    "CircleImage",
    "HttpPostGetManager",
    "CFG",
    "SettingConfig",
    "PATH",
    "ResPath",
    "COLOR",
    "IPanel",
    "PLAYER",
    "OBJ",
    "UI",
    "UIPanelName",
    "MapManager",
    "ResManager",
    "VideoPlayerManager",
    "CharacterManager",
    "SceneEffectManager",
    "QualityManager",
    "PlayVideoController",
    "BattleBtnVideoController",
    "LoginPlayVideo",
    "GestureScaleTool",
    "EffectFade",
    "UISceneController",
    "MapColorController",
    "UIRotationTool",
    "UIRotationObj",
    "HuntingBossManager",
    "GuildBossManager",
    "GuildDefenceManager",
    "TimeCSManager",
    "GuildBBQManager",
    "Actor",
    "ActorInfo",
    "ActorModelData",
    "PCActor",
    "HeroActor",
    "SoundManager",
    "PlotManager",
    "TaskTipState",
    "ActorPreviewTool",
    "NpcClientData",
    "PcClientData",
    "BattleUnitInfo",
    "BattleRefreshInfo",
    "BattlePlayBackManager",
    "ClientOperationData",
    "CampMapController",
    "AnimalKillPreviewTool",
    "LoadingPreviewTool",
    "LoadingPhase",
    "PlayEmoticon",
    "UIShake",
    "UIToggleChooseAnim",
    "NET",
    "ServerManager",
    "ServerItem",
    "TEXT",
    "Panel_Lua",
    "LuaConst",
    "LuaBehaviour",
    "GameUtil",
    "UIAdapterUtil",
    "UILuaInterface",
    "MibUtil",
    "LuaUIDelayComponent",
    "UGUITools",
    "UGUIRoot",
    "UGUIOverlayRoot",
    "TouchMiniMap",
    "GuideMask",
    "UITouchInArea",
    "LimitEmojiInputField",
    "TMPUTextLinkSelector",
    "CustomDropdown",
    "CustomDropdownItem",
    "UIEventListener",
    "ScrollSnap",
    "ScrollSnapY",
    "UIScroller",
    "UIScrollIndex",
    "UIMultiScroller",
    "UIMultiScrollIndex",
    "NoDrawingRayCast",
    "ComponentExtensions",
    "UIDepth",
    "UIEffectMask",
    "UIImageCustomMask",
    "UITextMeshProCustomMask",
    "StringCompare",
    "UnregularButtonWithCollider",
    "ScrollRectDrag",
    "SliderImage",
    "GuideHelper",
    "GuideTargetObj",
    "UIAnimation",
    "UIAnimationController",
    "UIButtonClickAnim",
    "CameraController",
    "MainCameraController",
    "ImageAnim",
    "PushManager",
    "ClipboardUtil",
    "LocalizationType",
    "LocalizationUtil",
    "CheckWordUtil",
    "PathFindType",
    "SDKUtil",
    "SDKChannelEnum",
    "VolcengineSDKUtil",
    "ShareUtil",
    "AnalyticsManager",
    "BaseImage",
    "Singleton_HttpPostGetManager",
    "Singleton_MapManager",
    "Singleton_ResManager",
    "SingletonCustom_VideoPlayerManager",
    "Singleton_CharacterManager",
    "Singleton_Battle_BattleGuideManager",
    "Singleton_SceneEffectManager",
    "Singleton_ResService_ResServiceInGameHandler",
    "Singleton_HuntingBossManager",
    "Singleton_GuildBossManager",
    "Singleton_GuildDefenceManager",
    "Singleton_TimeCSManager",
    "Singleton_GuildBBQManager",
    "BaseActor",
    "Singleton_SoundManager",
    "Singleton_PlotManager",
    "Singleton_Battle_BattleManager",
    "Singleton_BattlePlayBackManager",
    "SingletonCustom_CampMapController",
    "Singleton_UGUIRoot",
    "Singleton_UGUIOverlayRoot",
    "Singleton_CameraController",
    "BaseCamera",
    "Singleton_PushManager",
    "Singleton_SDKUtil",
    "Singleton_ShareUtil",
    // The binding layer's injection classes.
    "eng.LuaInjectionStation",
    "eng.InjectType",
    // Tweens.
    "eng.Tweens",
    "eng.Tween",
    "eng.Sequence",
    "eng.Tweener",
    "eng.LoopType",
    "eng.PathMode",
    "eng.PathType",
    "eng.RotateMode",
    "eng.Ease",
    // The engine.
    "eng.Component",
    "eng.Transform",
    "eng.Camera",
    "eng.RectTransform",
    "eng.CanvasGroup",
    "eng.Behaviour",
    "eng.Object",
    "eng.TrackedReference",
    "eng.Application",
    "eng.Time",
    "eng.Texture2D",
    "eng.Shader",
    "eng.Renderer",
    "eng.SpriteRenderer",
    "eng.Screen",
    "eng.AudioClip",
    "eng.Bundle",
    "eng.AsyncOperation",
    "eng.SleepTimeout",
    "eng.Animator",
    "eng.Input",
    "eng.KeyCode",
    "eng.PreferenceStore",
    "eng.MeshRenderer",
    "eng.ColorUtility",
    "eng.Animation",
    "eng.AnimationClip",
    "eng.AnimationState",
    "eng.AnimationBlendMode",
    "eng.QueueMode",
    "eng.PlayMode",
    "eng.WrapMode",
    "eng.Sprite",
    "eng.RenderTexture",
    "eng.BuiltinResources",
    "eng.Rect",
    "eng.TextAnchor",
    "eng.RectOffset",
    "eng.Canvas",
    "eng.RectTransformUtility",
    "eng.RoutineHandle",  // the waiting routine handle of the binding layer
    // The UI toolkit, its widgets' parts and events.
    "eng.UIImage",
    "eng.RawImage",
    "eng.Slider",
    "eng.Text",
    "eng.Button",
    "eng.SpriteState",
    "eng.Toggle",
    "eng.ToggleGroup",
    "eng.ScrollRect",
    "eng.Scrollbar",
    "eng.InputField",
    "eng.Dropdown",
    "eng.LayoutElement",
    "eng.GridLayoutGroup",
    "eng.HorizontalLayoutGroup",
    "eng.VerticalLayoutGroup",
    "eng.LayoutRebuilder",
    "eng.GraphicRaycaster",
    "eng.ContentSizeFitter",
    "eng.Outline",
    "eng.RichText",
    "eng.MaskableGraphic",
    "eng.Graphic",
    "eng.Selectable",
    "eng.LayoutGroup",
    "eng.HorizontalOrVerticalLayoutGroup",
    "eng.Shadow",
    "eng.BaseMeshEffect",
    "eng.DropdownOptionData",
    "eng.Dropdown.DropdownEvent",
    "eng.FitMode",
    "eng.ImageType",
    "eng.Slider.SliderEvent",
    "eng.Toggle.ToggleEvent",
    "eng.ScrollRect.ScrollRectEvent",
    "eng.MovementType",
    "eng.InputField.OnChangeEvent",
    "eng.InputField.SubmitEvent",
    // Networking, profiling, rect transform parts, event systems and events.
    "eng.WebRequest",
    "eng.DownloadHandler",
    "eng.UploadHandler",
    "eng.Profiler",
    "eng.RectTransform.Axis",
    "eng.RectTransform.Edge",
    "eng.PointerEventData",
    "eng.BaseEventData",
    "eng.AxisEventData",
    "eng.UIBehaviour",
    "eng.BaseRaycaster",
    "eng.AbstractEventData",
    "eng.EventTrigger",
    "eng.Event_float",
    "eng.Event_bool",
    "eng.Event_int",
    "eng.Event_Vec2",
    "eng.Event_string",
    "eng.Event",
    // Text meshes.
    "eng.TextMeshLabel",
    "eng.TextMeshInputField",
    "eng.TextAlignmentOptions",
    "eng.TextMeshDropdown",
    "eng.VertexGradient",
    "eng.TextMeshBase",
    // The standard library.
    "Std.TimeSpan",
    "Std.DateTime",
    "Std.Net.HttpWebRequest",
    "Std.Net.WebRequest",
    "Std.Collections.Dictionary_string_object",
    // The game's modules.
    "Battle.BattleGuideManager",
    "Battle.BattleManager",
    "ResService.AssetsUtil",
    "ResService.ResServiceInGameHandler",
    "ResService.InGameResLoadState",
    "Formation.FormationTool",
    "TowerPreview.TowerPreviewTool",
    "ArenaPreview.ArenaTopThreePreviewTool",
    "CustomEventSystem.EventManager",
    "CustomEventSystem.EventConst",
    "CustomEventSystem.CustomEventListener",
    "LuaFramework.LuaEventManager",
    "LuaFramework.LuaUtil",
    "LuaFramework.LuaNetUtil",
    "DataProperty.Data",
    "DataProperty.DataList",
    "DataProperty.DataListManager",
    "DataProperty.DataListEntry",
    "ScrollSnap.OnReleaseEvent",
    "RecyclingLists.RecyclingListItem",
    "RecyclingLists.RecyclingListView",
    "RecyclingLists.RecyclingListInitParam",
    "WebView.WebViewObject",
    "UIButtonClickAnim.ButtonClickAnimType",
    "Brenic.Util.StopWatchUtil",
    "Brenic.Tilemap.TilemapType",
    "Brenic.Tilemap.TilemapBehaviour",
    "Brenic.Tilemap.TilemapGrid",
    "Brenic.Tilemap.TilemapGridManager",
    "ShareUtil.ShareType",
};

// GoogleTest builds a new fixture object for each test, so globals set by one script cannot reach
// another test. State kept outside the Lua state, such as the table manager, the player statics or
// the installed device, is shared across the process and gets no such reset here.
class BindingRegistry : public uitest::UITest {
protected:
    // The override replaces the base version, so the UI fixture is set up only because it is
    // called here by name. The callback constructors are then added to the same state that has
    // just received its classes.
    void SetUp() override {
        UITest::SetUp();
        LuaBinder::Bind(lua);
        DelegateFactory::Init(lua);
    }
    // Pastes the text after an assignment, so it must be an expression and not a statement; if it
    // yields several values, the first is kept. Eval("openSamples") runs `result = openSamples`.
    // The value also stays reachable through the global `result` until the next call overwrites
    // it, which matters when a test watches an object's lifetime. An unknown name gives nil, not
    // an error.
    eng::Value Eval(const std::string &expression) {
        lua.DoString("result = " + expression, "=test");
        return lua.GetGlobal("result");
    }
    // As a member of the derived class, the state is destroyed before the UI base object, though
    // after TearDown has run.
    eng::LuaState lua;
};

TEST_F(BindingRegistry, AScriptReachesEveryEntryUnderItsModule) {
    // The capture has to exist before the second state is bound, or the log lines of that binding
    // would be missed. Binding `fresh` while the fixture's own state is alive also shows that two
    // bound states can exist side by side.
    support::LogCapture log;
    eng::LuaState fresh;
    LuaBinder::Bind(fresh);
    EXPECT_TRUE(log.Contains("Register lua type cost time: "));
    EXPECT_FALSE(log.Contains("LuaBinder: no class tables"));

    // The names travel as a list value that the script sees as an array, so `ipairs` visits them
    // in the order of the table above.
    eng::Value::List names;
    for (const char *name : kEntries) names.push_back(name);
    lua.SetGlobal("entries", eng::Value(std::move(names)));
    // `find` starts at _G and descends one dotted part at a time: 'eng.Slider.SliderEvent' goes
    // through `eng`, then `Slider`, then `SliderEvent`. A class table can therefore serve as the
    // module of its nested types. Reaching something that is not a table midway returns nil, which
    // avoids an indexing error that would end the whole walk. Failures are collected and joined,
    // so one run reports the full set of missing names instead of the first.
    lua.DoString(R"(
        local function find(path)
            local t = _G
            for part in string.gmatch(path, '[^.]+') do
                if type(t) ~= 'table' then return nil end
                t = t[part]
            end
            return t
        end
        missing = {}
        for _, name in ipairs(entries) do
            if type(find(name)) ~= 'table' then missing[#missing + 1] = name end
        end
        missing = table.concat(missing, ' ')
    )",
                 "=test");
    EXPECT_EQ(lua.GetGlobal("missing").AsText(), "");

    // Every callback type has its constructor, which hands back the script function.
    ASSERT_EQ(DelegateFactory::Types().size(), 88u);
    // Lua compares functions by identity, so the result must be `print` itself; a wrapper around
    // it would compare unequal. The path is streamed as the failure text, since the loop would
    // otherwise not tell which type failed.
    for (const DelegateFactory::Entry &entry : DelegateFactory::Types())
        EXPECT_TRUE(Eval(entry.path() + "(print) == print").AsBool()) << entry.path();
}

TEST_F(BindingRegistry, AScriptMovesATransformAndHearsAClickAndATweensEnd) {
    auto mover = eng::Object::Create("Mover");
    lua.SetGlobal("mover", eng::Value(eng::Handle<eng::Entity>(mover.Get())));
    // Setting (1, 2, 3) and then translating by (1, 0, 0) leaves x at 2 and z at 3. The checks
    // below read the native transform, so they prove that the script worked on the object itself.
    lua.DoString(R"(
        local t = mover.transform
        t.position = eng.Vec3.New(1, 2, 3)
        t:Translate(eng.Vec3.New(1, 0, 0))
    )",
                 "=test");
    EXPECT_FLOAT_EQ(mover->transform()->position().x, 2.0f);
    EXPECT_FLOAT_EQ(mover->transform()->position().z, 3.0f);

    auto button = QuadAt(root, "Btn_Ok", {200, 100})->object()->AddComponent<eng::Button>();
    lua.SetGlobal("button", eng::Value(eng::Handle<eng::Entity>(button.Get())));
    // `clicks` is a counter and not a flag, so a listener called twice for one tap would fail the
    // check for 1. Both callbacks write globals because native code reads them after this chunk
    // has ended.
    lua.DoString(R"(
        clicks = 0
        button.onClick:AddListener(function() clicks = clicks + 1 end)
        ended = false
        eng.Tweens.Move(mover.transform, eng.Vec3.New(0, 5, 0), 0.1):OnComplete(function() ended = true end)
    )",
                 "=test");
    Frames(1);
    Tap({400, 300});
    EXPECT_EQ(lua.GetGlobal("clicks").AsInt(), 1);
    // The frames run so far must cover the tween's duration of 0.1, or `ended` would still be
    // false and y short of 5. Raising the duration means raising this count as well.
    Frames(10);
    EXPECT_TRUE(lua.GetGlobal("ended").AsBool());
    EXPECT_FLOAT_EQ(mover->transform()->position().y, 5.0f);
}

// A battle unit as the server sends it reaches the scripts' record class through the
// message's bytes.
TEST_F(BindingRegistry, AScriptReadsABattleRecord) {
    // The record presents two levels of the message as one: `instanceId` and `teamType` are set on
    // the outer unit, while `name` and `id` come from the nested info. A mix-up of the levels
    // would show in the joined text, because the four values differ.
    Message::Model::UnitBattleInfo unit;
    unit.InstanceId(301);
    unit.TeamType(2);
    auto info = std::make_unique<Message::Model::UnitInfo>();
    info->Name("Ember Knight");
    info->Id(1007);
    // Ownership of the nested message passes to the unit here, so `info` is empty afterwards. This
    // has to come before the unit is turned into bytes, or the name and id would be absent from
    // them.
    unit.UnitInfo(std::move(info));
    lua.SetGlobal("unitBytes", eng::Value(protocol::ToBytes(unit)));
    lua.DoString(R"(
        local record = BattleUnitInfo.New(unitBytes)
        seen = record.name .. '/' .. record.instanceId .. '/' .. record.teamType .. '/' .. record.id
    )",
                 "=test");
    EXPECT_EQ(lua.GetGlobal("seen").AsText(), "Ember Knight/301/2/1007");
}

// A script walks a table's rows in order and stores a text cell by its index.
TEST_F(BindingRegistry, AScriptWalksATableAndStoresATextCell) {
    // The raw C++ string leaves `\n` untouched, and Lua turns it into line breaks inside its own
    // quotes. The text holds a line naming the table, the column names, the column types and then
    // the rows. Ids 7 and 3 are deliberately out of numeric order, so "7=a1,3=b2" proves that rows
    // come back as written and not sorted by key. Index 0 in `row:Add` reaches `name` although
    // `id` is the first column of the header, so it is not a plain header position.
    lua.DoString(R"(
        local tables = DataProperty.DataListManager.Inst
        tables:ParseCSV('', ',Scores\nid,name,n\nint,string,int\n7,a,1\n3,b,2\n')
        local seen = {}
        for _, entry in ipairs(tables:GetDataList('Scores'):GetEnumerator()) do
            seen[#seen + 1] = entry.Key .. '=' .. entry.Value:GetString('name') .. entry.Value:GetInt('n')
        end
        walked = table.concat(seen, ',')
        local row = tables:GetData('Scores', 3)
        row:Add(0, 'c')
        renamed = row:GetString('name')
    )",
                 "=test");
    EXPECT_EQ(lua.GetGlobal("walked").AsText(), "7=a1,3=b2");
    EXPECT_EQ(lua.GetGlobal("renamed").AsText(), "c");
    // The manager is a single shared instance, so the `Scores` table would otherwise still be
    // there for later tests. The checks above are EXPECTs, which do not return on failure, so a
    // mismatch there does not skip this step.
    DataProperty::DataListManager::Inst().ClearAllData();
}

// The local player's record, touch and facing after a transfer, read and written by a script.
TEST_F(BindingRegistry, AScriptReadsAndWritesTheLocalPlayer) {
    auto own = std::make_shared<PlayerInfo>();
    own->name = "Ada";
    PLAYER::CurrentActorInfo(own);
    // `tostring` is needed around the two actors because joining nil to a string raises an error
    // in Lua. The name is read before the record is set to nil in the same chunk, so the test
    // covers both reading a native record and clearing it from the script.
    lua.DoString(R"(
        seen = PLAYER.CurrentActorInfo.name .. '/' .. tostring(PLAYER.inputTargetActor) .. '/' ..
            tostring(PLAYER.CurrentActor)
        PLAYER.CurrentActorInfo = nil
        PLAYER.tempLookAngle = 90
        PLAYER.SetInput(nil, eng.Vec3.New(1, 0, 2), true)
    )",
                 "=test");
    EXPECT_EQ(lua.GetGlobal("seen").AsText(), "Ada/nil/nil");
    EXPECT_FALSE(PLAYER::CurrentActorInfo());
    EXPECT_EQ(PLAYER::tempLookAngle, 90);
    // One `SetInput` call, made with nil as its first argument, must raise both flags and store
    // the point; z is checked because it is 2 while x is 1, so swapped parts would be noticed.
    EXPECT_TRUE(PLAYER::IsPlayerInput && PLAYER::InputIsUp);
    EXPECT_FLOAT_EQ(PLAYER::InputPoint.z, 2.0f);
}

// Members that take callbacks, pointers and messages, or make routines, are no longer left out.
TEST(BindingRegistryReport, KeepsNoneOfTheMembersTheScriptsCall) {
    const char *const wanted[] = {"Actor.SetActorMoveToPos",
                                  "Actor.SetActorMoveToNpc",
                                  "Actor.SetActorMoveToGoods",
                                  "ActorInfo.New",
                                  "PlayerInfo.New",
                                  "CommonUtility.Vec2.Equal",
                                  "CommonUtility.Vec2.RandomPos",
                                  "DataProperty.DataList.GetEnumerator",
                                  "AnimalKillPreviewTool.UpdatePreviewShadow"};
    // `rfind` with position 0 can match only at the start of the line, so this is a prefix test.
    // The colon closes the member's name: "ActorInfo.New:" matches a line about that member but
    // not one that begins with "ActorInfo.NewFrom:". An empty report passes.
    for (const std::string &line : eng::reflect::TypeRegistry::Get().Unconverted())
        for (const char *member : wanted) EXPECT_NE(line.rfind(std::string(member) + ":", 0), 0u) << line;
}

}  // namespace

namespace {

// The small classes that the scripts get for the standard types, files, preferences,
// timing, web pages, animation and tweens do what their names say.
TEST_F(BindingRegistry, ScriptsUseTheSmallServiceClasses) {
    // The raw pointer is taken before ownership moves to `SetDevice`, as the unique pointer is
    // empty afterwards. It stays usable only while this device remains installed. Installing it
    // ahead of the web view calls lets the test look up what they sent to the plugin.
    auto device = std::make_unique<eng::DesktopDevice>();
    eng::DesktopDevice *phone = device.get();
    eng::SetDevice(std::move(device));
    io_test::LocalHttpServer server;
    ASSERT_TRUE(server.ready()) << "the local server did not start";
    lua.SetGlobal("pageUrl", eng::Value(server.Http("/ok")));
    std::filesystem::path page = support::DataDir() / "page.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the script runs.
    std::ofstream(page) << "hello page";
    lua.SetGlobal("pageFile", eng::Value("file://" + page.string()));
    auto view = eng::Object::Create("WebPage")->AddComponent<WebView::WebViewObject>();
    lua.SetGlobal("view", eng::Value(eng::Handle<eng::Entity>(view.Get())));
    // The request is started here but finishes during later frames, so `request` is a global. The
    // refused file address goes through `pcall`, which turns the error into a false result and a
    // message; without it the chunk would stop and `DoString` would fail.
    lua.DoString(R"(
        local span = Std.TimeSpan.FromMinutes(90)
        checks = { span:Hours(), span:Minutes(), span:TotalSeconds() }
        local start = Std.DateTime.FromUnixMilliseconds(86400000 * 365)
        local later = start:AddHours(25)
        dates = { start:Year(), later:Day() - start:Day(), later:Subtract(start):TotalHours(), start:ToString() }

        local bag = Std.Collections.Dictionary_string_object.New()
        bag:Add('a', 1)
        bag:Set('b', 'two')
        local addedAgain = bag:Add('a', 5)
        local found, value = bag:TryGetValue('b')
        dictionary = { bag:Count(), tostring(addedAgain), tostring(found), value, table.concat(bag:Keys(), ',') }

        paths = { PATH.Combine('a/', '/b'), PATH.GetFileNameWithoutExtension('x/y/z.tar.ab'), PATH.GetExtension('p.ab') }

        eng.PreferenceStore.SetInt('bindings.count', 42)
        prefs = { eng.PreferenceStore.GetInt('bindings.count'), tostring(eng.PreferenceStore.HasKey('bindings.none')) }

        eng.Profiler.BeginSample('outer')
        eng.Profiler.BeginSample('inner')
        eng.Profiler.EndSample()
        openSamples = eng.Profiler.openSampleCount
        eng.Profiler.EndSample()

        view:Init(function(text) pageSaid = text end)
        view:LoadURL('https://example.invalid/page')

        request = eng.WebRequest.Get(pageUrl)
        request:SendWebRequest()
        -- Scripts request over http and https only.
        local fetched, why = pcall(eng.WebRequest.Get, pageFile)
        fileRequest = tostring(fetched) .. ' ' .. tostring(why)
    )",
                 "=test");
    // `Hours` and `Minutes` are the parts of the span while `TotalSeconds` is the whole of it: 90
    // minutes are 1 hour and 30 minutes, or 5400 seconds.
    EXPECT_EQ(Eval("table.concat(checks, ',')").AsText(), "1,30,5400");
    // 365 days after the Unix epoch is the first of January 1971, since 1970 was no leap year.
    // Adding 25 hours gives 01:00 on the second, so the day differs by 1 while the total stays 25.
    EXPECT_EQ(Eval("table.concat(dates, '|')").AsText(), "1971|1|25|1971-01-01 00:00:00");
    // The second `Add` for 'a' returns false and leaves the count at 2, whereas `Set` creates 'b'
    // without a prior `Add`. The keys are expected in the order they were put in.
    EXPECT_EQ(Eval("table.concat(dictionary, ',')").AsText(), "2,false,true,two,a,b");
    // Joining drops the doubled slash between 'a/' and '/b'. Only the last extension is removed,
    // so 'z.tar.ab' becomes 'z.tar', and an extension keeps its dot.
    EXPECT_EQ(Eval("table.concat(paths, ',')").AsText(), "a/b,z.tar,.ab");
    EXPECT_EQ(Eval("table.concat(prefs, ',')").AsText(), "42,false");
    // The script read the count after closing the inner sample and before closing the outer one,
    // hence 1. The native check that follows sees 0, as both samples are closed by then.
    EXPECT_EQ(Eval("openSamples").AsInt(), 1);
    EXPECT_EQ(eng::Profiler::openSampleCount(), 0);

    // The page load is checked through the calls recorded by the device, where the URL is the
    // second argument. The message back is then played by hand through `CallFromJS`, which must
    // reach the function the script gave to `Init`.
    auto loads = phone->CallsOf(WebView::WebViewObject::kPluginClass, "loadURL");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args.at(1).AsText(), "https://example.invalid/page");
    view->CallFromJS("from the page");
    EXPECT_EQ(lua.GetGlobal("pageSaid").AsText(), "from the page");

    EXPECT_NE(Eval("fileRequest").AsText().find("false"), std::string::npos);
    EXPECT_NE(
        Eval("fileRequest").AsText().find("is a file address; scripts request only over http and https"),
        std::string::npos)
        << Eval("fileRequest").AsText();
    // Running a frame per turn gives the request its chance to progress. The deadline turns a
    // stuck request into a failed check instead of an endless loop, and the steady clock keeps it
    // unaffected by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Eval("request.isDone").AsBool() && std::chrono::steady_clock::now() < until) Frames(1);
    EXPECT_TRUE(Eval("request.isDone").AsBool());
    EXPECT_EQ(Eval("request.downloadHandler.text").AsText(), "hello");
    EXPECT_EQ(Eval("request.error").AsText(), "");
    // No frames run between sending and checking, so the failed connection must already be
    // reported as done when `SendWebRequest` returns, with its cause in `error` and no exception
    // raised.
    lua.DoString("post = eng.WebRequest.New('http://127.0.0.1:1/x', 'POST'); post:SendWebRequest()", "=test");
    EXPECT_TRUE(Eval("post.isDone").AsBool());
    EXPECT_NE(Eval("post.error").AsText(), "");
}

TEST_F(BindingRegistry, AScriptAlignsAndShadesATextMeshLabel) {
    auto label = eng::Object::Create("Label")->AddComponent<eng::TextMeshLabel>();
    lua.SetGlobal("label", eng::Value(eng::Handle<eng::Entity>(label.Get())));
    // The gradient is assigned and read back through the label, so the values make the full trip
    // into native code and out again. `bottomLeft` is not set by the script, and its red of 1
    // comes from the white that a new gradient starts with.
    lua.DoString(R"(
        label.alignmentOptions = eng.TextAlignmentOptions.BottomRight
        local gradient = eng.VertexGradient.New()
        gradient.topLeft = eng.Color.New(1, 0, 0, 1)
        gradient.bottomRight = eng.Color.New(0, 0, 1, 1)
        label.colorGradient = gradient
        local back = label.colorGradient
        corners = { back.topLeft.r, back.topLeft.g, back.bottomRight.r, back.bottomRight.b, back.bottomLeft.r }
    )",
                 "=test");
    EXPECT_EQ(label->alignment(), eng::TextAnchor::LowerRight);
    EXPECT_EQ(Eval("table.concat(corners, ',')").AsText(), "1,0,0,1,1")
        << "red top left, blue bottom right, white else";
}

TEST_F(BindingRegistry, ScriptTweensFollowTheirPathAndRotationModes) {
    auto node = eng::Object::Create("Walker");
    lua.SetGlobal("walker", eng::Value(eng::Handle<eng::Entity>(node.Get())));
    // The walk starts at (0, 1, 0) and its points lie at height 5, yet the top-down mode follows
    // only x and z, so it ends at (2, 1, 2). The rotation runs on the same transform at the same
    // time, which also checks that neither tween stops the other.
    lua.DoString(R"(
        local t = walker.transform
        t.position = eng.Vec3.New(0, 1, 0)
        local points = { eng.Vec3.New(2, 5, 0), eng.Vec3.New(2, 5, 2) }
        eng.Tweens.Path(t, points, 0.1, eng.PathType.Linear, eng.PathMode.TopDown2D):SetEase(eng.Ease.Linear)
        eng.Tweens.Rotate(t, eng.Vec3.New(0, 90, 0), 0.1, eng.RotateMode.Fast)
    )",
                 "=test");
    Frames(10);
    eng::Vec3 at = node->transform()->position();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-4f) << "the ground plane path keeps its height";
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
    EXPECT_NEAR(node->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

// A script makes cells, links them through parentGrid as the link test does, and walks the
// chain back; the cell it links is its own object, which native code sees too.
TEST_F(BindingRegistry, AScriptSetsAndReadsParentGrid) {
    // The chain is goal (2,2), middle (1,2), start (1,1). A cell without a parent must read as nil
    // and not as an empty object, because that is what ends the `while` loop. `middle.G` is
    // written after the link is made, so finding 1 through `goal.parentGrid` shows that the link
    // refers to the cell and is no copy. The three cells are globals because later chunks use
    // them.
    lua.DoString(R"(
        local Grid = Brenic.Tilemap.TilemapGrid
        start = Grid.New(1, 1)
        middle = Grid.New(1, 2)
        goal = Grid.New()
        goal.X, goal.Y = 2, 2
        middle.parentGrid = start
        goal.parentGrid = middle
        middle.G = 1
        local cells, cell = {}, goal
        while cell do
            cells[#cells + 1] = cell.X .. ',' .. cell.Y
            cell = cell.parentGrid
        end
        path = table.concat(cells, ' ')
        startHasNone = start.parentGrid == nil
        sameCell = goal.parentGrid == middle
    )",
                 "=test");
    EXPECT_EQ(Eval("path").AsText(), "2,2 1,2 1,1");
    EXPECT_TRUE(Eval("startHasNone").AsBool());
    EXPECT_TRUE(Eval("sameCell").AsBool());
    EXPECT_EQ(Eval("goal.parentGrid.G").AsInt(), 1);

    // Native code holds the script's cell itself: a later write by the script reaches it.
    eng::Value goal = lua.GetGlobal("goal");
    // `held` owns nothing, and `native` is only a reference reached through it, so `goal` has to
    // stay alive while either is used.
    const auto *held = goal.Unbox<std::shared_ptr<Brenic::Tilemap::TilemapGrid>>();
    ASSERT_NE(held, nullptr);
    const auto &native = *held;
    ASSERT_TRUE(native->parentGrid);
    lua.DoString("middle.F = 7 goal.H = 3", "=test");
    EXPECT_EQ(native->parentGrid->F, 7);
    EXPECT_EQ(native->H, 3);
    EXPECT_EQ(native->parentGrid->parentGrid->Y, 1);

    // Nil from a script clears the native link, so the reads through `native->parentGrid` have to
    // come before this line. The assignment after it passes a value of the wrong type, which must
    // raise an error instead of being taken as nil.
    lua.DoString("goal.parentGrid = nil", "=test");
    EXPECT_TRUE(Eval("goal.parentGrid == nil").AsBool());
    EXPECT_THROW(lua.DoString("goal.parentGrid = eng.Vec3.New(1, 2, 3)", "=test"), eng::Error);
}

}  // namespace
