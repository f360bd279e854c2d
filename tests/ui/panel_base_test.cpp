/*
 * Checks how panels open, close and leave the registry, from the blurred background to failing
 * scripts. A blur panel asks for a screenshot when opened and stays hidden until the fixture's
 * stage delivers one through Capture; the number of temporary textures in use then shows whether
 * each screenshot was handed back. The other tests cover close animations, module look-up, the
 * band used on tablet-like screens and widget bindings. Their script modules log each hook, and
 * TakeHooks gives the hooks logged since it was last called.
 */
#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "panel_fixture.h"
#include "ui/blur_effect_manager.h"

namespace {

using paneltest::PanelTest;

class BlurPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Added before any test calls StartUI, so the panel is known by the time the UI starts.
        AddLoggingPanel("Panel_Blur", "\"isOpenUIBlur\": true");
    }
    static std::shared_ptr<eng::RenderTexture> Screenshot() {
        // Comes from the pool of temporary textures, so a screenshot that a panel fails to release
        // keeps the count in use above 0.
        return eng::RenderTexture::GetTemporary(16, 16);
    }
};

TEST_F(BlurPanel, WaitsForItsScreenshotThenShowsIt) {
    StartUI();
    Open("Panel_Blur");
    eng::Handle<IPanel> panel = Panel("Panel_Blur");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->object()->activeSelf()) << "hidden until the screenshot comes";
    EXPECT_TRUE(panel->IsVisible()) << "but it counts as visible";
    // OnOpen is held back until the screenshot arrives, although the panel already has its depth.
    EXPECT_EQ(TakeHooks(), "Panel_Blur:OnAwake Panel_Blur:OnSetDepth");
    ASSERT_EQ(stage->waiting.size(), 1u);
    EXPECT_EQ(BlurEffectManager::Instance()->curPanel, panel);
    ASSERT_TRUE(panel->rawUIBlur);
    // Finding the name at position 0 makes this a prefix test, so an instance may carry a suffix.
    // The first child is drawn first and so lies behind the rest of the panel.
    EXPECT_EQ(panel->transform()->GetChild(0)->object()->name.rfind("Widget_BlurMask", 0), 0u)
        << "beneath the content";
    // Transparent while it waits, as there is no texture to show yet; the capture raises it to 1.
    EXPECT_EQ(panel->blurCanvasGroup->alpha(), 0);

    std::shared_ptr<eng::RenderTexture> shot = Screenshot();
    stage->Capture(shot);
    EXPECT_TRUE(panel->object()->activeSelf());
    EXPECT_EQ(TakeHooks(), "Panel_Blur:OnOpen");
    EXPECT_EQ(panel->rawUIBlur->texture(), shot);
    EXPECT_EQ(shot->name(), "UIBlurMask_Panel_Blur");
    EXPECT_EQ(panel->blurCanvasGroup->alpha(), 1);
    EXPECT_FALSE(BlurEffectManager::Instance()->curPanel);

    // A new screenshot replaces the old one, which goes back to the pool.
    Open("Panel_Blur");
    stage->Capture(Screenshot());
    // The second capture made two textures in all, so a count of 1 shows that the first was
    // released.
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 1);
    Close("Panel_Blur");
    EXPECT_FALSE(panel->rtBlur);
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0);
}

TEST_F(BlurPanel, ClosedBeforeItsScreenshotArrivesItStaysHidden) {
    StartUI();
    Open("Panel_Blur");
    Close("Panel_Blur");
    TakeHooks();
    // The capture still goes out after the close, and the texture must be released without showing
    // the panel or calling OnOpen.
    stage->Capture(Screenshot());
    eng::Handle<IPanel> panel = Panel("Panel_Blur");
    EXPECT_FALSE(panel->object()->activeSelf());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(TakeHooks(), "");
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0) << "the unwanted screenshot is released";
}

// Both requests receive the same texture. On the second delivery the old and the new screenshot
// are one, so releasing the old one as usual would hand the texture on screen back to the pool and
// leave a count of 0.
TEST_F(BlurPanel, OpenedTwiceWhileWaitingItKeepsTheOneScreenshotItShows) {
    StartUI();
    Open("Panel_Blur");
    Open("Panel_Blur");
    ASSERT_EQ(stage->waiting.size(), 2u) << "both requests wait for the same capture";
    std::shared_ptr<eng::RenderTexture> shot = Screenshot();
    stage->Capture(shot);
    eng::Handle<IPanel> panel = Panel("Panel_Blur");
    EXPECT_TRUE(panel->object()->activeSelf());
    EXPECT_EQ(panel->rtBlur, shot);
    EXPECT_EQ(panel->rawUIBlur->texture(), shot);
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 1) << "the shown screenshot is still held";
    Close("Panel_Blur");
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0);
}

