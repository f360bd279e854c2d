/*
 * Keeps the created panels in a registry by name and opens, hides, orders, caches and destroys
 * them. Requests arrive as events once Register has run and end in OpenUI, CloseUI, CloseAll or
 * ClearHidePanelList. Closing hides a panel and keeps it for reuse until the cache check drops it.
 * Full-screen panels switch the main camera off and park the panels beneath them; closing one
 * reverses this. Around a loading trip, CheckLoadingAutoHide moves panels into hidePanelList,
 * CheckLoadingAutoRefresh updates them and CheckLoadingAutoShow brings them back.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <charconv>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/constants.h"
#include "core/tables/data_list_manager.h"
#include "engine/lua/lua_ref.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "ui/ipanel.h"
#include "ui/panel_lua.h"
#include "ui/ports.h"
#include "ui/ugui_root.h"
#include "ui/ui.h"

namespace {

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using PanelList = std::vector<std::pair<std::string, eng::Handle<IPanel>>>;

// Absorbs rounding in the float division, so a screen exactly at the limit still counts as within
// it.
constexpr float kRatioTolerance = 0.0001f;
constexpr std::string_view kLoadingPanel = UIPanelName::PANEL_LOADING;

/// The registry's entries as they stand now: hooks may change the registry while a
/// caller walks this copy.
PanelList Snapshot(const UIManager::PanelMap &map) { return PanelList(map.begin(), map.end()); }

/// Deepest first; equal depths keep registry order.
void SortDeepestFirst(PanelList &panels) {
    // The comparison dereferences both handles, so a list passed in must hold live panels only;
    // both callers filter empty ones out beforehand.
    std::stable_sort(panels.begin(), panels.end(), [](const auto &a, const auto &b) {
        return a.second->GetPanelDepth() > b.second->GetPanelDepth();
    });
}

// An absent row gives no value rather than an empty text, which lets a caller keep its default.
std::optional<std::string> ConfigCell(const std::string &row) {
    std::shared_ptr<DataProperty::Data> data =
        DataProperty::DataListManager::Inst().GetData("GameClientConfig", row);
    if (!data) return std::nullopt;
    return data->GetString("default");
}

// The value changes only if the whole cell is a number: "12" gives 12, while "12s", an empty cell
// or an overflowing number logs a warning and keeps the old value.
void ReadCount(const std::string &row, std::int32_t &value) {
    std::optional<std::string> cell = ConfigCell(row);
    if (!cell) return;
    std::int32_t parsed = 0;
    auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), parsed);
    // from_chars stops at the first foreign character without an error, so the end pointer is
    // needed to reject trailing text.
    if (error != std::errc() || end != cell->data() + cell->size()) {
        BrenicLog::LogUtil::Warning("UIManager", "UIManager",
                                    "GameClientConfig " + row + " is not a number: " + *cell);
        return;
    }
    value = parsed;
}

// The installed ports keep ownership, and the pointer may be null, so each use tests it.
UIPorts::QualityPort *Quality() { return UIPorts::Installed().quality.get(); }

void SwitchToHighFps() {
    if (UIPorts::QualityPort *quality = Quality()) quality->SwitchToHighFps();
}

void SwitchToDefaultFps() {
    if (UIPorts::QualityPort *quality = Quality()) quality->SwitchToDefaultFps();
}

std::string NameOf(const eng::Value &param) {
    return param.kind() == eng::Value::Kind::Text ? param.AsText() : param.ToString();
}

// Wall time shifted to local time: an offset of 3600 seconds adds 3600000. CheckPanelCache
// subtracts a panel's close time from it, so both have to be on the same scale.
double LocalNowMilliseconds() {
    eng::Clock &clock = eng::CurrentClock();
    std::int64_t wall = clock.WallMilliseconds();
    return double(wall + std::int64_t(clock.UtcOffsetSeconds(wall)) * 1000);
}

}  // namespace

UIManager &UIManager::Inst() {
    // The first call builds the manager and reads its settings, so a configuration row absent at
    // that moment leaves the default in force.
    static UIManager inst;
    return inst;
}

UIManager::UIManager() {
    std::optional<std::string> escape = ConfigCell("AndroidEscapeClose");
    // Only the exact text "true" switches this on; an absent row or "True" leaves it off.
    enableAndroidEscapeClose = escape && *escape == "true";
    ReadCount("UIPanelCacheCount", panelCacheCount);
    ReadCount("UIPanelCacheTime", panelCacheTime);
}

void UIManager::Release() {
    // Must precede the reset: the fresh state has the registered flag down, and UnRegister would
    // then return early with the listeners still attached.
    UnRegister();
    *this = UIManager();
}

void UIManager::Register() {
    // Without this guard a second call would add the same listeners again and each event would be
    // handled twice.
    if (registered_) return;
    registered_ = true;
    EventManager::AddListener(EventConst::OPEN_UI,
                              EventManager::EventListenerDelegate::Method(this, &UIManager::OpenUI));
    EventManager::AddListener(EventConst::CLOSE_UI,
                              EventManager::EventListenerDelegate::Method(this, &UIManager::CloseUI));
    EventManager::AddListener(EventConst::CLOSE_ALL_UI,
                              EventManager::EventListenerDelegate::Method(this, &UIManager::CloseAll));
    EventManager::AddListener(EventConst::CLOSE_HIDE_PANEL, EventManager::EventListenerDelegate::Method(
                                                                this, &UIManager::ClearHidePanelList));
}

// Removal passes newly built delegates, so it relies on two delegates of the same object and
// method being treated as equal. The list has to mirror the one in Register.
void UIManager::UnRegister() {
    if (!registered_) return;
    registered_ = false;
    EventManager::RemoveListener(EventConst::OPEN_UI,
                                 EventManager::EventListenerDelegate::Method(this, &UIManager::OpenUI));
    EventManager::RemoveListener(EventConst::CLOSE_UI,
                                 EventManager::EventListenerDelegate::Method(this, &UIManager::CloseUI));
    EventManager::RemoveListener(EventConst::CLOSE_ALL_UI,
                                 EventManager::EventListenerDelegate::Method(this, &UIManager::CloseAll));
    EventManager::RemoveListener(EventConst::CLOSE_HIDE_PANEL, EventManager::EventListenerDelegate::Method(
                                                                   this, &UIManager::ClearHidePanelList));
}

// Accepts a script table of name and parameter, a UIParams, or a bare name. A registered panel is
// shown again; otherwise one is made and registered. Parent, frame rate and depth are settled
// after it is shown.
void UIManager::OpenUI(const eng::Value &param) {
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    // The value -1 means not measured yet. A root without height leaves it so, and the next open
    // tries again; once measured, the ratio is not updated by later size changes.
    if (screenResolutionRatio == -1 && root && root->Root) {
        eng::Rect size = root->Root->rect();
        if (size.height > 0) {
            screenResolutionRatio = size.width / size.height;
            isOpenIpadMask = screenResolutionRatio - kIpadMaskRatio <= kRatioTolerance;
        }
    }
    if (!uiDepthList) uiDepthList = DataProperty::DataListManager::Inst().GetDataList("UIPanelDepth");

    std::string name;
    eng::Value openParam;
    if (const eng::LuaTable *table = param.Unbox<eng::LuaTable>()) {
        // A copy is taken because the unboxed table is const and Dispose is called on it. Both
        // values must be read before that call; a table no longer alive leaves the name empty.
        eng::LuaTable request = *table;
        if (request.alive()) {
            name = NameOf(request.Get(std::int64_t(1)));
            // A table holding only a name leaves the parameter empty; with a second entry, that
            // entry is passed on.
            if (request.Length() > 1) openParam = request.Get(std::int64_t(2));
            request.Dispose();
        }
    } else if (const UIParams *request = param.Unbox<UIParams>()) {
        name = request->name;
        openParam = request->param;
    } else {
        name = NameOf(param);
    }

    eng::Handle<IPanel> panel;
    // An entry whose panel has been destroyed counts as not found, and the new panel then takes
    // over its key.
    if (eng::Handle<IPanel> *found = uiDict.get(name); found && *found) {
        panel = *found;
        // Assigned before the panel is shown, so code that runs on opening sees the parameter of
        // this request and not the previous one.
        panel->openUIParam = openParam;
        if (panel->isOpenUIBlur)
            panel->RefershUIBlurOpen();
        else
            panel->SetVisible(true);
    } else {
        eng::Handle<Panel_Lua> made = Engine::UIFactory::GetPanel(name);
        // A failed creation leaves the registry, the counters and the frame rate untouched.
        if (!made) return;
        panel = made;
        // Registered before it is shown, so a lookup or close request made while it opens already
        // finds it.
        uiDict.insert_or_assign(name, panel);
        panel->openUIParam = openParam;
        if (panel->isOpenUIBlur) {
            panel->SetHide(true);
            panel->RefershUIBlurOpen();
        } else {
            panel->SetVisible(true);
        }
    }
    // The panel's own OnOpen may have closed or destroyed it.
    if (!panel) return;
    // Also brings back a reopened panel that was sitting in the parking node of a full-screen
    // panel.
    if (root) root->SetShowParent(panel);
    // The membership test keeps a reopened panel from requesting the high rate a second time.
    if (panel->isHighFpsPanel && !highFpsUI.contains(name)) {
        highFpsUI.insert_or_assign(name, panel);
        SwitchToHighFps();
    }
    SetPanelOrder(name, panel);
}

// A row in the depth table fixes the depth and leaves the counters alone. Other panels are
// numbered from one of two counters, kept apart for normal and overlay panels.
void UIManager::SetPanelOrder(const std::string &name, eng::Handle<IPanel> panel) {
    std::int32_t depth = 0;
    std::shared_ptr<DataProperty::Data> row = uiDepthList ? uiDepthList->Get(name) : nullptr;
    if (row) {
        depth = row->GetInt("depth");
    } else {
        std::int32_t &counter = panel->isOverlayPanel ? curOverlayOrder : curOrder;
        // A panel already at the counter's value was the last one numbered and needs no new
        // number. With a step of 10, say, and the counter at 120, a panel at 100 moves to 130, and
        // opening it again leaves it at 130.
        if (panel->GetPanelDepth() != counter) counter += kOrderStep;
        depth = counter;
    }
    panel->SetPanelDepth(depth);
}

void UIManager::CloseUI(const eng::Value &param) {
    std::string name = NameOf(param);
    eng::Handle<IPanel> panel;
    if (const eng::Handle<IPanel> *found = uiDict.get(name)) {
        panel = *found;
        // Runs while the panel is still visible, so the cache check inside does not yet count it
        // as hidden.
        CheckPanelClose(panel);
        // Tested again because that cache check can destroy panels, including this one if it was
        // hidden before the call.
        if (panel) panel->SetVisible(false);
    }
    highFpsUI.erase(name);
    // The rate drops only when the closed panel had asked for the high one and no other such panel
    // remains; an unknown name changes nothing.
    if (highFpsUI.empty() && panel && panel->isHighFpsPanel) SwitchToDefaultFps();
}

void UIManager::CheckPanelClose(eng::Handle<IPanel> panel) {
    if (!panel) return;
    if (panel->isFullScreen) {
        fullScreenUI.erase(panel->panelKey);
        // With two full-screen panels open, closing one leaves the camera off, since the other
        // still covers the world.
        if (fullScreenUI.empty()) SetOpenMainCamera(true);
        // Runs even if another full-screen panel remains, because panels between the two have to
        // come back.
        MoveToPanelNode(panel);
    }
    CheckPanelCache();
}

void UIManager::CloseAll(const eng::Value &param) {
    // Only a boolean true destroys; any other parameter, an empty one included, just hides.
    bool destroy = param.kind() == eng::Value::Kind::Bool && param.AsBool();
    // The panels are collected first, since hiding or destroying one can run code that changes the
    // registry during the walk.
    PanelList panels;
    for (const auto &[name, panel] : uiDict)
        if (panel && name != kLoadingPanel) panels.emplace_back(name, panel);
    for (auto &[name, panel] : panels) {
        // An earlier panel's closing code may have destroyed this one since the list was made.
        if (!panel) continue;
        if (destroy)
            eng::Object::DestroyImmediate(panel->object());
        else
            panel->SetVisible(false);
    }
    if (destroy) uiDict.clear();
    fullScreenUI.clear();
    ipadMaskUI.clear();
    highFpsUI.clear();
    SetOpenMainCamera(true);
    IsOpenIpadMask(false);
}

void UIManager::CheckPanelOpen(eng::Handle<IPanel> panel) {
    if (!panel || !panel->IsVisible() || !panel->isFullScreen) return;
    // Makes repeated calls harmless: the camera and the parked panels are handled once per
    // opening.
    if (fullScreenUI.contains(panel->panelKey)) return;
    fullScreenUI.insert_or_assign(panel->panelKey, panel);
    SetOpenMainCamera(false);
    MoveToPanelHideNode(panel);
}

// Parked panels stay visible in state and only move off-screen; MoveToPanelNode relies on this to
// find them again.
void UIManager::MoveToPanelHideNode(eng::Handle<IPanel> topPanel) {
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    if (!root || !root->FullPanelHideContainer || !topPanel) return;
    eng::Handle<eng::Transform> parking = root->FullPanelHideContainer->transform();
    for (auto &[name, panel] : Snapshot(uiDict)) {
        if (!panel || panel == topPanel || !panel->IsVisible()) continue;
        // Already parked by another full-screen panel, so its hook must not run a second time.
        if (panel->transform()->parent() == parking) continue;
        // The top panel is tested on each round because a hook may destroy it. With the top at
        // 200, a panel at 150 is parked while those at 200 and 250 stay.
        if (!topPanel || panel->GetPanelDepth() >= topPanel->GetPanelDepth()) continue;
        panel->transform()->SetParent(parking, false);
        panel->transform()->localPosition(eng::Vec3{});
        panel->OnMoveToHideNode();
    }
}

// Restores panels from the deepest down and stops after the first full-screen one, which covers
// the rest. With 300 normal, 200 full-screen and 100 normal, the first two return and the last
// stays parked.
void UIManager::MoveToPanelNode(eng::Handle<IPanel> topPanel) {
    PanelList panels;
    for (const auto &[name, panel] : uiDict)
        if (panel && panel != topPanel && panel->IsVisible()) panels.emplace_back(name, panel);
    SortDeepestFirst(panels);
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    for (auto &[name, panel] : panels) {
        if (!panel) continue;
        if (root) root->SetShowParent(panel);
        panel->OnMoveToPanelNode();
        // The hook just called may have destroyed the panel, hence the renewed test.
        if (panel && panel->isFullScreen) break;
    }
}

void UIManager::SetOpenMainCamera(bool open) {
    UIPorts::CameraPort *camera = UIPorts::Installed().camera.get();
    // Without a main camera the HUD position and the frame rate are left alone as well.
    if (!camera || !camera->HasMainCamera()) return;
    UI::ChangeMainUIPos(open, false);
    if (camera->IsMainCameraEnabled() != open) camera->SetMainCameraEnabled(open);
    // Reopening the camera raises the rate only during client path finding and otherwise leaves it
    // unchanged. Closing it lowers the rate unless a registered panel still needs the high one.
    if (open) {
        UIPorts::PlayerPort *player = UIPorts::Installed().player.get();
        if (player && player->IsFindPathInClient()) SwitchToHighFps();
    } else if (highFpsUI.empty()) {
        SwitchToDefaultFps();
    }
}

void UIManager::CheckPanelCache() {
    PanelList hidden;
    for (const auto &[name, panel] : uiDict)
        if (panel && !panel->IsVisible()) hidden.emplace_back(name, panel);
    // Up to this many hidden panels are kept whatever their age; the time limit matters only once
    // the count is exceeded.
    if (std::int32_t(hidden.size()) <= panelCacheCount) return;
    // Puts the shallowest panels last, so they are the first to exceed the count.
    SortDeepestFirst(hidden);
    const double now = LocalNowMilliseconds();
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        eng::Handle<IPanel> panel = hidden[i].second;
        if (!panel) continue;
        double hiddenSeconds = (now - double(panel->lastCloseMilliseconds())) / 1000.0;
        // A panel must pass both tests to stay. With a count of 2 and a time of 60, panels at
        // depths 30, 20 and 10, hidden for 5, 90 and 5 seconds, leave only the first: the second
        // is too old, the third is beyond the count.
        if (std::int32_t(i) < panelCacheCount && hiddenSeconds <= double(panelCacheTime)) continue;
        // Unregistered before the destruction, so no lookup by name returns a panel on its way
        // out. The panel's key has to equal its registry name for this to take effect.
        ClearPanel(panel->panelKey, panel->object()->id());
        eng::Object::Destroy(panel->object());
    }
}

void UIManager::ClearPanel(const std::string &name, std::int32_t hash) {
    const eng::Handle<IPanel> *found = uiDict.get(name);
    // The object id guards against a late call from an old panel removing a newer one registered
    // under the same name.
    if (!found || !*found || (*found)->object()->id() != hash) return;
    uiDict.erase(name);
    // Each reset runs only if this call removed the last entry of its set; a set that was already
    // empty triggers nothing.
    if (fullScreenUI.erase(name) && fullScreenUI.empty()) SetOpenMainCamera(true);
    if (ipadMaskUI.erase(name) && ipadMaskUI.empty()) IsOpenIpadMask(false);
    if (highFpsUI.erase(name) && highFpsUI.empty()) SwitchToDefaultFps();
}

eng::Handle<IPanel> UIManager::GetPanel(const std::string &name) const {
    const eng::Handle<IPanel> *found = uiDict.get(name);
    return found ? *found : eng::Handle<IPanel>();
}

bool UIManager::IsShowPanel(const std::string &name) const {
    eng::Handle<IPanel> panel = GetPanel(name);
    return panel && panel->IsVisible();
}

// Switches at once without reading or changing highFpsUI, so a later panel opening or closing can
// override it.
void UIManager::UseHighFps(bool on) {
    if (on)
        SwitchToHighFps();
    else
        SwitchToDefaultFps();
}

void UIManager::IsOpenIpadMask(bool open) {
    // OpenUI decides this flag from the measured screen ratio; on wider screens requests for the
    // mask end here.
    if (!isOpenIpadMask) return;
    // Sent as an event, so it takes effect only while the listeners of Register are attached, and
    // the mask then gets the same treatment as other panels.
    EventManager::Dispatch(open ? EventConst::OPEN_UI : EventConst::CLOSE_UI,
                           std::string(UIPanelName::PANEL_IPAD_MASK));
}

void UIManager::UpdateIPadMaskPanel() {
    eng::Handle<IPanel> mask = GetPanel(std::string(UIPanelName::PANEL_IPAD_MASK));
    if (!mask) return;
    eng::Handle<IPanel> deepest;
    for (const auto &[name, panel] : ipadMaskUI)
        if (panel && (!deepest || panel->GetPanelDepth() > deepest->GetPanelDepth())) deepest = panel;
    // A deepest panel at depth 0 or below leaves the mask where it is.
    if (!deepest || deepest->GetPanelDepth() <= 0) return;
    // One above the deepest panel, so 40 gives 41. The value is not tracked afterwards, so this
    // method has to run again when depths change.
    mask->SetPanelDepth(deepest->GetPanelDepth() + 1);
    // The panel node of the deepest panel's root, also while that panel is parked off-screen.
    eng::Handle<eng::RectTransform> node;
    if (deepest->isOverlayPanel) {
        if (eng::Handle<UGUIOverlayRoot> overlay = UGUIOverlayRoot::Inst()) node = overlay->PanelContainer;
    } else if (eng::Handle<UGUIRoot> root = UGUIRoot::Inst()) {
        node = root->PanelContainer;
    }
    if (!node) return;
    mask->transform()->SetParent(node->transform(), false);
    mask->transform()->localPosition(eng::Vec3{});
}

// Names compare exactly. A listed panel is passed over, so the key can still close a shallower
// panel beneath it.
bool UIManager::IsEscapeExempt(const std::string &name) {
    static constexpr std::string_view kExempt[] = {UIPanelName::PANEL_LOGIN,
                                                   UIPanelName::PANEL_LOADING,
                                                   UIPanelName::PANEL_WAIT,
                                                   UIPanelName::PANEL_ENTER_ZONE,
                                                   UIPanelName::PANEL_JOYSTICK,
                                                   UIPanelName::PANEL_IPAD_MASK,
                                                   UIPanelName::PANEL_PLOT_UI,
                                                   UIPanelName::PANEL_DEFENSEEXERCISESINVITE,
                                                   UIPanelName::PANEL_EFFECTTRANSITION,
                                                   UIPanelName::PANEL_COMMON_SCREEN_EFFECT,
                                                   UIPanelName::PANEL_PLAYERTRANSITION,
                                                   UIPanelName::PANEL_TIPSWINDOW};
    return std::find(std::begin(kExempt), std::end(kExempt), name) != std::end(kExempt);
}

// Answers true only when a panel was closed, which tells the caller that the key press has been
// used.
bool UIManager::EscapeKeyClosePanel() {
    if (!enableAndroidEscapeClose) return false;
    std::string top;
    // Starting at 0 with a strict comparison means panels at depth 0 or below are never picked,
    // and among equal depths the first in registry order wins.
    std::int32_t topDepth = 0;
    for (const auto &[name, panel] : uiDict) {
        if (!panel || !panel->IsVisible() || IsEscapeExempt(name)) continue;
        if (panel->GetPanelDepth() > topDepth) {
            topDepth = panel->GetPanelDepth();
            top = name;
        }
    }
    if (top.empty()) return false;
    // Goes through the normal close, so the camera, parked panels, cache and frame rate are all
    // handled.
    CloseUI(top);
    return true;
}

void UIManager::CheckLoadingAutoHide() {
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    std::vector<std::string> moved;
    // Walks a copy, because the hide hook may open or close panels.
    for (auto &[name, panel] : Snapshot(uiDict)) {
        if (!panel || !panel->isAutoOpenAfterLoading || !panel->IsVisible()) continue;
        if (root) root->SetLoadingAutoOpenNode(panel);
        hidePanelList.push_back(panel);
        moved.push_back(name);
        panel->OnLoadingAutoHide();
    }
    // Removed only after the loop, so each hook still finds its panel registered. From then on
    // CloseAll and the cache check, which walk the registry, no longer reach these panels.
    for (const std::string &name : moved) uiDict.erase(name);
}

void UIManager::CheckLoadingAutoRefresh() {
    // Iterates over a copy, since a refresh hook may change the list.
    for (eng::Handle<IPanel> panel : std::vector(hidePanelList))
        if (panel && panel->isAutoOpenAfterLoading) panel->OnLoadingAutoRefresh();
}

void UIManager::CheckLoadingAutoShow() {
    std::int32_t overlayMax = kBaseOrder;
    std::int32_t normalMax = kBaseOrder;
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    std::vector<eng::Handle<IPanel>> panels;
    // Empties the member before any hook runs, so a panel added to it meanwhile is kept for a
    // later call and does not disturb this loop.
    panels.swap(hidePanelList);
    for (eng::Handle<IPanel> panel : panels) {
        if (!panel) continue;
        // A panel of a name that another live panel holds now (the same panel opened
        // again during the trip) would come back as a copy nothing can close: it goes.
        const eng::Handle<IPanel> *holder = panel->panelKey.empty() ? nullptr : uiDict.get(panel->panelKey);
        // An entry that is empty, dead or this same panel does not count as taken.
        const bool taken = holder && *holder && *holder != panel;
        if (!panel->isAutoOpenAfterLoading || taken) {
            eng::Object::DestroyImmediate(panel->object());
            continue;
        }
        if (root) root->SetShowParent(panel);
        // Registered again before the show hook, so code in that hook can find the panel by name.
        if (!panel->panelKey.empty()) uiDict.insert_or_assign(panel->panelKey, panel);
        std::int32_t &kindMax = panel->isOverlayPanel ? overlayMax : normalMax;
        std::int32_t &counter = panel->isOverlayPanel ? curOverlayOrder : curOrder;
        // The counter follows the deepest returning panel of its kind. With a base of 100, say,
        // depths 130, 150 and 120 leave it at 150, and the next new panel goes above them.
        if (panel->GetPanelDepth() > kindMax) {
            kindMax = panel->GetPanelDepth();
            counter = kindMax;
        }
        panel->OnLoadingAutoShow();
        // Enters a returning full-screen panel in fullScreenUI again and parks registered panels
        // below it; the hook may have destroyed the panel, so it is tested first.
        if (panel) CheckPanelOpen(panel);
    }
    // If no panel of a kind came back above the base, its numbering starts over, which keeps
    // depths from growing with every trip.
    if (overlayMax == kBaseOrder) curOverlayOrder = kBaseOrder;
    if (normalMax == kBaseOrder) curOrder = kBaseOrder;
}

// Discards the panels set aside for the trip instead of restoring them. CheckLoadingAutoHide
// already took them out of the registry, so nothing is erased there.
void UIManager::ClearHidePanelList(const eng::Value &) {
    for (eng::Handle<IPanel> panel : hidePanelList)
        if (panel) eng::Object::Destroy(panel->object());
    hidePanelList.clear();
}
