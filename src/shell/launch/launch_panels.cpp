/*
 * Builds the first scene's panels from package templates and drives their dialogs, web page,
 * splash timing and label fonts. The tips dialog and the web page panel each keep one shared
 * handle: Inst() fills it, OnDestroy empties it, and the next Inst() then makes a fresh panel.
 * Awake wires the buttons once, while each opening brings its own actions, which are taken out of
 * the panel before they run. The splash works by timers and a fade routine that end in
 * onSplashFinish. The font code either replaces the labels' fonts for a language or fills in the
 * launch font where a label has none.
 */
#include "shell/launch/launch_panels.h"

#include "core/language/localization_util.h"
#include "engine/assets/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/text/font.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/services/atlas_manager.h"
#include "ui/widgets/hyperlink_text.h"

namespace {

constexpr const char *kUIRoot = "UI Root";
/// The phone's in-app web view.
constexpr const char *kWebView = "engine.WebView";
/// The deployment value with the address of the privacy policy page.
constexpr const char *kPrivacyUrlSetting = "app.privacyUrl";

constexpr float kSplashDelay = 0.01f;
constexpr float kSecondSplashMissing = 0.15f;
constexpr float kSecondSplashDone = 0.3f;
constexpr float kFadeSeconds = 0.7f;
constexpr float kSplashHold = 1;

// Returns the shared handle while it still points at a panel. Otherwise it makes the object,
// stores its component in the caller's handle and hides the object, so the panel stays unseen
// until one of its open methods sets it active. Callers must test the result, which is empty when
// the object could not be made.
template <class T>
eng::Handle<T> CreateHidden(const char *templatePath, eng::Handle<T> &instance) {
    if (instance) return instance;
    eng::Handle<eng::Object> object = CreateLaunchPanel(templatePath);
    if (!object) return {};
    instance = object->GetComponent<T>();
    object->SetActive(false);
    return instance;
}

// A button missing from the template is passed over, so Awake can wire its buttons without testing
// each one.
void OnClick(const eng::Handle<eng::Button> &button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
}

}  // namespace

eng::Handle<eng::Object> CreateLaunchPanel(const std::string &templatePath) {
    // The launch panels are the first UI made, before the UI's services: their pictures
    // are read as sprites from here on.
    SpriteAtlasAsset::Register();
    // Both lookups are made before the test so that the log can name the cause; with root and
    // template both missing it reports "no UI Root".
    eng::Handle<eng::Object> root = eng::Object::Find(kUIRoot);
    auto tree = eng::Resources::Load<eng::ObjectTree>(templatePath);
    if (!root || !tree) {
        eng::LogError("launch panel " + templatePath + ": " + (root ? "no template" : "no UI Root"));
        return {};
    }
    return tree->Instantiate(root);
}

// ---- Panel_StartGameTips ----

eng::Handle<Panel_StartGameTips> Panel_StartGameTips::Inst() {
    return CreateHidden(kTemplate, panelStartGameTips);
}

void Panel_StartGameTips::Awake() {
    // The buttons are found by their objects' names anywhere below the panel.
    const auto buttons = object()->GetComponentsInChildren<eng::Button>(true);
    // Gives the first button whose object has this name, or an empty handle, which the later
    // SetActive and OnClick calls test for.
    auto find = [&buttons](const char *child) {
        for (const auto &button : buttons)
            if (button->object()->name == child) return button;
        return eng::Handle<eng::Button>();
    };
    tipsCancelBtn = find("Image_Cancel");
    tipsConfirmBtn = find("Image_Confirm");
    tipsSingleBtn = find("Image_Single");
    // The object's name becomes the key SetLabel uses; emplace keeps the first label of a name and
    // ignores later ones. The keys used below are Title, Detail, Confirm, Cancel and Single.
    for (const auto &label : object()->GetComponentsInChildren<eng::TextMeshLabel>(true))
        mLabels.emplace(label->object()->name, label);
    eng::Handle<Panel_StartGameTips> self(this);
    // A tapped link of the detail text (the privacy agreement's) comes back by its id.
    if (auto detail = mLabels.find("Detail"); detail != mLabels.end() && detail->second) {
        eng::Handle<eng::Object> label = detail->second->object();
        eng::Handle<TMPUTextLinkSelector> links = label->GetComponent<TMPUTextLinkSelector>();
        if (!links) links = label->AddComponent<TMPUTextLinkSelector>();
        links->linkCallback = [self](std::string linkId) {
            if (self) self->OnDetailLink(linkId);
        };
    }
    OnClick(tipsCancelBtn, [self] {
        if (self) self->OnCancelClick();
    });
    // Both buttons lead to OnConfirmClick, so onTipsConfirm serves the two-button and the
    // single-button layout alike.
    for (const auto &button : {tipsConfirmBtn, tipsSingleBtn})
        OnClick(button, [self] {
            if (self) self->OnConfirmClick();
        });
}

