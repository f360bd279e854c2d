// A panel driven by its script module through taps and the back key, seen in the drawn
// frames: open, layering above the panel it covers, parking under a full-screen panel,
// the back key, the cache, and the close.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "panel_fixture.h"
#include "ui/lua_behaviour.h"

namespace {

using paneltest::PanelTest;

const eng::Color kBackdrop{0.08f, 0.09f, 0.12f, 1};
// Each colour is at full strength in different channels, so one sampled pixel tells which object
// covers it: shop red, bag button green, close button blue, bag yellow.
const eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

/// What a scene framework does with the back key.
class BackKey : public eng::Behaviour {
public:
    int unanswered = 0;

protected:
    void Update() override {
        // The back-key test comes first because EscapeKeyClosePanel closes a panel as it answers;
        // the short circuit keeps it from running on frames without a press.
        if (eng::Input::backPressed() && !UIManager::Inst().EscapeKeyClosePanel()) ++unanswered;
    }
};

// New returns the state table with the class as metatable, and __index points back at the class,
// so the hooks are found there while awakes and opens stay per instance. Buttons are bound by
// object name in OnAwake; their handlers go through the event bus, not through the panel.
constexpr const char *kShopModule = R"(
local OPEN_UI, CLOSE_UI = 29, 30
local Panel_Shop = {}
Panel_Shop.__index = Panel_Shop

function Panel_Shop.New(class)
    return setmetatable({ awakes = 0, opens = 0 }, class)
end

function Panel_Shop:OnAwake(gameObject, panel)
    self.awakes = self.awakes + 1
    panel:AddClick('Button_Bag', Panel_Shop.OnClickBag, 'ui_click')
    panel:AddClick('Button_Close', Panel_Shop.OnClickClose, '')
end

function Panel_Shop:OnOpen() self.opens = self.opens + 1 end
function Panel_Shop:OnClickBag() LuaFramework.LuaEventManager.Dispatch(OPEN_UI, 'Panel_Bag') end
function Panel_Shop:OnClickClose() LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_Shop') end

return Panel_Shop
)";

class Journey : public PanelTest {
protected:
    // A skip raised in SetUp keeps the test body from running, while TearDown still runs, so the
    // base fixture must be set up before the check.
    void SetUp() override {
        PanelTest::SetUp();
        if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    }
    static std::string Button(const char *name, eng::Vec2 at, eng::Color color) {
        return ImageObject(name, {300, 150}, at, color);
    }
};

