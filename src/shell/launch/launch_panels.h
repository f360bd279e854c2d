#pragma once
/// The panels of the first scene, made from the package's own templates ("ABLoading/")
/// before any downloaded resource exists: the tips dialog through which every start-up
/// question and error is put to the player, the in-game web page of the privacy policy,
/// the splash, and the component that gives the launch texts a font for the language.
/// Each is one scene object under "UI Root", created on first use and shown or hidden.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"
// Whole types: the type registry reads the stored references' classes.
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng {
class Font;
class Object;
}  // namespace eng

/// Creates a package template under "UI Root"; none when either is missing.
eng::Handle<eng::Object> CreateLaunchPanel(const std::string &templatePath);

class REFLECTED Panel_StartGameTips : public eng::Behaviour {
public:
    static constexpr const char *kTemplate = "ABLoading/Panel_StartGameTips";
    using Action = std::function<void()>;

    HIDDEN static inline eng::Handle<Panel_StartGameTips> panelStartGameTips;
    /// The one dialog, created hidden on first use; none without "UI Root" or the template.
    static eng::Handle<Panel_StartGameTips> Inst();

    eng::Handle<eng::Button> tipsCancelBtn, tipsConfirmBtn, tipsSingleBtn;
    HIDDEN std::map<std::string, eng::Handle<eng::TextMeshLabel>> mLabels;
    HIDDEN Action onTipsConfirm, onTipsCancel;

    void SetTitle(const std::string &title);
    HIDDEN void OpenTipsDetails(const std::string &tipsDetails, const std::string &confirmText,
                                const std::string &cancelText, Action onConfirm, Action onCancel);
    HIDDEN void OnOpenTipsWithSingleBtn(const std::string &tipsDetails, const std::string &confirmText,
                                        Action onConfirm);
    void OnConfirmClick();
    void OnCancelClick();
    void Close();
    /// A tapped link of the detail text: "privacy" opens the privacy policy page.
    void OnDetailLink(const std::string &linkId);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetLabel(const std::string &name, const std::string &text);
};

class REFLECTED Panel_ProtocolUI : public eng::Behaviour {
public:
    static constexpr const char *kTemplate = "ABLoading/Panel_ProtocolUI";
    /// The margins of the web view, in pixels.
    static constexpr int kTop = 120, kBottom = 100, kLeft = 120, kRight = 120;

    HIDDEN static inline eng::Handle<Panel_ProtocolUI> panel;
    static eng::Handle<Panel_ProtocolUI> Inst();

    eng::Handle<eng::Button> closeImage;
    HIDDEN std::function<void()> onPanelClose;

    HIDDEN void OpenURL(const std::string &url, std::function<void()> closeCB);
    void ClosePanel();

protected:
    void Awake() override;
    void OnDestroy() override;
};

class REFLECTED Panel_SplashScreen : public eng::Behaviour {
public:
    static constexpr const char *kTemplate = "ABLoading/Panel_SplashScreen";

    eng::Handle<eng::CanvasGroup> logoGroup;
    eng::Handle<eng::RawImage> splashImage;
    HIDDEN std::function<void()> onSplashFinish;

    HIDDEN void ShowSplashScreen(std::function<void()> finish) { onSplashFinish = std::move(finish); }
    void OnSplashFinish();
    void DelayShowSplash2();
    HIDDEN void ShowSplash(std::function<void()> endCallback);

protected:
    void Awake() override;
    void Start() override;

private:
    eng::Routine Fade(std::function<void()> endCallback);
};

class REFLECTED RefreshLaunchUIFont : public eng::Behaviour {
public:
    /// The font of a language (its LocalizationType value): none keeps the labels' own.
    static std::string FontPathOf(int language);
    /// The font the launch templates' labels are drawn with unless a language gives another.
    static constexpr const char *kLaunchFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    HIDDEN static std::shared_ptr<eng::Font> LaunchFont();

    void RefreshTextFont();

protected:
    void Awake() override { RefreshTextFont(); }
};

/// Gives every text-mesh label under the two UI roots that has no font the launch font,
/// also labels of panels made later, so that the panels' texts draw while the downloads
/// name no font asset. The title scene's game manager object carries it.
class REFLECTED DefaultLabelFont : public eng::Behaviour {
protected:
    void LateUpdate() override;
};
