// A panel driven by its script module and the back key, seen in the drawn frames: open,
// parking under a full-screen panel, the back key, the cache, layering and the close.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "panel_fixture.h"

namespace {

using paneltest::PanelTest;

const eng::Color kBackdrop{0.08f, 0.09f, 0.12f, 1};
const eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

/// What a scene framework does with the back key.
class BackKey : public eng::Behaviour {
public:
    int unanswered = 0;

protected:
    void Update() override {
        if (eng::Input::backPressed() && !UIManager::Inst().EscapeKeyClosePanel()) ++unanswered;
    }
};

constexpr const char *kShopModule = R"(
local OPEN_UI, CLOSE_UI = 29, 30
local Panel_Shop = {}
Panel_Shop.__index = Panel_Shop

function Panel_Shop.New(class)
    return setmetatable({ awakes = 0, opens = 0 }, class)
end

function Panel_Shop:OnAwake(gameObject, panel)
    self.awakes = self.awakes + 1
end

function Panel_Shop:OnOpen() self.opens = self.opens + 1 end
function Panel_Shop:OnClickBag() LuaFramework.LuaEventManager.Dispatch(OPEN_UI, 'Panel_Bag') end
function Panel_Shop:OnClickClose() LuaFramework.LuaEventManager.Dispatch(CLOSE_UI, 'Panel_Shop') end

return Panel_Shop
)";

class Journey : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    }
    /// Runs one of the shop module's handlers, as its button would.
    static void PressButton(const std::string &handler) {
        eng::Handle<Panel_Lua> shop = Panel("Panel_Shop").As<Panel_Lua>();
        ASSERT_TRUE(shop);
        eng::LuaTable module = shop->LuaModule();
        module.GetFunction(handler).Call(module);
        Frames(1);
    }
    static std::string Button(const char *name, eng::Vec2 at, eng::Color color) {
        return std::string("{\"name\": \"") + name +
               "\", \"layer\": \"UI\", \"components\": [{\"type\": \"eng.RectTransform\", \"fields\": "
               "{\"sizeDelta\": [300, 150], \"anchoredPosition\": [" +
               std::to_string(at.x) + ", " + std::to_string(at.y) +
               "]}}, {\"type\": \"eng.UIImage\", \"fields\": "
               "{\"color\": [" +
               std::to_string(color.r) + ", " + std::to_string(color.g) + ", " + std::to_string(color.b) +
               ", 1]}}]}";
    }
};

TEST_F(Journey, AScriptModuleDrivesItsPanelAndTheBackKeyClosesIt) {
    AddLoggingPanel(
        "Panel_Shop", "", kRed, {1200, 700}, {0, 0},
        Button("Button_Bag", {-300, -200}, kGreen) + ", " + Button("Button_Close", {300, -200}, kBlue));
    eng::WriteFileAtomically(package / "resources/Lua/UI/Panel/Panel_Shop.lua", std::string(kShopModule));
    AddLoggingPanel("Panel_Bag", "\"isFullScreen\": true", kYellow, {800, 400}, {0, 100});
    StartUI();
    auto keys = eng::Object::Create("Framework")->AddComponent<BackKey>();

    // The script opens its shop.
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(29, 'Panel_Shop')");
    Frames(1);
    const eng::Image &opened = Shot("ui_journey_opened.png");
    EXPECT_TRUE(Near(At(opened, {-500, 250}), kRed));
    EXPECT_TRUE(Near(At(opened, {-300, -200}), kGreen));
    EXPECT_EQ(Panel("Panel_Shop")->GetPanelDepth(), 2025);

    // Its bag handler opens the full-screen bag above it, which parks the shop.
    PressButton("OnClickBag");
    ASSERT_TRUE(Panel("Panel_Bag"));
    EXPECT_EQ(Panel("Panel_Bag")->GetPanelDepth(), 2050);
    Frames(1);
    const eng::Image &covered = Shot("ui_journey_covered.png");
    EXPECT_TRUE(Near(At(covered, {0, 100}), kYellow));
    EXPECT_TRUE(Near(At(covered, {-500, 250}), kBackdrop)) << "the shop is parked off the screen";
    EXPECT_FALSE(stage->cameraOn);

    // The back key closes the bag and brings the shop back.
    eng::Input::InjectKey(eng::KeyCode::Escape, true);
    Frames(1);
    eng::Input::InjectKey(eng::KeyCode::Escape, false);
    Frames(1);
    const eng::Image &back = Shot("ui_journey_back.png");
    EXPECT_TRUE(Near(At(back, {-500, 250}), kRed));
    EXPECT_TRUE(Near(At(back, {0, 100}), kRed));
    EXPECT_TRUE(stage->cameraOn);
    EXPECT_EQ(keys->unanswered, 0);

    // Its close handler hides it; the registry keeps it for the next open.
    PressButton("OnClickClose");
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
    EXPECT_EQ(keys->unanswered, 1) << "the framework would ask the platform to quit";
}

}  // namespace
