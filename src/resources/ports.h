#pragma once
/// Calls that the resource and hot-update services make up into higher layers: the UI's
/// wait panel, tips dialogs and text-mesh defaults, the scripts' tips window, the sound
/// manager, the object pools, the shader lookup and the localisation. The shell's wiring
/// installs one implementation of each; tests install their own. A port that is not
/// installed does nothing and answers as the default language would.

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Bundle;
}

namespace ResourcePorts {

/// The UI services and the launch panels.
class UiPort {
public:
    virtual ~UiPort() = default;
    /// Opens the wait panel of the kind for at most that many seconds.
    virtual void Wait(int waitType, float seconds) = 0;
    virtual void CloseWait() = 0;
    virtual void InitTMPDefaultAssets() = 0;
    virtual void SetTMPFallbackFont() = 0;
    /// The launch tips dialog with one button (Panel_StartGameTips).
    virtual void OnOpenTipsWithSingleBtn(const std::string &detail, const std::string &button,
                                         std::function<void()> action) = 0;
};

/// "CShapeInterface.ShowTipsWindow" of the scripts.
class ScriptPort {
public:
    virtual ~ScriptPort() = default;
    virtual void ShowTipsWindow(const std::string &tip, const std::string &confirm, const std::string &cancel,
                                std::function<void()> onConfirm, std::function<void()> onCancel) = 0;
};

/// The presentation side: music, the effect pool, the shader bundle.
class PresentationPort {
public:
    virtual ~PresentationPort() = default;
    virtual void BGMSourceStop() = 0;
    /// Empties the object pool of the kind (2 is the effect pool).
    virtual void ClearPool(int poolKind) = 0;
    /// The bundle the shader lookup reads shaders from.
    virtual void SetShaderBundle(std::shared_ptr<eng::Bundle> bundle) = 0;
};

/// The current language as resource paths name it.
class LocalizationPort {
public:
    virtual ~LocalizationPort() = default;
    /// The current language's postfix, which names the language column of the mappings.
    virtual std::string CurLocalizationTypeString() = 0;
    /// The current language is the default one.
    virtual bool IsDefault() = 0;
};

struct Ports {
    std::shared_ptr<UiPort> ui;
    std::shared_ptr<ScriptPort> script;
    std::shared_ptr<PresentationPort> presentation;
    std::shared_ptr<LocalizationPort> localization;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace ResourcePorts