TEST_F(BlurPanel, DestroyedWhileWaitingItCancelsTheRequest) {
    StartUI();
    Open("Panel_Blur");
    eng::Object::DestroyImmediate(Panel("Panel_Blur")->object());
    // A request left waiting would later deliver its capture to a destroyed panel.
    EXPECT_TRUE(stage->waiting.empty());
    EXPECT_EQ(stage->blurCloses, 1);
    // The registry has dropped the panel too, so the next Open makes a new one.
    EXPECT_FALSE(Panel("Panel_Blur"));

    // Destroyed while showing its screenshot: the texture goes back.
    Open("Panel_Blur");
    stage->Capture(Screenshot());
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 1);
    eng::Object::DestroyImmediate(Panel("Panel_Blur")->object());
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0);
}

TEST_F(BlurPanel, WithoutTheMaskTemplateItStillShows) {
    // Removed before the UI starts, so the blur mask cannot be created from its template. The
    // panel then has no image to show the screenshot in, but must still appear and release the
    // texture.
    std::filesystem::remove(package / "resources/UI/Widget/Common/Widget_BlurMask.prefab");
    support::LogCapture log;
    StartUI();
    Open("Panel_Blur");
    EXPECT_TRUE(log.Contains("!!! NotFind: Raw_UIBlur !!!"));
    eng::Handle<IPanel> panel = Panel("Panel_Blur");
    EXPECT_FALSE(panel->rawUIBlur);
    stage->Capture(Screenshot());
    EXPECT_TRUE(panel->object()->activeSelf());
    Close("Panel_Blur");
    EXPECT_EQ(eng::RenderTexture::temporaryInUse(), 0);
}

TEST_F(BlurPanel, WithNothingToMakeTheScreenshotItShowsAtOnce) {
    StartUI();
    eng::Handle<BlurEffectManager> manager = BlurEffectManager::Instance();
    ASSERT_TRUE(manager);
    // First the UI camera has no blur effect, then the scene has no manager at all.
    for (bool withoutManager : {false, true}) {
        // The manager goes last, since the first case needs it alive and destroying it cannot be
        // undone.
        if (withoutManager)
            eng::Object::DestroyImmediate(manager->object());
        else
            manager->uiCameraBlur = nullptr;
        Open("Panel_Blur");
        eng::Handle<IPanel> panel = Panel("Panel_Blur");
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->object()->activeSelf()) << "without a manager: " << withoutManager;
        EXPECT_TRUE(panel->IsVisible());
        // No wait may be left pending, or the panel would stand by for a screenshot that nobody
        // will take.
        EXPECT_FALSE(panel->isDelayVisible);
        EXPECT_NE(TakeHooks().find("Panel_Blur:OnOpen"), std::string::npos);
        // Closed again so that the second case also opens from the hidden state.
        Close("Panel_Blur");
        EXPECT_FALSE(panel->IsVisible());
    }
    EXPECT_TRUE(stage->waiting.empty());
}

TEST_F(PanelTest, HidingAPanelStampsItsCloseTimeAndShowingPutsItLast) {
    AddLoggingPanel("Panel_A");
    AddLoggingPanel("Panel_B");
    StartUI();
    Open("Panel_A");
    Open("Panel_B");
    eng::Handle<IPanel> a = Panel("Panel_A");
    EXPECT_EQ(a->LastCloseTime().year, 1) << "never closed: the minimum date";
    TakeHooks();
    // Asking for the current state changes nothing, so no hook runs. The second argument of the
    // call below forces the opening through, hooks included.
    a->SetVisible(true);
    EXPECT_EQ(TakeHooks(), "") << "already visible";
    a->SetVisible(true, true);
    EXPECT_EQ(TakeHooks(), "Panel_A:OnOpen");
    // The last sibling is drawn over the others, so showing Panel_A again lifts it above Panel_B.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), a->transform()->parent()->childCount() - 1);
    Close("Panel_A");
    EXPECT_GT(a->LastCloseTime().year, 2000);
    EXPECT_FALSE(a->object()->activeSelf());
}