void Panel_StartGameTips::OnDestroy() {
    // Only the panel the shared handle points at may empty it; the end of another instance must
    // not drop the live one.
    if (panelStartGameTips.Get() == this) panelStartGameTips = {};
}

// A name without a label is ignored, so a template may leave out texts.
void Panel_StartGameTips::SetLabel(const std::string &name, const std::string &text) {
    auto found = mLabels.find(name);
    if (found != mLabels.end() && found->second) found->second->text(text);
}

void Panel_StartGameTips::SetTitle(const std::string &title) { SetLabel("Title", title); }

// Replaces both actions and sets the state of all three buttons, because the same dialog may last
// have been shown with the single button. The title is not touched and stays as the last SetTitle
// left it.
void Panel_StartGameTips::OpenTipsDetails(const std::string &tipsDetails, const std::string &confirmText,
                                          const std::string &cancelText, Action onConfirm, Action onCancel) {
    SetLabel("Detail", tipsDetails);
    SetLabel("Confirm", confirmText);
    SetLabel("Cancel", cancelText);
    onTipsConfirm = std::move(onConfirm);
    onTipsCancel = std::move(onCancel);
    if (tipsSingleBtn) tipsSingleBtn->object()->SetActive(false);
    if (tipsConfirmBtn) tipsConfirmBtn->object()->SetActive(true);
    if (tipsCancelBtn) tipsCancelBtn->object()->SetActive(true);
    object()->SetActive(true);
}

void Panel_StartGameTips::OnOpenTipsWithSingleBtn(const std::string &tipsDetails,
                                                  const std::string &confirmText, Action onConfirm) {
    SetLabel("Detail", tipsDetails);
    SetLabel("Single", confirmText);
    // Only the confirm action is replaced. An older onTipsCancel may remain, but its button is
    // hidden here, and the next OpenTipsDetails overwrites it.
    onTipsConfirm = std::move(onConfirm);
    if (tipsSingleBtn) tipsSingleBtn->object()->SetActive(true);
    if (tipsConfirmBtn) tipsConfirmBtn->object()->SetActive(false);
    if (tipsCancelBtn) tipsCancelBtn->object()->SetActive(false);
    object()->SetActive(true);
}

void Panel_StartGameTips::OnConfirmClick() {
    // Closing comes before the action: an action that opens the dialog again would otherwise have
    // its new question hidden at once.
    Close();
    // Taken out first: the action may open the dialog again with a new one.
    Action action = std::move(onTipsConfirm);
    // A moved-from std::function has an unspecified value, so it is set to null to make sure that
    // a second click finds nothing to run.
    onTipsConfirm = nullptr;
    if (action) action();
}

void Panel_StartGameTips::OnCancelClick() {
    Close();
    Action action = std::move(onTipsCancel);
    onTipsCancel = nullptr;
    if (action) action();
}

void Panel_StartGameTips::Close() { object()->SetActive(false); }

// Ids other than "privacy" are only logged. The tips dialog stays open under the page, so its
// question still waits for an answer.
void Panel_StartGameTips::OnDetailLink(const std::string &linkId) {
    eng::LogInfo("linkId " + linkId);
    if (linkId != "privacy") return;
    if (auto protocol = Panel_ProtocolUI::Inst())
        protocol->OpenURL(eng::GetDevice().Setting(kPrivacyUrlSetting).value_or(""), nullptr);
}

