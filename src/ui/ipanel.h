#pragma once
/// The base of every UI panel: what the panel registry needs to know of a panel (its
/// registry name, its template flags, its visibility, its depth, when it was last hidden)
/// and the engine's component lifecycle turned into a fixed set of overridable hooks.
/// Showing activates the panel, calls OnOpen and draws it above its siblings; hiding stamps
/// the close time, deactivates it (unless a close animation takes it away) and calls
/// OnClose. A blurred-backdrop panel first waits for a blurred screenshot of the screen
/// behind it, which it shows beneath its content.

#include <cstdint>
#include <memory>
#include <string>

#include "core/util/game_util.h"
#include "engine/core/value.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

class UIDepth;

class REFLECTED IPanel : public eng::Behaviour {
public:
    /// Set while a blurred-backdrop panel waits for its screenshot; it counts as visible.
    bool isDelayVisible = false;
    bool isVisible = false;
    // Template flags; the scripts may read and change them.
    /// Covers the whole screen: the world camera is off and lower panels are parked.
    bool isFullScreen = false;
    /// Fitted to a centred band on wide-but-short screens.
    bool isIPadMask = false;
    /// Raises the frame rate while open.
    bool isHighFpsPanel = false;
    /// Survives a trip into a dungeon and comes back afterwards.
    bool isAutoOpenAfterLoading = false;
    /// Lives under the overlay root and draws from the overlay depth counter.
    bool isOverlayPanel = false;
    /// Shows a blurred screenshot of the screen behind it.
    bool isOpenUIBlur = false;

    /// The image that shows the blurred screenshot.
    eng::Handle<eng::RawImage> rawUIBlur;
    /// The blurred screenshot while one is shown; owned by the panel.
    HIDDEN std::shared_ptr<eng::RenderTexture> rtBlur;
    /// The alpha group of the blur image.
    eng::Handle<eng::CanvasGroup> blurCanvasGroup;
    /// The parameter of the last open request; passed to OnOpen.
    eng::Value openUIParam;
    /// The name under which the registry holds the panel; empty when never registered.
    std::string panelKey;
    /// The panel's own depth component, resolved on the first SetPanelDepth.
    eng::Handle<UIDepth> uiDepth;

    IPanel();
    ~IPanel() override;

    /// When the panel was last hidden, on the local clock; the minimum date at first.
    PROPERTY LocalDateTime LastCloseTime() const;
    HIDDEN void LastCloseTime(const LocalDateTime &time);
    /// The same as local milliseconds since 1970, for arithmetic.
    HIDDEN std::int64_t lastCloseMilliseconds() const { return last_close_ms_; }

    void SetOpenUIParam(const eng::Value &param) { openUIParam = param; }
    void SetVisible(bool isVisible);
    /// Shows or hides; a change of state, or isForced, runs the hooks.
    void SetVisible(bool isVisible, bool isForced);
    /// Deactivates the panel's object (isHide) or activates it; nothing else.
    void SetHide(bool isHide);
    bool IsVisible() const { return isVisible || isDelayVisible; }
    /// At the end of this frame, the registry's full-screen check of this panel.
    void CheckPanelOpen();
    HIDDEN void HidePanel() { OnHidePanel(); }
    /// Asks for a blurred screenshot; the panel shows when it arrives.
    void RefershUIBlurOpen();
    /// Receives the blurred screenshot and shows the panel.
    void SetRawBlur(std::shared_ptr<eng::RenderTexture> texture);
    /// Fades the blur image in (isShow) or out over 0.3 s.
    void OnBlurAni(bool isShow);
    void SetPanelKey(const std::string &key) { panelKey = key; }
    const std::string &GetPanelKey() const { return panelKey; }
    /// Gives the panel's canvas this depth, refreshes the depths inside it, then OnSetDepth.
    void SetPanelDepth(std::int32_t depth);
    /// The order of the panel's depth component; 0 before the first SetPanelDepth.
    std::int32_t GetPanelDepth() const;
    /// Lets every nested depth component follow the panel's canvas order.
    void RefreshAllChildrenDepth();

    // ---- Hooks, in slot order ----
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnOpen(const eng::Value &param) { (void)param; }
    virtual void OnClose() {}
    virtual void OnUpdate() {}
    virtual void OnSetDepth() {}
    /// Hides the panel.
    virtual void CloseAll() { SetVisible(false); }
    virtual void OnLoadingAutoHide() {}
    virtual void OnLoadingAutoShow() {}
    virtual void OnLoadingAutoRefresh() {}
    virtual void OnHidePanel() {}
    virtual void OnMoveToPanelNode() {}
    virtual void OnMoveToHideNode() {}

    /// The blur mask template placed beneath a blurred-backdrop panel's content.
    static constexpr const char *kBlurMaskPath = "UI/Widget/Common/Widget_BlurMask";

protected:
    void Awake() override;
    void Start() override { OnStart(); }
    void Update() override { OnUpdate(); }
    void OnDestroy() override;
    /// The destruction step: unregister, drop a pending blur request, release the texture.
    void DestroyPanel();
    /// Whether hiding deactivates the object; false while a close animation takes it away.
    virtual bool HideDeactivates() const { return true; }

private:
    void BuildBlurMask();
    void ReleaseBlur();
    eng::Routine CheckOpenAtEndOfFrame();

    std::int64_t last_close_ms_;
    /// The one wait until the end of the frame that every open check reuses.
    eng::Wait waitCheckOpen = eng::EndOfFrame();
};