TEST_F(Journey, AScriptModuleDrivesItsPanelThroughTapsAndTheBackKey) {
    AddLoggingPanel(
        "Panel_Shop", "", kRed, {1200, 700}, {0, 0},
        Button("Button_Bag", {-300, -200}, kGreen) + ", " + Button("Button_Close", {300, -200}, kBlue));
    // Written after AddLoggingPanel and before StartUI, so this script is what the path holds when
    // the UI starts.
    eng::WriteFileAtomically(package / "resources/Lua/UI/Panel/Panel_Shop.lua", std::string(kShopModule));
    AddLoggingPanel("Panel_Bag", "\"isFullScreen\": true", kYellow, {800, 400}, {0, 100});
    StartUI();
    auto keys = eng::Object::Create("Framework")->AddComponent<BackKey>();

    // The script opens its shop.
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(29, 'Panel_Shop')");
    Frames(1);
    const eng::Image &opened = Shot("ui_journey_opened.png");
    // The point {-500, 250} lies inside the shop, which spans 600 to each side and 350 up and
    // down, but clear of both buttons and of the bag, whose left edge is at -400. Later frames
    // sample it again to tell whether the shop is on screen.
    EXPECT_TRUE(Near(At(opened, {-500, 250}), kRed));
    EXPECT_TRUE(Near(At(opened, {-300, -200}), kGreen));
    // The depth counter starts at 2000 and goes up by 25 for a panel that is raised: 2025 for the
    // shop, then 2050 for the bag.
    EXPECT_EQ(Panel("Panel_Shop")->GetPanelDepth(), 2025);

    // A tap on its bag button opens the full-screen bag above it, which parks the shop.
    // Clicks are throttled to one each 0.2 s of game time, counted from the start.
    Frames(10);
    TapAt({-300, -200});
    EXPECT_EQ(stage->sounds, std::vector<std::string>{"ui_click"});
    ASSERT_TRUE(Panel("Panel_Bag"));
    EXPECT_EQ(Panel("Panel_Bag")->GetPanelDepth(), 2050);
    // Parking is put off to the end of the frame, so one must pass before the covered shop leaves
    // the picture.
    Frames(1);
    const eng::Image &covered = Shot("ui_journey_covered.png");
    EXPECT_TRUE(Near(At(covered, {0, 100}), kYellow));
    EXPECT_TRUE(Near(At(covered, {-500, 250}), kBackdrop)) << "the shop is parked off the screen";
    EXPECT_FALSE(stage->cameraOn);

    // The back key closes the bag and brings the shop back.
    eng::Input::InjectKey(eng::KeyCode::Escape, true);
    // Press and release are injected around separate frames, so that BackKey's Update runs while
    // the press is current.
    Frames(1);
    eng::Input::InjectKey(eng::KeyCode::Escape, false);
    Frames(1);
    const eng::Image &back = Shot("ui_journey_back.png");
    EXPECT_TRUE(Near(At(back, {-500, 250}), kRed));
    // This point lies under both panels and was yellow a moment ago, so red here shows that the
    // bag is gone as well as the shop being back.
    EXPECT_TRUE(Near(At(back, {0, 100}), kRed));
    EXPECT_TRUE(stage->cameraOn);
    EXPECT_EQ(keys->unanswered, 0);

    // Its close button hides it; the registry keeps it for the next open.
    TapAt({300, -200});
    Frames(1);
    EXPECT_TRUE(Near(At(Shot("ui_journey_closed.png"), {-500, 250}), kBackdrop));
    eng::Handle<IPanel> cached = Panel("Panel_Shop");
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->IsVisible());

    // Opened again it is the same panel, and it rises above the bag's last depth.
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(29, 'Panel_Shop')");
    Frames(1);
    EXPECT_EQ(Panel("Panel_Shop"), cached);
    EXPECT_EQ(ModuleField("Panel_Shop", "awakes").AsInt(), 1);
    EXPECT_EQ(ModuleField("Panel_Shop", "opens").AsInt(), 2);
    // Closing the bag did not lower the counter from 2050, so the reopened shop gets 2050 + 25.
    EXPECT_EQ(cached->GetPanelDepth(), 2075);
    EXPECT_TRUE(Near(At(Shot("ui_journey_reopened.png"), {-500, 250}), kRed));

    // With only its own panels left, the back key closes the shop, then answers no more.
    for (int press = 0; press < 2; ++press) {
        eng::Input::InjectKey(eng::KeyCode::Escape, true);
        Frames(1);
        eng::Input::InjectKey(eng::KeyCode::Escape, false);
        Frames(1);
    }
    EXPECT_FALSE(cached->IsVisible());
    // The first press is answered by closing the shop and the second finds nothing to close, so
    // the count goes from 0 to 1, not 2.
    EXPECT_EQ(keys->unanswered, 1) << "the framework would ask the platform to quit";
}

}  // namespace

