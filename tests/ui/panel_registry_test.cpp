/*
 * Opens and closes scripted panels over the event bus and checks what the registry does with their
 * depth, parent, visibility and lifetime. A test adds its panel templates first, then calls
 * StartUI, then drives the panels with Open, Close or a dispatched event. Results are read from
 * the UIManager singleton, from the stage's record of camera and frame-rate switches, and from the
 * hook log, which TakeHooks returns and empties. Parking under a full-screen panel waits for the
 * end of a frame, so those checks need Frames first, while panels come back at once on a close.
 */
#include <gtest/gtest.h>

#include "core/events/event_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "panel_fixture.h"
#include "ui/ui_depth.h"

namespace {

using paneltest::PanelTest;

// Runs on a manual wall clock, so how long a panel has been hidden depends on what a test adds to
// the time and not on how fast it runs.
class Registry : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        clock->wallMilliseconds = 1'700'000'000'000;
        eng::InstallClock(clock);
    }
    // Undoes SetUp in reverse: the installed clock is global and would otherwise outlast this
    // fixture.
    void TearDown() override {
        eng::InstallClock(nullptr);
        PanelTest::TearDown();
    }
    // Gives -1 for a name the registry does not hold, so a failed open shows up as a wrong depth
    // and not as a read through an empty handle.
    static int Depth(const std::string &name) { return Panel(name) ? Panel(name)->GetPanelDepth() : -1; }
    // Has no such fallback: the panel must be registered when this is called.
    static eng::Handle<eng::Transform> ParentOf(const std::string &name) {
        return Panel(name)->transform()->parent();
    }

    // Shared with the engine once installed, so a test can move the time by writing to this
    // object.
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();
};

TEST_F(Registry, TheLastOpenedPanelOfAKindGoesOnTop) {
    AddLoggingPanel("Panel_A");
    AddLoggingPanel("Panel_B");
    AddLoggingPanel("Panel_Over", "\"isOverlayPanel\": true");
    StartUI();
    Open("Panel_A");
    Open("Panel_B");
    EXPECT_EQ(Depth("Panel_A"), 2025);
    EXPECT_EQ(Depth("Panel_B"), 2050);
    Open("Panel_A");
    EXPECT_EQ(Depth("Panel_A"), 2075) << "A was not at the counter, so it rises above B";
    // A's depth already equals the counter, 2075, so the open neither raises the panel nor uses up
    // a step.
    Open("Panel_A");
    EXPECT_EQ(Depth("Panel_A"), 2075) << "the panel on top keeps its depth";
    Open("Panel_Over");
    EXPECT_EQ(Depth("Panel_Over"), 2025) << "overlay panels count on their own";
    EXPECT_EQ(ParentOf("Panel_Over"), UGUIOverlayRoot::Inst()->PanelContainer->transform());
    EXPECT_EQ(ParentOf("Panel_A"), UGUIRoot::Inst()->PanelContainer->transform());

    // A fixed depth from the table leaves the counters alone.
    Open("Panel_Wait");
    EXPECT_EQ(Depth("Panel_Wait"), 6000);
    Open("Panel_B");
    // The counter still stood at 2075 after the fixed 6000, so B gets the next step, 2100.
    EXPECT_EQ(Depth("Panel_B"), 2100);
    // The panel's canvas takes the depth, and the ones nested inside it follow.
    EXPECT_EQ(Panel("Panel_B")->GetComponent<eng::Canvas>()->sortingOrder(), 2100);
}

TEST_F(Registry, AReleasedRegistryForgetsItsPanelsAndCountsFromTheBaseAgain) {
    AddLoggingPanel("Panel_A");
    AddLoggingPanel("Panel_B");
    StartUI();
    Open("Panel_A");
    Open("Panel_B");
    ASSERT_EQ(Depth("Panel_B"), 2050);
    // Kept to show at the end that the later Panel_A is a different object under the same name.
    eng::Handle<IPanel> first = Panel("Panel_A");
    UIManager::Inst().Release();
    EXPECT_FALSE(Panel("Panel_A"));
    EXPECT_EQ(UIManager::Inst().curOrder, UIManager::kBaseOrder);
    Open("Panel_A");
    EXPECT_FALSE(Panel("Panel_A")) << "a released registry no longer hears the bus";
    // Registered again, as a new start does, it makes its panels anew from the base depth.
    UIManager::Inst().Init();
    // Opened in the opposite order from before, so B now gets 2025: depth follows the order of
    // opening and nothing is remembered from before the release.
    Open("Panel_B");
    EXPECT_EQ(Depth("Panel_B"), 2025);
    Open("Panel_A");
    EXPECT_EQ(Depth("Panel_A"), 2050);
    EXPECT_NE(Panel("Panel_A"), first);
}

