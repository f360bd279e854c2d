// The launch panels of the first scene, made from the sample's own templates: the state
// texts and the progress of the launch panel, its version line and quiet mode, and the tips
// dialog's buttons and the language fonts.
#include "shell/launch/launch_panels.h"
#include <set>
#include "core/events/event_const.h"
#include "core/language/localization_util.h"

#include "engine/app/frame_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/sdk/sdk_util.h"
#include "resources/update/game_entry_state.h"
#include "shell/launch/panel_launch_ui.h"
#include "shell_fixture.h"
#include "support/bus_listeners.h"
#include "ui/widgets/hyperlink_text.h"

namespace shelltest {
namespace {

using CustomEventSystem::EventConst;
using GameEntry::GameEntryState;
using GameEntry::Panel_LaunchUI;

// Makes the launch panels from their templates and reads back what the player would see: label
// texts, active objects and fonts. The launch panel is driven mainly through the event bus, with
// Raise sending a state and Text reading the label right after it, and the dialog and policy page
// through their buttons' click events. Language and quiet mode are shared static settings that the
// panels consult, so a test sets them before the step that is to notice them.
class LaunchPanelTest : public LaunchTest {
protected:
    // Returns an empty handle when the template yields no object, so a test can assert on the
    // result instead of failing inside the helper.
    eng::Handle<Panel_LaunchUI> Launch() {
        auto object = CreateLaunchPanel(Panel_LaunchUI::kTemplate);
        return object ? object->GetComponent<Panel_LaunchUI>() : eng::Handle<Panel_LaunchUI>();
    }
    static void Raise(GameEntryState state) {
        CustomEventSystem::EventManager::Dispatch(EventConst::SET_GAME_ENTRY_STATE, int(state));
    }
    static std::string Text(const eng::Handle<eng::TextMeshLabel> &label) {
        // The question mark tells a missing label from one whose text was cleared, which several
        // tests expect to be empty.
        return label ? label->text() : "?";
    }
};

TEST_F(LaunchPanelTest, EachStateShowsItsTextAndTheBarOnlyWhileSomethingIsMeasured) {
    auto panel = Launch();
    ASSERT_TRUE(panel);
    const struct {
        GameEntryState state;
        const char *text;
        bool bar;
    } cases[] = {{GameEntryState::INIT_SDK, "正在初始化……", false},
                 {GameEntryState::INIT_GAME, "请稍候……", false},
                 {GameEntryState::CHECK_ANDROID_PATCH, "正在检查更新……", false},
                 {GameEntryState::DOWNLOADING_ANDROID_PATCH, "正在下载更新……", true},
                 {GameEntryState::GAME_START_STEP_2, "正在下载资源……", true},
                 {GameEntryState::UPDATE_SERVER_LIST, "正在获取服务器列表……", false}};
    // One panel goes through all the states in turn, so the last case also proves that the bar
    // shown for the resource download is hidden again.
    for (const auto &c : cases) {
        Raise(c.state);
        EXPECT_EQ(Text(panel->tipsLabel), c.text) << int(c.state);
        EXPECT_EQ(panel->processSlider->object()->activeSelf(), c.bar) << int(c.state);
    }
    // A state outside the table only clears.
    CustomEventSystem::EventManager::Dispatch(EventConst::SET_GAME_ENTRY_STATE, 7);
    // The label still held the server list text before this event, so an empty text shows that the
    // unknown state cleared it.
    EXPECT_EQ(Text(panel->tipsLabel), "");
    EXPECT_FALSE(panel->processSlider->object()->activeSelf());
}

TEST_F(LaunchPanelTest, PreloadResStartsTheGameOnceBeforeItsTextIsSet) {
    auto panel = Launch();
    std::vector<std::string> textsAtStart;
    support::BusListeners listeners;
    listeners.Add(std::string(EventConst::START_INIT_GAME),
                  [&](const eng::Value &) { textsAtStart.push_back(Text(panel->tipsLabel)); });
    Raise(GameEntryState::PRELOAD_RES);
    EXPECT_EQ(textsAtStart, std::vector<std::string>{""});
    EXPECT_EQ(Text(panel->tipsLabel), "正在加载游戏……");
}

TEST_F(LaunchPanelTest, ProgressShowsMegabytesAndAPercentage) {
    auto panel = Launch();
    const struct {
        int current, total;
        // A total of zero gives an empty amount and 0%, so there is no division by it. 1048576 of
        // 3145728 bytes is 1.0M of 3.0M, and 33.3 is shown as 33%.
        const char *amount, *percent;
    } downloads[] = {
        {0, 0, "", "0%"}, {524288, 1048576, "0.5M/1.0M", "50%"}, {1048576, 3145728, "1.0M/3.0M", "33%"}};
    for (const auto &d : downloads) {
        panel->SetProcess(d.current, d.total);
        EXPECT_EQ(Text(panel->processLabel), d.amount);
        EXPECT_EQ(Text(panel->processAnimLabel), d.percent);
    }
    // Progress beyond the total is capped: 3 of 2 shows 100%, not 150%. Preloading has no byte
    // amount, so the 1.0M/3.0M left by the last download must go as well.
    panel->SetPreloadResProcess(3, 2);
    EXPECT_EQ(Text(panel->processAnimLabel), "100%");
    EXPECT_EQ(Text(panel->processLabel), "");
    panel->SetPreloadResProcess(0.5f, 1);
    EXPECT_EQ(Text(panel->processAnimLabel), "50%");
}

TEST_F(LaunchPanelTest, TheVersionLineEndsWithTheChannelAbbreviationWhenThereIsOne) {
    auto panel = Launch();
    SDKUtil::Inst().CurChannelCategoryAbbr = "";
    panel->SetVersion("3", "1");
    const std::string line = Text(panel->versionLabel);
    // rfind with position 0 matches at the very start or not at all, which makes it a test for the
    // prefix.
    EXPECT_EQ(line.rfind("Ver:", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.find(" Res:")), " Res:3 Pkg:1");
    SDKUtil::Inst().CurChannelCategoryAbbr = "kr";
    panel->SetVersion("3", "1");
    // The position found in the first line is reused, which holds because the part before " Res:"
    // is the same in both.
    EXPECT_EQ(Text(panel->versionLabel).substr(line.find(" Res:")), " Res:3 Pkg:1 kr");
    // Quiet mode blanks the whole line, even with an abbreviation set.
    ResService::AssetsUtil::openRGXLog = true;
    panel->SetVersion("3", "1");
    EXPECT_EQ(Text(panel->versionLabel), "");
}

TEST_F(LaunchPanelTest, TheWaitingAnimationLoopsItsLoadingClipFromTheStart) {
    auto panel = Launch();
    ASSERT_TRUE(panel && panel->loadingAnim);
    EXPECT_TRUE(panel->loadingAnim->playing());
    EXPECT_TRUE(panel->loadingAnim->CheckIsHaveAni("Loading"));
    auto image = panel->loadingAnim->image;
    ASSERT_TRUE(image);
    std::set<std::string> frames;
    for (int frame = 0; frame < 60; ++frame) {
        eng::FrameLoop::RunFrame();
        // The set keeps distinct sprite names, so a picture that stands still for 60 frames would
        // leave one entry.
        if (image->sprite()) frames.insert(image->sprite()->name());
    }
    EXPECT_GE(frames.size(), 3u) << "the dot steps through its frames, and round again";
    EXPECT_TRUE(panel->loadingAnim->playing());
}

TEST_F(LaunchPanelTest, QuietModeShowsOneTextAndNoBar) {
    auto panel = Launch();
    // The flag is set after the panel was made and still counts, because it is consulted when the
    // state arrives. The same state would otherwise show the download text and the bar.
    ResService::AssetsUtil::openRGXLog = true;
    Raise(GameEntryState::GAME_START_STEP_2);
    EXPECT_EQ(Text(panel->tipsLabel), "正在加载游戏……");
    EXPECT_FALSE(panel->processSlider->object()->activeSelf());
    EXPECT_FALSE(panel->processLabel->enabled());
    EXPECT_FALSE(panel->loadingAnim->object()->activeSelf());
}

TEST_F(LaunchPanelTest, EnglishTakesTheEnglishTipsTable) {
    // Chosen before the panel is made, so that its texts are read under English from the
    // beginning.
    LocalizationUtil::CurLocalizationType(LocalizationType::EN);
    auto panel = Launch();
    Raise(GameEntryState::GAME_START_STEP_2);
    EXPECT_EQ(Text(panel->tipsLabel), "Downloading resources…");
    EXPECT_EQ(panel->GetLaunchStr("TipsErrorRetry"), "Retry");
    // An unknown key gives an empty text, not the key itself.
    EXPECT_EQ(panel->GetLaunchStr("NoSuchRow"), "");
}

TEST_F(LaunchPanelTest, TheDialogHidesBeforeItsActionRunsAndAnswersOnlyOnce) {
    auto tips = Panel_StartGameTips::Inst();
    ASSERT_TRUE(tips);
    EXPECT_FALSE(tips->object()->activeSelf());
    int first = 0, cancels = 0;
    tips->OpenTipsDetails(
        "first", "Retry", "Quit",
        [&] {
            ++first;
            // Still visible here would hide the new content right after.
            EXPECT_FALSE(tips->object()->activeSelf());
            // Reopening from inside the action is the hard case: the dialog has to hide first and
            // run the action afterwards, or it would close the content that was just put in.
            tips->OpenTipsDetails("second", "Retry", "Quit", nullptr, nullptr);
        },
        [&] { ++cancels; });
    EXPECT_TRUE(tips->object()->activeSelf());
    EXPECT_FALSE(tips->tipsSingleBtn->object()->activeSelf());
    // This click hides the dialog, runs the first action and so ends with the second content on
    // show.
    tips->tipsConfirmBtn->onClick.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(tips->object()->activeSelf());
    EXPECT_EQ(Text(tips->mLabels["Detail"]), "second");
    // The second content has no actions, so this click must cope with an empty one. The click
    // after it finds the dialog already answered, and neither may run the first action again.
    tips->tipsConfirmBtn->onClick.Invoke();
    tips->tipsConfirmBtn->onClick.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(cancels, 0);

    int single = 0;
    tips->OnOpenTipsWithSingleBtn("restart", "OK", [&] { ++single; });
    // The two layouts exclude each other: the single button replaces the pair, having been hidden
    // while the pair was shown.
    EXPECT_TRUE(tips->tipsSingleBtn->object()->activeSelf());
    EXPECT_FALSE(tips->tipsCancelBtn->object()->activeSelf());
    tips->tipsSingleBtn->onClick.Invoke();
    EXPECT_EQ(single, 1);
}

// The privacy agreement's detail text carries the link "privacy": a tap on its words opens
// the policy page at the deployment's address, a tap beside them opens nothing.
TEST_F(LaunchPanelTest, TappingThePrivacyLinkOfTheDetailTextOpensThePolicyPage) {
    // A language with a launch font: the labels keep the package's font and lay out glyphs.
    LocalizationUtil::CurLocalizationType(LocalizationType::CN);
    auto tips = Panel_StartGameTips::Inst();
    ASSERT_TRUE(tips);
    tips->OpenTipsDetails("请阅读<link=\"privacy\">隐私政策</link>", "同意", "退出", nullptr, nullptr);
    // The link's boxes come from the text layout, so a frame is run before they are read.
    eng::FrameLoop::RunFrame();
    auto label = tips->mLabels["Detail"];
    auto selector = label->object()->GetComponent<TMPUTextLinkSelector>();
    ASSERT_TRUE(selector);
    const auto &links = label->generator().links();
    ASSERT_EQ(links.size(), 1u);
    ASSERT_FALSE(links[0].boxes.empty());
    auto tapAt = [&](eng::Vec2 local) {
        // The box is in the label's own space, whereas a pointer event carries screen positions,
        // hence the way through world space. Press and release share one position, so the tap is
        // no drag.
        const eng::Vec3 world = label->transform()->TransformPoint({local.x, local.y, 0});
        eng::PointerEventData tap;
        tap.position = tap.pressPosition = eng::RectTransformUtility::WorldToScreenPoint(nullptr, world);
        selector->OnPointerClick(tap);
    };
    support::LogCapture log;
    const eng::Rect box = links[0].boxes[0];
    // 60 units left of the link at the same height, which is beside the linked words.
    tapAt({box.xMin() - 60, box.center().y});
    // The page may not exist yet at this point, so the handle is tested before its object is
    // asked.
    EXPECT_FALSE(Panel_ProtocolUI::panel && Panel_ProtocolUI::panel->object()->activeSelf());
    tapAt(box.center());
    ASSERT_TRUE(Panel_ProtocolUI::panel);
    EXPECT_TRUE(Panel_ProtocolUI::panel->object()->activeSelf());
    EXPECT_TRUE(log.Contains("linkId privacy"));
    // The page is held in a static handle that outlives this function, so it is closed here rather
    // than left open.
    Panel_ProtocolUI::panel->ClosePanel();
}

TEST_F(LaunchPanelTest, ThePolicyPageClosesItsCallbackOnce) {
    auto page = Panel_ProtocolUI::Inst();
    ASSERT_TRUE(page);
    int closed = 0;
    page->OpenURL("https://example.invalid/privacy", [&] { ++closed; });
    EXPECT_TRUE(page->object()->activeSelf());
    page->closeImage->onClick.Invoke();
    // The image has already closed the page and used up the callback. Closing again must be
    // harmless and leave the count at 1.
    page->ClosePanel();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(page->object()->activeSelf());
}

TEST_F(LaunchPanelTest, ALanguageWithoutALaunchFontLeavesTheLabelsWithoutOne) {
    LocalizationUtil::CurLocalizationType(LocalizationType::CN);
    auto tips = Panel_StartGameTips::Inst();
    auto label = tips->mLabels["Detail"];
    ASSERT_TRUE(label);
    // Chinese and English keep the labels' font: the package's launch font.
    EXPECT_TRUE(label->font());
    LocalizationUtil::CurLocalizationType(LocalizationType::RU);
    // The label was made under Chinese and has its font already, so the change of language shows
    // once the fonts are refreshed.
    tips->object()->GetComponent<RefreshLaunchUIFont>()->RefreshTextFont();
    EXPECT_FALSE(label->font());
}

}  // namespace
}  // namespace shelltest
