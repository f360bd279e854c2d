/*
 * Checks independent UI helpers: Chinese initials, text length, input filtering, screen fitting,
 * guide lookup, a swaying node, pivot changes and date picking. The pure functions run over tables
 * or single calls with known results, while the components sit on scene objects and are driven by
 * stepping frames. Screen size and the device are state outside those objects, so a test that
 * depends on one sets it itself. Results of the pure fitting functions are compared exactly, which
 * pins their rounding as well as their formula.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "engine/ui/text.h"
#include "ui/widgets/battle_info_gyro.h"
#include "ui/widgets/guide_helper.h"
#include "ui/widgets/input_filters.h"
#include "ui/widgets/pick_date_helper.h"
#include "ui/widgets/screen_fit.h"
#include "ui/widgets/string_compare.h"
#include "ui/widgets/ui_extensions.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

class SmallWidgetsTest : public widgettest::WidgetTest {};

// A Chinese character gives one capital and other characters pass through in place, so 中a国 becomes
// ZaG. An empty text answers nullopt, not an empty string.
TEST_F(SmallWidgetsTest, ChineseInitialsComeFromThePinyinCollation) {
    const struct {
        const char *text;
        std::optional<std::string> initials;
    } cases[] = {
        {"张三", "ZS"},     {"李四", "LS"}, {"王五", "WW"},
        {"阿北", "AB"},     {"七", "Q"},    {"做座", "ZZ"},  // Late in the Z group.
        {"Tom 7", "Tom 7"},                                  // Below 256: unchanged.
        {"中a国", "ZaG"},   {"Ωあ", "Ωあ"},                  // Not Chinese: unchanged.
        {"", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(StringCompare::UtilIndexCode(c.text), c.initials) << c.text;
    EXPECT_EQ(StringCompare::GetOneIndex("刘备"), "L");
    EXPECT_EQ(StringCompare::GetOneIndex("x"), "x");
}

// The length counts characters by weight, not UTF-8 bytes: ab中 is 1 + 1 + 2 = 4, and é is 1
// although it takes two bytes.
TEST_F(SmallWidgetsTest, RealLengthCountsChineseDouble) {
    const struct {
        const char *text;
        int length;
    } cases[] = {{"", 0}, {"ab中", 4}, {"é", 1}, {"\xF0\x9F\x98\x80", 4}};
    for (auto [text, length] : cases) EXPECT_EQ(InputLimit::GetRealLen(text), length) << text;
}

TEST_F(SmallWidgetsTest, TypedEmojiTurnIntoSpacesUntilThePatternsAreCleared) {
    auto field = Child(root, "Name", {200, 30})->AddComponent<LimitEmojiInputField>();
    field->object()->AddComponent<uitest::Quad>();
    Frames(1);
    // Typed text reaches the field through focus, so the tap comes first and the assertion stops
    // the test if it missed.
    Tap(Screen({0, 0}));
    ASSERT_TRUE(field->isFocused());
    // The literal is cut in two because a hex escape swallows the hex digits after it, and b is
    // one. The two emoji take four and three bytes, yet one space is expected for each.
    ScreenInput::Text(
        "a\xF0\x9F\x98\x80\xE2\x9C\x82"
        "b");  // a, a face, scissors, b
    Frames(1);
    EXPECT_EQ(field->text(), "a  b");
    // Clearing changes what is typed afterwards: the two spaces already put in stay, and the same
    // face now passes through.
    field->ClearPatterns("");
    ScreenInput::Text("\xF0\x9F\x98\x80");
    Frames(1);
    EXPECT_EQ(field->text(), "a  b\xF0\x9F\x98\x80");
}

TEST_F(SmallWidgetsTest, ScreenFittingSizes) {
    // The screen is brought to the reference height first: 2340 x 720 / 1080 = 1560. At 16:9 that
    // width needs a height of 877.5, rounded up to 878, and the width gets 2 units more.
    EXPECT_EQ(UIBGScale::CoverSize({2340, 1080}, {1280, 720}), (Vec2{1562, 878}));
    EXPECT_EQ(UIBGScale::CoverSize({1296, 720}, {1280, 720}), (Vec2{1298, 730}))
        << "float steps: doubles would give a height of 729";
    EXPECT_EQ(UIBGScale::CoverSize({1328, 720}, {1280, 720}), (Vec2{1330, 747})) << "and 748 here";
    EXPECT_EQ(UIBGScale::CoverSize({1280, 720}, {1280, 720}), (Vec2{1282, 720}));
    // Here the width sets the scale: 1024 x 768 brought to width 1280 is 960 high, and 960 x 16 /
    // 9 = 1706.67. With the 2 extra units it rounds up to 1709.
    EXPECT_EQ(UIBGScale::CoverSize({1024, 768}, {1280, 720}), (Vec2{1709, 960})) << "a taller screen";
    EXPECT_EQ(FullScreen::FittedSize({1280, 720}, 720), (Vec2{1282, 720}));
    // The size is scaled to the given height and then widened by 2: 100 x 50 becomes 1440 x 720,
    // then 1442 x 720.
    EXPECT_EQ(FullScreen::FittedSize({100, 50}, 720), (Vec2{1442, 720}));
    // The reference resolution is the first argument and the screen the second; swapping them
    // would turn the comparison round.
    EXPECT_EQ(MibUIScale::MatchFor({1280, 720}, {1280, 720}), 1) << "the reference aspect matches height";
    EXPECT_EQ(MibUIScale::MatchFor({1280, 720}, {1024, 768}), 0) << "a narrower screen matches width";
}

TEST_F(SmallWidgetsTest, ScreenFittingFollowsTheWindowsShape) {
    // A launch-style root: the background finds the scaler on "UI Root" by name.
    auto uiRoot = Object::Create("UI Root");
    auto rootCanvas = uiRoot->AddComponent<Canvas>();
    auto scaler = uiRoot->AddComponent<CanvasScaler>();
    scaler->uiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({1920, 1080});
    // Half is neither of the values expected below, so a case passes only when MibUIScale has
    // written the match itself.
    scaler->matchWidthOrHeight(0.5f);
    UIScreen::size({1920, 1080});
    uiRoot->AddComponent<MibUIScale>();
    auto background = Child(uiRoot, "Image_Bg", {10, 10})->AddComponent<UIBGScale>();
    background->IsBeforeLogin = true;
    const struct {
        Vec2 screen;
        float match;
        Vec2 layout;
    } cases[] = {
        {{1920, 1080}, 1, {1920, 1080}},
        {{1024, 768}, 0, {1920, 1440}},  // narrower: the layout keeps its width
        {{1280, 720}, 1, {1920, 1080}},
        {{1366, 768}, 1, {1921, 1080}},
    };
    // The window changes shape while the components are alive, so they must follow it on later
    // frames and not just at their start. With match 0, 1024 x 768 at width 1920 is 768 x 1920 /
    // 1024 = 1440 high.
    for (const auto &c : cases) {
        UIScreen::size(c.screen);
        Frames(2);
        EXPECT_EQ(scaler->matchWidthOrHeight(), c.match) << c.screen.x << " x " << c.screen.y;
        const Vec2 layout = uiRoot->GetComponent<RectTransform>()->rect().size();
        EXPECT_NEAR(layout.x, c.layout.x, 1) << c.screen.x << " x " << c.screen.y;
        EXPECT_NEAR(layout.y, c.layout.y, 1) << c.screen.x << " x " << c.screen.y;
        // The background covers the layout at the reference's shape.
        const Vec2 cover = background->GetComponent<RectTransform>()->sizeDelta();
        EXPECT_GE(cover.x, layout.x - 0.5f) << c.screen.x << " x " << c.screen.y;
        EXPECT_GE(cover.y, layout.y - 0.5f) << c.screen.x << " x " << c.screen.y;
        // The 2 extra units of width are taken off before the shapes are compared.
        EXPECT_NEAR((cover.x - 2) / cover.y, 1920.0f / 1080, 0.01f) << c.screen.x << " x " << c.screen.y;
    }
    (void)rootCanvas;
}

TEST_F(SmallWidgetsTest, GuideTargetsAreFoundByTheSecondPartOfTheirName) {
    auto panel = Child(root, "Panel", {100, 100});
    auto helper = panel->AddComponent<GuideHelper>();
    Child(panel, "Btn_Bag_1", {10, 10})->AddComponent<GuideTargetObj>();
    auto later = Child(panel, "Icon_Bag", {10, 10});
    later->AddComponent<GuideTargetObj>();
    auto hidden = Child(panel, "Btn_Shop", {10, 10});
    hidden->AddComponent<GuideTargetObj>();
    hidden->SetActive(false);
    // A name without an underscore has no second part, and the gathering has to get past it.
    Child(panel, "Plain", {10, 10})->AddComponent<GuideTargetObj>();
    // The first lookup gathers the targets. Btn_Bag_1 and Icon_Bag share the second part Bag, and
    // the later child replaces the earlier one.
    EXPECT_EQ(helper->GetGuideTarget("Bag"), later->GetComponent<RectTransform>()) << "the later one wins";
    EXPECT_EQ(helper->GetGuideTarget("Shop"), hidden->GetComponent<RectTransform>());
    Child(panel, "Btn_Mail", {10, 10})->AddComponent<GuideTargetObj>();
    EXPECT_FALSE(helper->GetGuideTarget("Mail")) << "gathered once";
}

TEST_F(SmallWidgetsTest, TheGyroSwaysBetweenItsLimitsByFrames) {
    auto gyro = Object::Create("Gyro")->AddComponent<BattleInfoGyroController>();
    // A quarter is exact in binary, so the phases can be compared for equality. The phase gains
    // 0.25 a frame, turns at 1 on the fourth frame and then heads for the other limit.
    gyro->speed = 0.25f;
    std::vector<float> phases;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        phases.push_back(gyro->phase());
    }
    EXPECT_EQ(phases, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, -0.25f, -0.5f}));
    // Minus one degree reads back as 359, because the angles come back in the range from 0 to 360.
    EXPECT_NEAR(gyro->transform()->localEulerAngles().y, 359, 1e-3) << "-0.5 of 2 degrees";
}

TEST_F(SmallWidgetsTest, SetPivotKeepsTheRectangleInPlace) {
    auto rect = Child(root, "Map", {200, 100}, {30, 10})->GetComponent<RectTransform>();
    // With a scale other than 1, the move that makes up for the new pivot must be scaled too, or
    // the corners would shift.
    rect->transform()->localScale({2, 2, 1});
    const std::vector<Vec3> before = rect->GetWorldCorners();
    RectTranformExtension::SetPivot(rect, {0, 1});
    EXPECT_EQ(rect->pivot(), (Vec2{0, 1}));
    const std::vector<Vec3> after = rect->GetWorldCorners();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3);
    }
    EXPECT_FLOAT_EQ(ComponentExtensions::Remap(5, 0, 10, 100, 200), 150);
    EXPECT_EQ(UILuaInterface::Inst()->GetPing(), -1000);
    EXPECT_EQ(UILuaInterface::Inst(), UILuaInterface::Inst());
}

TEST_F(SmallWidgetsTest, PickedDatesReachTheLastScriptFunctionOnce) {
    // The scripted answer is addressed to an object named Managers, so one has to exist before the
    // picks.
    Object::Create("GameManager");
    Object::Create("Managers", Object::Find("GameManager"));
    auto device = std::make_unique<DesktopDevice>();
    // The pointer is moved into SetDevice below; this reference keeps the device reachable for
    // reading its calls.
    DesktopDevice &phone = *device;
    phone.SetAnswers(PickDateHelper::kDialogClass, "ShowDatePickDialog",
                     {{{"Managers", "PickDateCallback", "2026-12-28"}, 1}});
    SetDevice(std::move(device));
    auto helper = PickDateHelper::Inst();
    ASSERT_TRUE(helper);
    std::vector<std::string> first, second;
    helper->PickDate([&first](std::string d) { first.push_back(d); });
    helper->PickDate([&second](std::string d) { second.push_back(d); });
    Frames(3);
    EXPECT_TRUE(first.empty()) << "replaced before the answer";
    EXPECT_EQ(second, std::vector<std::string>{"2026-12-28"})
        << "called once, though both picks were answered";
    // Two recorded calls show that both picks reached the device, so the single result does not
    // come from a request that was never made.
    ASSERT_EQ(phone.CallsOf(PickDateHelper::kDialogClass, "ShowDatePickDialog").size(), 2u);
    EXPECT_EQ(phone.CallsOf(PickDateHelper::kDialogClass, "ShowDatePickDialog")[0].args.at(1).AsText(),
              "PickDateCallback");
    SetDevice(std::make_unique<DesktopDevice>());
}

}  // namespace
