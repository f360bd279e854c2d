/*
 * Turns start-up states and progress numbers into the texts and bar of the launch screen. Awake
 * parses the tips table first, because later texts are looked up in it by row key, and subscribes
 * to the state event last. From then on a state event picks the tip and decides whether the bar is
 * visible, while the progress setters fill the bar through SetBar. Labels, slider and animation
 * may each be unset, so they are tested before use. The openRGXLog flag overrides the normal
 * display in both the state and the version text.
 */
#include "shell/launch/panel_launch_ui.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/language/localization_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/assets/resources.h"
#include "engine/math/text_format.h"
#include "engine/render/display.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/sdk/sdk_util.h"
#include "resources/paths/assets_util.h"
#include "resources/update/android_patch_handler.h"
#include "resources/update/game_entry_state.h"
#include "shell/launch/launch_panels.h"

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;

namespace GameEntry {
namespace {

constexpr double kMegabyte = 1048576;
constexpr const char *kLoadingClip = "Loading";

void SetText(const eng::Handle<eng::TextMeshLabel> &label, const std::string &text) {
    if (label) label->text(text);
}

// An empty optional means the asset is absent, which differs from an asset holding empty text.
// InitLaunchTips relies on this to decide on its fallback.
std::optional<std::string> BuiltinText(const std::string &path) {
    auto asset = eng::Resources::Load<eng::TextAsset>(path);
    if (!asset) return std::nullopt;
    return asset->text();
}

}  // namespace

void Panel_LaunchUI::Awake() {
    InitLaunchTips();
    UpdateBgImageSize();
    SetText(tipsLabel, "");
    SetText(versionLabel, "");
    SetText(processAnimLabel, "");
    if (loadingAnim) loadingAnim->PlayAnim(kLoadingClip, true);
    SetProcess(0, 0);
    // GetLaunchStr reads tipsConfigList, so this must come after InitLaunchTips or the title would
    // be empty.
    if (auto tips = Panel_StartGameTips::Inst()) tips->SetTitle(GetLaunchStr("TipsTitle"));
    EventManager::AddListener(EventConst::SET_GAME_ENTRY_STATE,
                              Listener::Method(this, &Panel_LaunchUI::ShowLaunchTips));
}

void Panel_LaunchUI::OnDestroy() {
    // The delegate is rebuilt from the same object and method as in Awake, so that it names the
    // same subscription. Left registered, it would point at a destroyed panel.
    EventManager::RemoveListener(EventConst::SET_GAME_ENTRY_STATE,
                                 Listener::Method(this, &Panel_LaunchUI::ShowLaunchTips));
}

// A non-default language tries the text whose path ends in "_" and the language name. If the
// language has no name or that asset is missing, the unsuffixed text is used. When the table is
// not parsed afterwards, tipsConfigList stays null and GetLaunchStr answers "" for each key.
void Panel_LaunchUI::InitLaunchTips() {
    std::optional<std::string> text;
    if (!LocalizationUtil::IsDefault())
        if (auto name = LocalizationTypeName(int(LocalizationUtil::CurLocalizationType())))
            text = BuiltinText(std::string(kTipsText) + "_" + *name);
    if (!text) text = BuiltinText(kTipsText);
    auto &tables = DataProperty::DataListManager::Inst();
    if (text) tables.Parse("", *text);
    tipsConfigList = tables.IsParse(kTipsTable) ? tables.GetDataList(kTipsTable) : nullptr;
}

// Enlarges the background until it covers the screen while keeping the proportions of the scaler's
// reference resolution. With a 1000x500 reference, a 3:1 screen gives width 1500 and height 750,
// and a 1:1 screen gives height 1000 and width 2000. Equal ratios keep the reference size.
void Panel_LaunchUI::UpdateBgImageSize() {
    eng::Handle<eng::Object> background = object()->FindChild("BgImage");
    eng::Handle<eng::Object> parent = object()->parent();
    if (!background || !parent) return;
    auto scaler = parent->GetComponent<eng::CanvasScaler>();
    auto rect = background->GetComponent<eng::RectTransform>();
    if (!scaler || !rect || eng::Display::height() <= 0) return;
    const int w = int(scaler->referenceResolution().x), h = int(scaler->referenceResolution().y);
    if (w <= 0 || h <= 0) return;
    const double screen = double(eng::Display::width()) / double(eng::Display::height());
    const double reference = double(w) / double(h);
    double width = w, height = h;
    if (reference < screen) {
        width = std::ceil(screen * h);
        height = std::ceil(width / w * h);
    } else if (reference > screen) {
        height = std::ceil(w / screen);
        width = std::ceil(height / h * w);
    }
    // Two extra units of width are added after the scaling, so 1500x750 is stored as 1502x750.
    rect->sizeDelta(eng::Vec2(float(width + 2), float(height)));
}

std::string Panel_LaunchUI::GetLaunchStr(const std::string &key) const {
    if (!tipsConfigList) return "";
    auto row = tipsConfigList->Get(key);
    return row ? row->GetString("tips") : "";
}

void Panel_LaunchUI::ShowBar(bool shown) {
    if (processSlider) processSlider->object()->SetActive(shown);
    if (processAnimLabel) processAnimLabel->object()->SetActive(shown);
}

// Clears the old state's texts and hides the bar before choosing, so a state without a case leaves
// a blank screen. Cases that report progress turn the bar back on.
void Panel_LaunchUI::ShowLaunchTips(const eng::Value &param) {
    SetText(processLabel, "");
    SetText(tipsLabel, "");
    ShowBar(false);
    const char *row = nullptr;
    switch (GameEntryState(param.AsInt())) {
        case GameEntryState::INIT_SDK:
            row = "SDKInit";
            break;
        case GameEntryState::INIT_GAME:
            row = "Waiting";
            break;
        case GameEntryState::CHECK_ANDROID_PATCH:
            row = "CheckingPatch";
            break;
        case GameEntryState::DOWNLOADING_ANDROID_PATCH:
            row = "DownloadingPatch";
            ShowBar(true);
            break;
        case GameEntryState::DECOMRESSING_ANDROID_PATCH:
            row = "PreparingPatch";
            break;
        case GameEntryState::GAME_START_STEP_1:
            row = "GameStartStep1";
            break;
        case GameEntryState::GAME_START_STEP_2:
            row = "GetRes";
            ShowBar(true);
            break;
        case GameEntryState::UPDATE_SERVER_LIST:
            row = "GetServerList";
            break;
        case GameEntryState::PRELOAD_RES:
            row = "PreloadRes";
            ShowBar(true);
            // Raised before the tip below is set, so a listener that runs at once still finds the
            // tip label empty.
            StartInitGame();
            break;
        default:
            return;
    }
    SetText(tipsLabel, GetLaunchStr(row));
    if (!ResService::AssetsUtil::openRGXLog) return;
    // Quiet mode shows one fixed text for every state.
    SetText(tipsLabel, GetLaunchStr("PreloadRes"));
    // Must follow the switch, since a case there may just have shown the slider through ShowBar.
    if (processSlider) processSlider->object()->SetActive(false);
    if (processLabel) processLabel->enabled(false);
    if (loadingAnim) loadingAnim->object()->SetActive(false);
}

void Panel_LaunchUI::StartInitGame() { EventManager::Dispatch(EventConst::START_INIT_GAME); }

void Panel_LaunchUI::SetBar(float value) {
    if (processSlider) processSlider->value(value);
    // Reads the value back from the slider, so the percentage agrees with what the slider holds.
    // Without a slider the given fraction is used; 0.25 shows as "25%".
    const float shown = processSlider ? processSlider->value() : value;
    SetText(processAnimLabel, eng::Format("{0:N0}%", double(shown) * 100));
}

// Takes byte counts: 5242880 of 20971520 shows "5.0M/20.0M" and 25%. Two zeros mean no download
// and blank the label. A zero total with a non-zero current keeps the label but leaves the bar at
// 0, avoiding the division.
void Panel_LaunchUI::SetProcess(std::int32_t current, std::int32_t total) {
    if (current == 0 && total == 0) {
        SetText(processLabel, "");
        SetBar(0);
        return;
    }
    SetText(processLabel, eng::Format("{0:F1}M/{1:F1}M", current / kMegabyte, total / kMegabyte));
    SetBar(total != 0 ? float(current) / float(total) : 0);
}

// Unlike SetProcess it shows no megabytes, and a zero total with a non-zero current counts as
// complete: 30 of 120 gives 25%, 5 of 0 gives 100%.
void Panel_LaunchUI::SetPreloadResProcess(float current, float total) {
    SetText(processLabel, "");
    if (current == 0 && total == 0) {
        SetBar(0);
        return;
    }
    const float ratio = total != 0 ? current / total : 1;
    // The finite test comes before the clamp because clamping does not remove a NaN; a non-finite
    // ratio becomes a full bar.
    SetBar(std::clamp(std::isfinite(ratio) ? ratio : 1.0f, 0.0f, 1.0f));
}

void Panel_LaunchUI::SetVersion(const std::string &version, const std::string &resModelVersion) {
    if (ResService::AssetsUtil::openRGXLog) {
        SetText(versionLabel, "");
        return;
    }
    std::string line =
        "Ver:" + AndroidPatchHandler::AppVersionName() + " Res:" + version + " Pkg:" + resModelVersion;
    // The channel abbreviation is optional; when unset or empty, the line ends after the package
    // version without a trailing space.
    const std::string abbreviation = SDKUtil::Inst().CurChannelCategoryAbbr.value_or("");
    if (!abbreviation.empty()) line += " " + abbreviation;
    SetText(versionLabel, line);
}

// tipsDetails is a row key of the tips table, not the text to show. Without a dialog instance
// nothing opens and neither callback is called.
void Panel_LaunchUI::OpenTipsDetails(const std::string &tipsDetails, std::function<void()> confirmCallback,
                                     std::function<void()> cancelCallback) {
    if (auto tips = Panel_StartGameTips::Inst())
        tips->OpenTipsDetails(GetLaunchStr(tipsDetails), GetLaunchStr("TipsErrorRetry"),
                              GetLaunchStr("TipsErrorCancle"), std::move(confirmCallback),
                              std::move(cancelCallback));
}

}  // namespace GameEntry