TEST_F(Registry, OpeningAVisiblePanelTakesTheNewParameterWithoutOnOpen) {
    StartUI();
    CustomEventSystem::EventManager::Dispatch("OPEN_UI", eng::Value::Box(UIParams("Panel_Login", "first")));
    EXPECT_EQ(ModuleField("Panel_Login", "openCount").AsInt(), 1);
    CustomEventSystem::EventManager::Dispatch("OPEN_UI", eng::Value::Box(UIParams("Panel_Login", "second")));
    EXPECT_EQ(ModuleField("Panel_Login", "openCount").AsInt(), 1);
    EXPECT_EQ(Panel("Panel_Login")->openUIParam.AsText(), "second");
    // The module's copy still says "first" because OnOpen did not run again, while the panel's
    // openUIParam above already has the new value.
    EXPECT_EQ(ModuleField("Panel_Login", "param").AsText(), "first");
    // A script opens with a table {name, parameter}.
    Close("Panel_Login");
    // The panel is hidden at this point, so this open does run OnOpen: the count goes to 2 and the
    // module sees the new parameter.
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(29, {'Panel_Login', 'third'})");
    EXPECT_EQ(ModuleField("Panel_Login", "openCount").AsInt(), 2);
    EXPECT_EQ(ModuleField("Panel_Login", "param").AsText(), "third");
}

// The depths run from 2025 for Panel_1 to 2175 for Panel_7. The check runs inside a close, before
// the closing panel counts as hidden, and does nothing until more than five others are. Closing
// Panel_7 finds six, keeps the five deepest, 2050 to 2150, and drops Panel_1. Six panels are then
// left, as Panel_7 itself is hidden afterwards.
TEST_F(Registry, ACloseKeepsTheFiveDeepestRecentlyHiddenPanels) {
    const std::vector<std::string> names = {"Panel_1", "Panel_2", "Panel_3", "Panel_4",
                                            "Panel_5", "Panel_6", "Panel_7"};
    for (const std::string &name : names) AddLoggingPanel(name);
    StartUI();
    for (const std::string &name : names) Open(name);
    for (int i = 0; i < 6; ++i) Close(names[i]);
    // Five were hidden when the sixth closed; the sixth was still visible then.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Panel(names[i])) << names[i];
    Close("Panel_7");
    Frames(1);
    EXPECT_FALSE(Panel("Panel_1")) << "the shallowest of six hidden panels goes";
    for (int i = 1; i < 7; ++i) EXPECT_TRUE(Panel(names[i])) << names[i];
    EXPECT_EQ(TakeHooks().find("Panel_1:OnDestroy") != std::string::npos, true);

    // Panels hidden more than 120 s ago go too, once more than five are hidden.
    clock->wallMilliseconds += 121'000;
    Open("Panel_1");
    Open("Panel_2");
    Close("Panel_1");
    Close("Panel_2");
    Frames(1);
    int kept = 0;
    for (const std::string &name : names) kept += Panel(name) ? 1 : 0;
    EXPECT_EQ(kept, 2) << "only the recently hidden Panel_1 and the closing Panel_2 stay";
    EXPECT_TRUE(Panel("Panel_1"));
    EXPECT_TRUE(Panel("Panel_2"));
}

TEST_F(Registry, AFullScreenPanelParksThoseBelowAndGivesThemBack) {
    AddLoggingPanel("Panel_A");
    AddLoggingPanel("Panel_B");
    AddLoggingPanel("Panel_Full", "\"isFullScreen\": true");
    AddLoggingPanel("Panel_Top");
    AddLoggingPanel("Panel_Cover", "\"isFullScreen\": true");
    StartUI();
    eng::Handle<eng::Transform> parking = UGUIRoot::Inst()->FullPanelHideContainer->transform();
    eng::Handle<eng::Transform> shown = UGUIRoot::Inst()->PanelContainer->transform();
    Open("Panel_A");
    Open("Panel_B");
    Open("Panel_Full");
    EXPECT_EQ(ParentOf("Panel_A"), shown) << "parking waits for the end of the frame";
    EXPECT_TRUE(stage->cameraOn);
    Frames(1);
    EXPECT_EQ(ParentOf("Panel_A"), parking);
    EXPECT_EQ(ParentOf("Panel_B"), parking);
    EXPECT_EQ(ParentOf("Panel_Full"), shown);
    EXPECT_FALSE(stage->cameraOn);

    // A second full-screen panel above a normal one.
    Open("Panel_Top");
    Open("Panel_Cover");
    Frames(1);
    EXPECT_EQ(ParentOf("Panel_Full"), parking);
    EXPECT_EQ(ParentOf("Panel_Top"), parking);
    // Empties the log, so that the next reading holds the hooks of this one close.
    TakeHooks();
    Close("Panel_Cover");
    // Panels are given back from the top down, and the walk ends at the first full-screen one, so
    // A and B are not in the list. The covering panel's own OnClose comes last.
    EXPECT_EQ(TakeHooks(), "Panel_Top:OnMoveToPanelNode Panel_Full:OnMoveToPanelNode Panel_Cover:OnClose");
    EXPECT_EQ(ParentOf("Panel_Full"), shown);
    EXPECT_EQ(ParentOf("Panel_A"), parking) << "below a full-screen panel that is still open";
    EXPECT_FALSE(stage->cameraOn);
    // No full-screen panel is left after this, so the two lowest panels and the world camera come
    // back in the same call, without a frame in between.
    Close("Panel_Full");
    EXPECT_EQ(ParentOf("Panel_A"), shown);
    EXPECT_EQ(ParentOf("Panel_B"), shown);
    EXPECT_TRUE(stage->cameraOn);
}

