#pragma once
/// The one registry of UI panels. Panels are opened and closed by name through the event
/// bus ("OPEN_UI", "CLOSE_UI", "CLOSE_ALL_UI", "CLOSE_HIDE_PANEL"). On first use the
/// registry creates a panel through the panel factory; it parents panels under their root,
/// gives them a sorting depth, switches the world camera off and parks the panels beneath
/// while a full-screen panel is shown, raises the frame rate for panels that ask for it,
/// keeps a small cache of hidden panels and destroys the rest, keeps chosen panels across a
/// dungeon trip, and closes the top panel on the back key. Main thread only; hooks may open
/// and close panels while the registry walks them, so every walk goes over a snapshot.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace DataProperty {
class DataList;
}
class IPanel;

/// A panel name and an open parameter, carried through the event bus.
struct REFLECTED UIParams {
    std::string name;
    eng::Value param;

    UIParams() = default;
    UIParams(std::string name, eng::Value param) : name(std::move(name)), param(std::move(param)) {}
};

class UIManager {
public:
    using PanelMap = eng::OrderedMap<std::string, eng::Handle<IPanel>>;

    /// The depth both counters start from and go back to.
    static constexpr std::int32_t kBaseOrder = 2000;
    /// How far each newly topped panel rises above the last.
    static constexpr std::int32_t kOrderStep = 25;
    /// Width over height at or below which a screen is tablet-like.
    static constexpr float kIpadMaskRatio = 1.6f;

    /// The registry, made on first use.
    static UIManager &Inst();

    /// Panels parked during a dungeon trip.
    std::vector<eng::Handle<IPanel>> hidePanelList;
    /// Every panel the registry has created and not yet lost, by registry name.
    PanelMap uiDict;
    /// Full-screen panels currently shown.
    PanelMap fullScreenUI;
    /// Open panels that raise the frame rate.
    PanelMap highFpsUI;
    /// Panels that want the tablet mask.
    PanelMap ipadMaskUI;
    /// The table "UIPanelDepth", taken on the first open.
    std::shared_ptr<DataProperty::DataList> uiDepthList;
    std::int32_t curOrder = kBaseOrder;
    std::int32_t curOverlayOrder = kBaseOrder;
    /// Width over height of the main UI root; -1 until the first open measures it.
    float screenResolutionRatio = -1;
    bool isOpenIpadMask = false;
    /// The back key closes panels ("AndroidEscapeClose").
    bool enableAndroidEscapeClose = false;
    /// Hidden panels the cache keeps at least ("UIPanelCacheCount").
    std::int32_t panelCacheCount = 5;
    /// Seconds a hidden panel within the kept count stays cached ("UIPanelCacheTime").
    std::int32_t panelCacheTime = 120;

    /// Registers the event listeners; runs once, after UI::InitScene.
    void Init() { Register(); }
    void Register();
    /// Unregisters and forgets every panel, depth and setting, as on a fresh start; the
    /// settings are read again from the tables of that moment.
    void Release();
    void UnRegister();

    /// A name (text), a UIParams or a script table {name, parameter}.
    void OpenUI(const eng::Value &param);
    /// The panel name.
    void CloseUI(const eng::Value &param);
    /// None or a boolean: destroy the panels instead of hiding them.
    void CloseAll(const eng::Value &param);
    void CheckPanelClose(eng::Handle<IPanel> panel);
    /// The end-of-frame full-screen check of a panel just shown.
    void CheckPanelOpen(eng::Handle<IPanel> panel);
    void MoveToPanelHideNode(eng::Handle<IPanel> topPanel);
    void MoveToPanelNode(eng::Handle<IPanel> topPanel);
    void SetOpenMainCamera(bool open);
    void CheckPanelCache();
    /// Unregisters the name when it still holds the object of that identity hash.
    void ClearPanel(const std::string &name, std::int32_t hash);
    eng::Handle<IPanel> GetPanel(const std::string &name) const;
    bool IsShowPanel(const std::string &name) const;
    bool IsOpenHighFpsUI() const { return !highFpsUI.empty(); }
    void UseHighFps(bool on);
    /// Opens or closes the tablet mask panel, on tablet-like screens only.
    void IsOpenIpadMask(bool open);
    /// Places the tablet mask one above the deepest panel that wants it.
    void UpdateIPadMaskPanel();
    /// Closes the top closable panel; false when none, and the caller quits the game.
    bool EscapeKeyClosePanel();
    void CheckLoadingAutoHide();
    void CheckLoadingAutoShow();
    void CheckLoadingAutoRefresh();
    void ClearHidePanelList(const eng::Value &ignored);
    void ResetOrder() { curOrder = curOverlayOrder = kBaseOrder; }

    /// The names the back key never closes.
    static bool IsEscapeExempt(const std::string &name);

private:
    UIManager();
    void SetPanelOrder(const std::string &name, eng::Handle<IPanel> panel);
    bool registered_ = false;
};