// ---- Panel_ProtocolUI ----

eng::Handle<Panel_ProtocolUI> Panel_ProtocolUI::Inst() { return CreateHidden(kTemplate, panel); }

void Panel_ProtocolUI::Awake() {
    if (eng::Handle<eng::Object> close = object()->FindChild("Image_Close"))
        closeImage = close->GetComponent<eng::Button>();
    eng::Handle<Panel_ProtocolUI> self(this);
    OnClick(closeImage, [self] {
        if (self) self->ClosePanel();
    });
}

void Panel_ProtocolUI::OnDestroy() {
    if (panel.Get() == this) panel = {};
}

// A new closeCB replaces an earlier one without running it. The web view belongs to the device and
// not to this panel's objects, so it is shown and closed by calls of its own beside SetActive.
void Panel_ProtocolUI::OpenURL(const std::string &url, std::function<void()> closeCB) {
    onPanelClose = std::move(closeCB);
    object()->SetActive(true);
    eng::GetDevice().CallStatic(kWebView, "Show", {kTop, kBottom, kLeft, kRight});
    eng::GetDevice().CallStatic(kWebView, "LoadURL", {url});
}

void Panel_ProtocolUI::ClosePanel() {
    object()->SetActive(false);
    eng::GetDevice().CallStatic(kWebView, "Close", {});
    // Taken out before it runs, so the action may call OpenURL again and set a new one without
    // losing it.
    std::function<void()> action = std::move(onPanelClose);
    onPanelClose = nullptr;
    if (action) action();
}

// ---- Panel_SplashScreen ----

void Panel_SplashScreen::Awake() {
    // A reference already stored in the template wins; the search by name only fills an empty one.
    if (!logoGroup)
        if (auto logo = object()->FindChild("LogoNode")) logoGroup = logo->GetComponent<eng::CanvasGroup>();
    if (!splashImage)
        if (auto image = object()->FindChild("RawImage_Splash1"))
            splashImage = image->GetComponent<eng::RawImage>();
    if (logoGroup) logoGroup->alpha(0);
    if (splashImage) {
        // Transparent and disabled until ShowSplash enables the image and Fade raises its alpha.
        splashImage->color(eng::Color(1, 1, 1, 0));
        splashImage->enabled(false);
    }
}

// The short delay leaves the panel's creator time to set onSplashFinish through ShowSplashScreen
// before it is called.
void Panel_SplashScreen::Start() {
    Invoke("OnSplashFinish", kSplashDelay, [this] { OnSplashFinish(); });
}

// The callback is kept after the call, unlike the dialog's one-shot actions, so each timer that
// ends here runs it again.
void Panel_SplashScreen::OnSplashFinish() {
    if (onSplashFinish) onSplashFinish();
}

// Only Korean and Japanese have a second picture. For any other language, or when the picture or
// the image is missing, the finish follows after 0.15 s. With a picture it comes after about 0.7 +
// 1 + 0.7 + 0.3 = 2.7 s, plus the rounding to whole frames.
void Panel_SplashScreen::DelayShowSplash2() {
    const auto language = LocalizationUtil::CurLocalizationType();
    const char *picture = language == LocalizationType::KR   ? "ABLoading/splash3"
                          : language == LocalizationType::JP ? "ABLoading/splash2"
                                                             : nullptr;
    auto texture = picture ? eng::Resources::Load<eng::Texture>(picture) : nullptr;
    if (!texture || !splashImage) {
        Invoke("OnSplashFinish", kSecondSplashMissing, [this] { OnSplashFinish(); });
        return;
    }
    splashImage->texture(texture, eng::Vec2(float(texture->width()), float(texture->height())));
    ShowSplash([this] { Invoke("OnSplashFinish", kSecondSplashDone, [this] { OnSplashFinish(); }); });
}

void Panel_SplashScreen::ShowSplash(std::function<void()> endCallback) {
    if (splashImage) splashImage->enabled(true);
    StartRoutine(Fade(std::move(endCallback)));
}