namespace {

// Handlers note their calls in a global Lua table, Clicks, which the C++ side reads back as text.
// Deriving from Journey means these tests are also skipped where no drawing context can be made.
class Clicks : public Journey {
protected:
    // The text passed in becomes the body of OnAwake, so it can use self, gameObject and panel; an
    // empty string gives a hook that binds nothing.
    void OpenShopWith(const std::string &onAwake) {
        const std::string module =
            "local M = {}\nM.__index = M\nfunction M.New(class) return setmetatable({}, class) end\n"
            "function M:OnAwake(gameObject, panel)\n" +
            onAwake + "\nend\nreturn M\n";
        AddLoggingPanel("Panel_Shop", "", kRed, {1200, 700}, {0, 0}, Button("Button_Buy", {0, -200}, kGreen));
        eng::WriteFileAtomically(package / "resources/Lua/UI/Panel/Panel_Shop.lua", module);
        StartUI();
        // Must exist before the first tap, since table.insert raises an error on a nil table.
        Lua().DoString("Clicks = {}");
        Open("Panel_Shop");
        Frames(10);  // past the click throttle's first 0.2 s
    }
    // Joins the noted calls with spaces and empties the table in the same chunk, so the next call
    // reports later clicks alone; no clicks give an empty string.
    static std::string TakeClicks() {
        Lua().DoString("ClickText = table.concat(Clicks, ' '); Clicks = {}");
        return Global("ClickText");
    }
};

TEST_F(Clicks, ASecondBindingReplacesTheFirstAndTheSoundComesFirst) {
    // Holds the number of sounds started at the moment of each probe call. The probe captures
    // locals by reference, so it has to be taken off the bus before the test returns.
    std::vector<std::size_t> soundsAtCall;
    CustomEventSystem::EventManager::EventListenerDelegate probe(
        [&](const eng::Value &) { soundsAtCall.push_back(stage->sounds.size()); });
    // The script dispatches the number 500, which reaches listeners registered under the text
    // "500".
    CustomEventSystem::EventManager::AddListener("500", probe);
    OpenShopWith(R"(
        self.first = function(module, button) table.insert(Clicks, 'first:' .. button.name) end
        panel:AddClick('Button_Buy', self.first, 'common_ButtonClick')
        panel:AddClick('Button_Buy', function(module, button)
            LuaFramework.LuaEventManager.Dispatch(500, 'clicked')
            table.insert(Clicks, (module == self and 'second:' or 'stranger:') .. button.name)
        end, 'common_ButtonClick'))");
    TapAt({0, -200});
    // An exact match also rules out the replaced handler, whose "first:" entry would show up in
    // the same text.
    EXPECT_EQ(TakeClicks(), "second:Button_Buy");
    EXPECT_EQ(soundsAtCall, std::vector<std::size_t>{1}) << "the click sound started before the script ran";
    CustomEventSystem::EventManager::RemoveListener("500", probe);
}

TEST_F(Clicks, AnEmptySoundNamePlaysNothingAndARemovedClickIsGone) {
    OpenShopWith(R"(
        panel:AddClick('Button_Buy', function() table.insert(Clicks, 'buy') end, '')
        self.panel = panel)");
    TapAt({0, -200});
    EXPECT_EQ(TakeClicks(), "buy");
    EXPECT_TRUE(stage->sounds.empty());

    eng::Handle<Panel_Lua> shop = Panel("Panel_Shop").As<Panel_Lua>();
    eng::Handle<eng::Object> button = shop->transform()->Find("Button_Buy")->object();
    shop->RemoveClick(button);
    // Waiting past the throttle makes the silence below mean that the binding is gone, not that
    // the tap came too soon.
    Frames(10);
    EXPECT_FALSE(button->GetComponent<UIEventListener>());
    TapAt({0, -200});
    EXPECT_EQ(TakeClicks(), "");
}

TEST_F(Clicks, AScriptComponentClearsItsClicksAtOnce) {
    OpenShopWith("");
    eng::Handle<eng::Object> button = Panel("Panel_Shop")->transform()->Find("Button_Buy")->object();
    auto behaviour = button->AddComponent<LuaBehaviour>();
    // The module is nil here, and Lua cannot concatenate nil, hence the tostring.
    Lua().DoString("Buy = function(module, clicked) table.insert(Clicks, 'buy:' .. tostring(module)) end");
    behaviour->AddClick(button, Lua().GetGlobal("Buy"));
    TapAt({0, -200});
    EXPECT_EQ(TakeClicks(), "buy:nil") << "a component without a module passes nil";
    EXPECT_EQ(stage->sounds, std::vector<std::string>{"common_ButtonClick"}) << "the scripts' default sound";

    behaviour->ClearClick();
    EXPECT_TRUE(LuaFramework::LuaManager::Inst()->clearLuaFuncDict.empty())
        << "released at once, not deferred";
    Frames(10);
    TapAt({0, -200});
    EXPECT_EQ(TakeClicks(), "");
    EXPECT_TRUE(button->GetComponent<UIEventListener>()) << "the listener stays";
}

}  // namespace