TEST_F(PanelTest, APanelWithACloseAnimationLeavesAsItsAnimationEnds) {
    AddLoggingPanel("Panel_Scaled", "\"animationMode\": \"PanelScale\"");
    AddLoggingPanel("Panel_Clips", "\"animationMode\": \"Customize\"");
    StartUI();
    Open("Panel_Clips");
    Close("Panel_Clips");
    // Visibility and activity part ways here: the panel counts as closed at once, while its object
    // stays active so that its clips can play.
    EXPECT_FALSE(Panel("Panel_Clips")->IsVisible());
    EXPECT_TRUE(Panel("Panel_Clips")->object()->activeSelf()) << "its own clips take it away";

    eng::Handle<IPanel> scaled;
    Open("Panel_Scaled");
    scaled = Panel("Panel_Scaled");
    Close("Panel_Scaled");
    EXPECT_TRUE(scaled->object()->activeSelf()) << "the scale-out runs first";
    Frames(20);
    EXPECT_FALSE(scaled->object()->activeSelf());

    // Opened again while it scales out, it stays open at its full size.
    Open("Panel_Scaled");
    Frames(20);
    Close("Panel_Scaled");
    // Two frames leave the scale-out unfinished, so the new opening has to overrule a running
    // tween.
    Frames(2);
    Open("Panel_Scaled");
    Frames(20);
    EXPECT_TRUE(scaled->IsVisible());
    EXPECT_TRUE(scaled->object()->activeSelf());
    // Compared exactly, so the tween must end on 1 itself and not merely close to it.
    EXPECT_EQ(scaled->transform()->localScale(), (eng::Vec3{1, 1, 1}));
}

TEST_F(PanelTest, APanelWithoutAModuleLeavesTheRegistryWhenDestroyed) {
    // The template sets no fields on the script component, so this panel comes up without a panel
    // name of its own.
    AddPanel(
        "Panel_Bare",
        R"({"objects": [{"name": "Panel_Bare", "components": [{"type": "eng.RectTransform"}, {"type": "Panel_Lua"}]}]})",
        "");
    // The broken one's template asks for a close animation its missing module never runs.
    AddPanel("Panel_Broken",
             R"({"objects": [{"name": "Panel_Broken", "components": [{"type": "eng.RectTransform"},
                 {"type": "Panel_Lua", "fields": {"panelName": "Panel_Broken", "animationMode": "PanelScale"}}]}]})",
             "return {{{");
    StartUI();
    for (const char *name : {"Panel_Bare", "Panel_Broken"}) {
        Open(name);
        eng::Handle<Panel_Lua> panel = Panel(name).As<Panel_Lua>();
        // Checked first in each round because the lines below go through the handle.
        ASSERT_TRUE(panel) << name;
        EXPECT_FALSE(panel->luaBridge()) << name;
        EXPECT_TRUE(panel->IsVisible()) << name;
        Close(name);
        EXPECT_FALSE(panel->object()->activeSelf()) << name << " leaves the screen when closed";
        // Without a module no script hook can take part in the clean-up, so the component itself
        // has to remove its registry entry.
        eng::Object::DestroyImmediate(panel->object());
        EXPECT_FALSE(UIManager::Inst().uiDict.contains(name)) << name << " leaves no dead entry";
    }
}

TEST_F(PanelTest, AFailingDestroyHookStillUnregisters) {
    AddLoggingPanel("Panel_A");
    StartUI();
    Open("Panel_A");
    // The logging module looks up "panel:hook" in Reactions and calls what it finds, so this makes
    // the destroy hook raise an error.
    Lua().DoString("Reactions = {['Panel_A:OnDestroy'] = function() error('boom') end}");
    support::LogCapture log;
    // Destroy takes effect later than the call, so a frame has to run before the registry is
    // checked.
    eng::Object::Destroy(Panel("Panel_A")->object());
    Frames(1);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_FALSE(UIManager::Inst().uiDict.contains("Panel_A"));
}