// The callback is taken by value because the routine outlives the call that started it; a
// reference could dangle after the first co_await. Alpha follows elapsed time, not the frame
// count: 0.35 s into the fade-in it is 0.35 / 0.7 = 0.5.
eng::Routine Panel_SplashScreen::Fade(std::function<void()> endCallback) {
    for (float t = 0; t < kFadeSeconds; t += eng::Time::deltaTime()) {
        if (splashImage) splashImage->color(eng::Color(1, 1, 1, t / kFadeSeconds));
        co_await eng::NextFrame();
    }
    // The loop ends once t reaches 0.7, so its last step may lie below full alpha; this sets the
    // exact end value.
    if (splashImage) splashImage->color(eng::Color(1, 1, 1, 1));
    co_await eng::Seconds(kSplashHold);
    for (float t = 0; t < kFadeSeconds; t += eng::Time::deltaTime()) {
        if (splashImage) splashImage->color(eng::Color(1, 1, 1, 1 - t / kFadeSeconds));
        co_await eng::NextFrame();
    }
    if (splashImage) splashImage->color(eng::Color(1, 1, 1, 0));
    std::function<void()> done = std::move(endCallback);
    if (done) done();
}

// ---- RefreshLaunchUIFont ----

std::string RefreshLaunchUIFont::FontPathOf(int language) {
    // Gives three kinds of answer: an empty path for 1 to 3 (keep the labels' fonts), a resource
    // path for 10 to 20, and "-" for any other number, for which no font is loaded. The cases come
    // before the ranges: 14 gives the SourceHanSans path, 16 the Thai one, 9 gives "-".
    switch (language) {
        case 1:
        case 2:
        case 3:
            return "";
        case 10:
            return "ABLoading/SDFFont_Launch/LINESeedJP_A_TTF_Bd_SDF_Launch";
        case 11:
            return "ABLoading/SDFFont_Launch/NanumBarunGothicBold_SDF_Launch";
        case 16:
            return "ABLoading/SDFFont_Launch/CSChatThai_SDF_Launch";
        default:
            if ((language >= 12 && language <= 15) || (language >= 17 && language <= 20))
                return "ABLoading/SDFFont_Launch/SourceHanSansEN-Medium SDF_Launch";
            return "-";
    }
}

std::shared_ptr<eng::Font> RefreshLaunchUIFont::LaunchFont() {
    // Loaded on the first call and shared from then on; whatever that first load returned is kept
    // for the rest of the process.
    static std::shared_ptr<eng::Font> font = eng::Font::Load(kLaunchFontFile);
    return font;
}

void RefreshLaunchUIFont::RefreshTextFont() {
    const std::string path = FontPathOf(int(LocalizationUtil::CurLocalizationType()));
    // A language's font is a font file among the package's resources; without one the
    // labels are left without a font.
    std::shared_ptr<eng::Font> font;
    if (!path.empty() && path != "-")
        if (auto file = eng::Resources::FindFile(path, ".ttf")) font = eng::Font::Load(*file);
    for (const auto &label : object()->GetComponentsInChildren<eng::TextMeshLabel>(true)) {
        if (path.empty()) {
            // The labels keep their font; a label stored without one gets the launch font.
            if (!label->font()) label->font(LaunchFont());
            continue;
        }
        // Done even when no font was found. A label left with a null font counts as one without a
        // font for DefaultLabelFont, which then gives it the launch font if it lies under one of
        // the two UI roots.
        label->fontAsset(nullptr);
        label->font(font);
    }
}

// Searches both roots anew on each pass, since a root or a panel may appear later. A missing root
// is skipped without ending the pass, and a label that has a font is not changed.
void DefaultLabelFont::LateUpdate() {
    for (const char *root : {kUIRoot, "UIRoot_Overlay"}) {
        eng::Handle<eng::Object> found = eng::Object::Find(root);
        if (!found) continue;
        for (const auto &label : found->GetComponentsInChildren<eng::TextMeshLabel>(true))
            if (!label->font()) label->font(RefreshLaunchUIFont::LaunchFont());
    }
}