TEST_F(Registry, TheBackKeyClosesTheTopClosablePanel) {
    AddLoggingPanel("Panel_Shop");
    AddLoggingPanel("Panel_Bag");
    StartUI();
    Open("Panel_Wait");
    Open("Panel_Joystick");  // no such template: nothing opens
    // Panel_Wait is the one visible panel, at depth 6000. It is passed over and not treated as a
    // stop: the calls below still reach the shop and the bag beneath it.
    EXPECT_FALSE(UIManager::Inst().EscapeKeyClosePanel()) << "the wait panel is never closed by the key";
    Open("Panel_Shop");
    Open("Panel_Bag");
    EXPECT_TRUE(UIManager::Inst().EscapeKeyClosePanel());
    EXPECT_FALSE(Panel("Panel_Bag")->IsVisible());
    EXPECT_TRUE(Panel("Panel_Shop")->IsVisible());
    EXPECT_TRUE(UIManager::Inst().EscapeKeyClosePanel());
    EXPECT_FALSE(UIManager::Inst().EscapeKeyClosePanel());
    EXPECT_TRUE(Panel("Panel_Wait")->IsVisible());

    // On equal depths the first in registry order goes.
    Open("Panel_Shop");
    Open("Panel_Bag");
    // Both now have the same depth. The shop was made first, and hiding and reopening kept its
    // place in the registry, so it is the one to close.
    Panel("Panel_Bag")->SetPanelDepth(Depth("Panel_Shop"));
    EXPECT_TRUE(UIManager::Inst().EscapeKeyClosePanel());
    EXPECT_FALSE(Panel("Panel_Shop")->IsVisible());
    EXPECT_TRUE(Panel("Panel_Bag")->IsVisible());

    UIManager::Inst().enableAndroidEscapeClose = false;
    EXPECT_FALSE(UIManager::Inst().EscapeKeyClosePanel());
    EXPECT_TRUE(Panel("Panel_Bag")->IsVisible());
}

TEST_F(Registry, CloseAllHidesOrDestroysEveryPanelButTheLoadingPanel) {
    AddLoggingPanel("Panel_Shop");
    AddLoggingPanel("Panel_Bag");
    StartUI();
    for (const char *name : {"Panel_Loading", "Panel_Shop", "Panel_Bag"}) Open(name);
    TakeHooks();
    // Without a parameter the event hides the panels and keeps them registered; with true, further
    // down, it destroys them and empties the registry.
    CustomEventSystem::EventManager::Dispatch("CLOSE_ALL_UI");
    EXPECT_EQ(TakeHooks(), "Panel_Shop:OnClose Panel_Bag:OnClose") << "the CloseAll hook is not used";
    EXPECT_TRUE(Panel("Panel_Loading")->IsVisible());

    // Taken before the registry is emptied, since the panel cannot be looked up by name
    // afterwards.
    eng::Handle<IPanel> loading = Panel("Panel_Loading");
    CustomEventSystem::EventManager::Dispatch("CLOSE_ALL_UI", true);
    EXPECT_TRUE(UIManager::Inst().uiDict.empty());
    EXPECT_TRUE(loading) << "the loading panel's object stays";
    // Both panels were already hidden, so destroying them logs no second OnClose.
    EXPECT_EQ(TakeHooks(), "Panel_Shop:OnDestroy Panel_Bag:OnDestroy");
}