TEST_F(PanelTest, AFailingScriptHookIsLoggedAndThePanelStillOpensAndClosesInFull) {
    AddLoggingPanel("Panel_A", "\"isHighFpsPanel\": true, \"isFullScreen\": true");
    AddLoggingPanel("Panel_B");
    StartUI();
    Open("Panel_B");
    // The opening, depth and closing hooks all raise an error, and the engine's own work around
    // each of them still has to be finished.
    Lua().DoString(
        "Reactions = {['Panel_A:OnOpen'] = function() error('open boom') end,"
        " ['Panel_A:OnSetDepth'] = function() error('depth boom') end,"
        " ['Panel_A:OnClose'] = function() error('close boom') end}");
    support::LogCapture log;
    EXPECT_NO_THROW(Open("Panel_A"));
    eng::Handle<IPanel> panel = Panel("Panel_A");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(log.Contains("open boom"));
    EXPECT_TRUE(log.Contains("depth boom"));
    EXPECT_EQ(panel->transform()->parent(), UGUIRoot::Inst()->PanelContainer->transform());
    EXPECT_EQ(panel->GetPanelDepth(), 2050) << "given its depth above the panel opened before";
    // The panel asks for the high frame rate through its template, and the request goes out even
    // though OnOpen failed.
    EXPECT_EQ(stage->fps, std::vector<std::string>{"high"});
    // The check that switches the scene camera off runs at the end of the frame, not inside Open.
    Frames(1);
    EXPECT_FALSE(stage->cameraOn) << "the end-of-frame check of a full-screen panel still runs";

    EXPECT_NO_THROW(Close("Panel_A"));
    EXPECT_TRUE(log.Contains("close boom"));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->object()->activeSelf());
    // Closing the full-screen panel uncovers the scene, so the camera must be back on in spite of
    // the failed OnClose.
    EXPECT_TRUE(stage->cameraOn);
    EXPECT_EQ(stage->fps, (std::vector<std::string>{"high", "default"})) << "the frame rate goes back";
}

TEST_F(PanelTest, TheModulePathComesFromTheMappingTableOrTheFolder) {
    const char *prefab = R"({"objects": [{"name": "NAME", "components": [{"type": "eng.RectTransform"},
        {"type": "Panel_Lua", "fields": {"panelName": "NAME", "luaFilePath": "Feature"}}]}]})";
    auto named = [&](const std::string &name) {
        std::string text = prefab;
        // Searches from the start after each replacement, so the new name must not contain "NAME"
        // itself or the loop would not end.
        for (std::size_t at; (at = text.find("NAME")) != std::string::npos;) text.replace(at, 4, name);
        return text;
    };
    AddPanel("Panel_Unmapped", named("Panel_Unmapped"), "");
    // Panel_Unmapped has no table row, so its module is looked for in the folder from its
    // template, Feature.
    eng::WriteFileAtomically(package / "resources/Lua/Feature/Panel_Unmapped.lua",
                             LoggingModule("Panel_Unmapped"));
    AddPanel("Panel_Mapped", named("Panel_Mapped"), "");
    // The template of Panel_Mapped names Feature as well, but its file lies in Elsewhere, so it
    // loads only if the table row wins over the folder.
    eng::WriteFileAtomically(package / "resources/Lua/Elsewhere/Panel_Mapped.lua",
                             LoggingModule("Panel_Mapped"));
    std::string mapping = *eng::ReadTextFile(support::SourceDir() / "sample/content/tables/UIMapping.xml");
    // The closing tag is 10 characters long; it is replaced by the new row followed by the same
    // tag, which keeps the table well formed.
    mapping.replace(mapping.find("</idspace>"), 10,
                    "\t<class id=\"90\" name=\"Panel_Mapped\" path=\"Elsewhere/\" />\n</idspace>");
    SetTable("UIMapping", mapping, false);
    support::LogCapture log;
    StartUI();
    Open("Panel_Unmapped");
    Open("Panel_Mapped");
    EXPECT_EQ(TakeHooks(),
              "Panel_Unmapped:OnAwake Panel_Unmapped:OnOpen Panel_Unmapped:OnSetDepth "
              "Panel_Mapped:OnAwake Panel_Mapped:OnOpen Panel_Mapped:OnSetDepth");
    EXPECT_EQ(log.Count("cannot find Panel_Unmapped in UIMapping.xml"), 1);
    EXPECT_FALSE(log.Contains("cannot find Panel_Mapped"));
    // The folder in the template has no slash at its end; the component adds it so that a file
    // name can follow.
    EXPECT_EQ(Panel("Panel_Unmapped").As<Panel_Lua>()->luaFilePath, "Feature/");

    // A script asking for the set-up again keeps the module instance the hooks use.
    eng::Handle<Panel_Lua> unmapped = Panel("Panel_Unmapped").As<Panel_Lua>();
    eng::LuaTable module = unmapped->LuaModule();
    // A second set-up must do nothing: a new instance would lose the state the hooks have built
    // up, and a new look-up would log the failure again.
    unmapped->InitLuaModule();
    EXPECT_TRUE(unmapped->LuaModule() == module);
    EXPECT_EQ(log.Count("cannot find Panel_Unmapped in UIMapping.xml"), 1);
}

