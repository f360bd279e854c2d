#pragma once
/// Hands the blurred-screenshot requests of blurred-backdrop panels to the blur effect of
/// the UI camera, and remembers which panel waits for one.

#include <memory>

#include "engine/scene/behaviour.h"
#include "ui/ports.h"

class IPanel;

class REFLECTED BlurEffectManager : public eng::Behaviour {
public:
    /// The stored manager, else the first one in the loaded scenes; none when there is none.
    static eng::Handle<BlurEffectManager> Instance();

    /// The UI camera's blur effect; none without one.
    HIDDEN std::shared_ptr<UIPorts::BlurPort> uiCameraBlur;
    /// The panel whose screenshot is pending.
    eng::Handle<IPanel> curPanel;

    /// Asks for one blurred screenshot for the panel, handed to the callback; false when
    /// there is no blur effect to make one, so that none will come.
    HIDDEN bool EnableBlurScreenshot(eng::Handle<IPanel> panel, UIPorts::BlurPort::Receiver callback);
    /// Forgets the panel as the pending one.
    void ClearCurPanel(eng::Handle<IPanel> panel);
    /// Cancels the pending request when it is this panel's, or when none is pending.
    void ClearCallBack(eng::Handle<IPanel> panel);

protected:
    void Awake() override;

private:
    static inline eng::Handle<BlurEffectManager> _instance;
};