TEST_F(Registry, HooksThatOpenAndCloseDuringAWalkLeaveTheRegistrySound) {
    for (const char *name : {"Panel_A", "Panel_B", "Panel_C"}) AddLoggingPanel(name);
    AddLoggingPanel("Panel_Full", "\"isFullScreen\": true");
    StartUI();
    // Parking A closes B, which the same walk visits next; closing A during CloseAll opens C.
    Lua().DoString(R"(Reactions = {
        ['Panel_A:OnMoveToHideNode'] = function() LuaFramework.LuaEventManager.Dispatch(30, 'Panel_B') end,
        ['Panel_A:OnClose'] = function() LuaFramework.LuaEventManager.Dispatch(29, 'Panel_C') end,
    })");
    Open("Panel_A");
    Open("Panel_B");
    Open("Panel_Full");
    Frames(1);
    EXPECT_EQ(ParentOf("Panel_A"), UGUIRoot::Inst()->FullPanelHideContainer->transform());
    EXPECT_FALSE(Panel("Panel_B")->IsVisible());
    EXPECT_EQ(ParentOf("Panel_B"), UGUIRoot::Inst()->PanelContainer->transform())
        << "hidden before its turn came";

    CustomEventSystem::EventManager::Dispatch("CLOSE_ALL_UI");
    EXPECT_TRUE(Panel("Panel_C")->IsVisible()) << "opened by a hook during the walk, after it was collected";
    EXPECT_FALSE(Panel("Panel_A")->IsVisible());
    EXPECT_FALSE(Panel("Panel_Full")->IsVisible());
    EXPECT_TRUE(stage->cameraOn);
    // Closing Panel_Full inside the interrupted walk must still take it off this list, or the
    // camera would stay off with nothing covering the screen.
    EXPECT_TRUE(UIManager::Inst().fullScreenUI.empty());
}

TEST_F(Registry, AnOpenHookThatDestroysEveryPanelEndsTheRequest) {
    AddLoggingPanel("Panel_A");
    AddLoggingPanel("Panel_B");
    StartUI();
    Open("Panel_B");
    // Event 31 with true destroys every panel, including the one whose OnOpen is still running.
    Lua().DoString(R"(Reactions = {
        ['Panel_A:OnOpen'] = function() LuaFramework.LuaEventManager.Dispatch(31, true) end,
    })");
    Open("Panel_A");
    Frames(2);
    EXPECT_FALSE(Panel("Panel_A"));
    EXPECT_TRUE(UIManager::Inst().uiDict.empty());
    // B took 2025 before A was opened; had A's open run on to its end, the counter would read
    // 2050.
    EXPECT_EQ(UIManager::Inst().curOrder, 2025) << "the destroyed panel takes no depth";
}

TEST_F(Registry, APanelThatCannotBeMadeLeavesNoTrace) {
    // The template loads but has a bare transform and no panel component, so creation fails later
    // than for a missing template, after a copy has been made.
    AddPanel("Panel_Plain",
             R"({"objects": [{"name": "Panel_Plain", "components": [{"type": "eng.RectTransform"}]}]})", "");
    StartUI();
    support::LogCapture log;
    Open("Panel_Missing");
    EXPECT_TRUE(log.Contains("CreatePanel panelName: Panel_Missing "));
    Open("Panel_Plain");
    EXPECT_TRUE(log.Contains("CreatePanel panelName: Panel_Plain ")) << "a template without a script panel";
    EXPECT_TRUE(UIManager::Inst().uiDict.empty());
    EXPECT_EQ(UIManager::Inst().curOrder, 2000);
    EXPECT_FALSE(UI::GetRoot()->Find("Panel_Plain")) << "a template without a script panel leaves no copy";
    // Closing a name that was never opened only forgets it among the fast panels.
    Close("Panel_Missing");
    // No fast panel was open, so forgetting the name must not send a switch back to the default
    // rate.
    EXPECT_TRUE(stage->fps.empty());
}

TEST_F(Registry, FastPanelsRaiseTheFrameRateWhileOpen) {
    AddLoggingPanel("Panel_Fight", "\"isHighFpsPanel\": true");
    AddLoggingPanel("Panel_Full", "\"isFullScreen\": true");
    StartUI();
    Open("Panel_Fight");
    // Opening a fast panel that is already open must not ask for the high rate a second time.
    Open("Panel_Fight");
    EXPECT_EQ(stage->fps, std::vector<std::string>{"high"});
    EXPECT_TRUE(UIManager::Inst().IsOpenHighFpsUI());
    Open("Panel_Full");
    Frames(1);
    EXPECT_EQ(stage->fps, std::vector<std::string>{"high"}) << "the world camera goes off, the rate stays";
    Close("Panel_Fight");
    EXPECT_EQ(stage->fps, (std::vector<std::string>{"high", "default"}));
    EXPECT_FALSE(UIManager::Inst().IsOpenHighFpsUI());
    // Without a zone or battle camera the camera switch does nothing.
    stage->hasCamera = false;
    Close("Panel_Full");
    EXPECT_FALSE(stage->cameraOn);
}

}  // namespace