TEST_F(PanelTest, ATabletLikeScreenFitsMaskedPanelsToACentredBand) {
    // Set before the UI starts, as the tablet decision depends on the screen's shape: 240 / 180 is
    // 1.33.
    ScreenSize(240, 180);  // 1.33 wide; the default test screen is 1.78
    AddLoggingPanel("Panel_Wide", "\"isIPadMask\": true");
    AddLoggingPanel("Panel_Plain");
    StartUI();
    Open("Panel_Wide");
    Open("Panel_Plain");
    EXPECT_TRUE(UIManager::Inst().isOpenIpadMask);
    auto wide = Panel("Panel_Wide")->GetComponent<eng::RectTransform>();
    EXPECT_EQ(wide->anchorMin(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(wide->anchorMax(), eng::Vec2(1, 0.5f));
    // The anchors span the width and meet at half the height, so the size adds nothing to the
    // width and sets the height to 1080 units, centred.
    EXPECT_EQ(wide->sizeDelta(), eng::Vec2(0, 1080));
    auto plain = Panel("Panel_Plain")->GetComponent<eng::RectTransform>();
    EXPECT_EQ(plain->anchorMax(), eng::Vec2(1, 1));
    // Anchored to the corners with no extra size, the unmasked panel fills its parent.
    EXPECT_EQ(plain->sizeDelta(), eng::Vec2(0, 0));

    // On such a screen the mask panel answers the registry's switch.
    UIManager::Inst().IsOpenIpadMask(true);
    EXPECT_TRUE(UIManager::Inst().IsShowPanel("Panel_IPadMask"));
    UIManager::Inst().IsOpenIpadMask(false);
    EXPECT_FALSE(UIManager::Inst().IsShowPanel("Panel_IPadMask"));

    // Placed over the deepest masked panel, in its root's panel node even while that
    // panel is parked under a full-screen one.
    UIManager::Inst().IsOpenIpadMask(true);
    eng::Handle<IPanel> masked = Panel("Panel_Wide");
    // Parks the panel by hand, as happens under a full-screen panel, so that its parent differs
    // from the node the mask belongs in.
    masked->transform()->SetParent(UGUIRoot::Inst()->FullPanelHideContainer->transform(), false);
    // Puts the panel in the set that the update searches for the deepest one, whether or not an
    // entry is there already.
    UIManager::Inst().ipadMaskUI.insert_or_assign("Panel_Wide", masked);
    UIManager::Inst().UpdateIPadMaskPanel();
    eng::Handle<IPanel> mask = Panel("Panel_IPadMask");
    // One step above the deepest masked panel puts the mask over it, while leaving room for panels
    // at greater depths.
    EXPECT_EQ(mask->GetPanelDepth(), masked->GetPanelDepth() + 1);
    EXPECT_EQ(mask->transform()->parent(), UGUIRoot::Inst()->PanelContainer->transform());
}

TEST_F(PanelTest, WidgetBindingsReplaceOrStackAsTheirKindDoes) {
    StartUI();
    Open("Panel_Login");
    eng::Handle<Panel_Lua> panel = Panel("Panel_Login").As<Panel_Lua>();
    eng::Handle<eng::Object> host = eng::Object::Create("Widgets", panel->object());
    auto toggle = eng::Object::Create("Toggle", host)->AddComponent<eng::Toggle>();
    auto slider = eng::Object::Create("Slider", host)->AddComponent<eng::Slider>();
    auto dropdown = eng::Object::Create("Dropdown", host)->AddComponent<eng::Dropdown>();
    // Logs the value alone, so the text shows how many bindings fired and with what, in the order
    // of the calls.
    Lua().DoString(
        "Calls = {} function Record(self, widget, value) table.insert(Calls, tostring(value)) end");
    eng::Value record = Lua().GetGlobal("Record");
    // Binds the same function twice to each widget, which tells replacing from stacking.
    for (int i = 0; i < 2; ++i) {
        panel->OnToggleValueChange(toggle, record);
        panel->OnSliderChange(slider, record);
    }
    // The toggle starts off, so flipping it logs one "true" from the single binding left. The
    // slider's change to 0.5 then logs twice.
    toggle->isOn(!toggle->isOn());
    slider->value(0.5f);
    Lua().DoString("CallText = table.concat(Calls, ' ')");
    EXPECT_EQ(Global("CallText"), "true 0.5 0.5") << "toggles replace, sliders stack";

    panel->InitDropdownOptions(dropdown, "a||b");
    ASSERT_EQ(dropdown->options.size(), 3u);
    // Two separators in a row give an empty option between "a" and "b", so the indices keep
    // matching the positions in the text.
    EXPECT_EQ(dropdown->options[1].text, "");
    EXPECT_EQ(dropdown->options[2].text, "b");
}

}  // namespace
