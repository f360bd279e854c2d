// The scene set-up and clean-up of the UI, and the making of panels from templates.
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"
#include "engine/ui/rect_transform.h"
#include "platform/notch/ui_adapter_util.h"
#include "resources/loader/res_manager.h"
#include "ui/ports.h"
#include "ui/ugui_root.h"
#include "ui/ui.h"
#include "ui/ui_manager.h"
#include "ui/widgets/image_effects.h"

namespace {

constexpr const char *kMainRootName = "UI Root";
constexpr const char *kOverlayRootName = "UIRoot_Overlay";
constexpr const char *kEventSystemName = "UGUIEventSystem";
constexpr const char *kJoystickPath = "Player/Joystick";
constexpr const char *kPanelFolder = "UI/Panel/";
const eng::Vec3 kMainRootPosition{1000, 1000, -200};
const eng::Vec3 kOverlayRootPosition{2000, 1000, -200};
/// Where the HUD goes while a full-screen panel or a battle hides it.
const eng::Vec3 kFarOff{9999, 9999, 9999};
// Scale given to the title, root container and damage tip nodes while a battle hides them.
constexpr float kBattleShrink = 0.01f;

// A null argument gives a null node, which ClearNode and ClearPanelNode skip, so callers can pass
// a root's field without checking it first.
eng::Handle<eng::Transform> NodeOf(eng::Handle<eng::RectTransform> node) {
    return node ? node->transform() : eng::Handle<eng::Transform>();
}

// Taking the getter as a member pointer lets one check of the title port cover each title node.
// Without the port the result is null.
eng::Handle<eng::Transform> TitleNode(eng::Handle<eng::Transform> (UIPorts::TitlePort::*node)()) {
    auto &titles = UIPorts::Installed().titles;
    return titles ? (titles.get()->*node)() : eng::Handle<eng::Transform>();
}

// Each handle is tested again just before use, because destroying an earlier entry may already
// have taken a later one with it. The list is left empty.
void DestroyAllNow(std::vector<eng::Handle<eng::Object>> &list) {
    for (eng::Handle<eng::Object> object : list)
        if (object) eng::Object::DestroyImmediate(object);
    list.clear();
}

void CreateJoystick(eng::Handle<eng::Transform> root) {
    eng::Handle<eng::Transform> node = root->Find("JoyStickNode");
    // The stick is the local player's: without the player's side it is not made.
    UIPorts::PlayerPort *player = UIPorts::Installed().player.get();
    if (!node || !player) return;
    eng::Handle<eng::Object> joystick = OBJ::CreateUIObject(kJoystickPath, node, true);
    if (joystick) player->SetJoystick(joystick);
}

}  // namespace

// A missing main root is logged but does not stop the set-up: mRoot stays as it was, the tables
// still load, and the joystick is made only if mRoot is set.
void UI::InitScene() {
    if (eng::Handle<eng::Object> root = eng::Object::Find(kMainRootName)) {
        mRoot = root->transform();
        mRoot->localPosition(kMainRootPosition);
        eng::Object::KeepAcrossLoads(root);
        if (eng::Handle<eng::Object> events = eng::Object::Find(kEventSystemName))
            eng::Object::KeepAcrossLoads(events);
    } else {
        BrenicLog::LogUtil::Error("UI", "InitScene", "[ERROR] Can not find [UI Root]");
    }
    // Unlike the main root, the overlay root is optional here, and its absence is not logged.
    if (eng::Handle<eng::Object> overlay = eng::Object::Find(kOverlayRootName)) {
        overlay->transform()->localPosition(kOverlayRootPosition);
        eng::Object::KeepAcrossLoads(overlay);
    }
    auto &tables = DataProperty::DataListManager::Inst();
    uiPrefabPath = tables.GetDataList("UIMapping");
    dontDestroyPanelXml = tables.GetDataList("DontDestroyPanel");
    if (!CFG::notchDebug) UIAdapterUtil::InitAdapterSize();
    if (auto &titles = UIPorts::Installed().titles) titles->InitRootNode(mRoot);
    if (mRoot) CreateJoystick(mRoot);
}

// Counterpart of the CheckLoadingAutoHide call in OnEndScene, run once the next scene has started.
void UI::OnStartScene() { UIManager::Inst().CheckLoadingAutoShow(); }

// Works in two phases: the nodes are first walked to collect objects, and only then is anything
// destroyed, so the child indexes cannot shift during a walk. removeAllPanel also takes the panels
// that the DontDestroyPanel table would keep.
void UI::OnEndScene(bool removeAllPanel) {
    std::vector<eng::Handle<eng::Object>> list;
    ClearNode(TitleNode(&UIPorts::TitlePort::ActorTitleNode), list);
    ClearNode(TitleNode(&UIPorts::TitlePort::ActorEmojiNode), list);
    ClearNode(TitleNode(&UIPorts::TitlePort::PlayerTitleNode), list);
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    if (root) {
        ClearNode(NodeOf(root->DamageTipsNode), list);
        ClearNode(NodeOf(root->RootContainer), list);
    }
    // Panels that survive a dungeon trip leave the panel nodes before they are cleared.
    UIManager::Inst().CheckLoadingAutoHide();
    if (root) {
        ClearPanelNode(NodeOf(root->PanelContainer), list, removeAllPanel);
        ClearPanelNode(NodeOf(root->FullPanelHideContainer), list, removeAllPanel);
    }
    if (eng::Handle<UGUIOverlayRoot> overlay = UGUIOverlayRoot::Inst())
        ClearPanelNode(NodeOf(overlay->PanelContainer), list, removeAllPanel);
    DestroyAllNow(list);
    if (root) UGUITools::ClearAllChildren(NodeOf(root->PopWidgetNode));
    // Both depth counters go back to 2000, so panels opened in the next scene do not build on the
    // depths reached in this one.
    UIManager::Inst().ResetOrder();
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::CLOSE_ALL_UI);
}

// Only collects the direct children; nothing is destroyed until the caller passes the list to
// DestroyAllNow. A null node adds nothing.
void UI::ClearNode(eng::Handle<eng::Transform> node, std::vector<eng::Handle<eng::Object>> &list) {
    if (!node) return;
    for (int i = 0; i < node->childCount(); ++i) list.push_back(node->GetChild(i)->object());
}

// Collects like ClearNode, but filters by object name. A child without "Panel_" in its name is
// left alone even when removeAllPanel is true.
void UI::ClearPanelNode(eng::Handle<eng::Transform> panelNode, std::vector<eng::Handle<eng::Object>> &list,
                        bool removeAllPanel) {
    if (!panelNode) return;
    for (int i = 0; i < panelNode->childCount(); ++i) {
        eng::Handle<eng::Object> child = panelNode->GetChild(i)->object();
        if (child->name.find("Panel_") == std::string::npos) continue;
        // The lookup uses the object's own name, so it relies on InstantiatePanel having named the
        // panel after its template. If the table is absent, no panel is kept.
        bool kept = dontDestroyPanelXml && dontDestroyPanelXml->Get(child->name);
        if (removeAllPanel || !kept) list.push_back(child);
    }
}

// Empties the main UI, announcement and message containers for a new login. The containers
// themselves stay, since only their children are collected.
void UI::OnRestartLogin() {
    std::vector<eng::Handle<eng::Object>> list;
    if (mRoot) {
        for (int i = 0; i < mRoot->childCount(); ++i) {
            eng::Handle<eng::Transform> child = mRoot->GetChild(i);
            const std::string &name = child->object()->name;
            // Matches part of the name, so a container called "MainUIContainer" is emptied as well
            // as one called "MainUI".
            bool cleared = name.find("MainUI") != std::string::npos ||
                           name.find("Announcement") != std::string::npos ||
                           name.find("UIMessage") != std::string::npos;
            if (cleared) ClearNode(child, list);
        }
    }
    if (eng::Handle<UGUIOverlayRoot> overlay = UGUIOverlayRoot::Inst()) {
        ClearNode(NodeOf(overlay->AnnouncementNode), list);
        ClearNode(NodeOf(overlay->ActorTitleNode), list);
        ClearNode(NodeOf(overlay->UIMessageNode), list);
    }
    DestroyAllNow(list);
    if (eng::Handle<UGUIRoot> root = UGUIRoot::Inst()) root->SetCameraRawImageActive(false);
}

// Clears actor titles only; player titles and emojis stay until OnEndScene.
void UI::ClearTitle() { UGUITools::ClearAllChildren(TitleNode(&UIPorts::TitlePort::ActorTitleNode)); }

// Hides the HUD by moving it away rather than deactivating it. A hide with isBattle true must be
// undone by a show with isBattle true, because only that branch writes the scale: a plain show
// would bring the titles back at 0.01 of their size.
void UI::ChangeMainUIPos(bool isShow, bool isBattle) {
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    if (!root) return;
    const eng::Vec3 place = isShow ? eng::Vec3{} : kFarOff;
    eng::Handle<eng::Transform> actorTitles = TitleNode(&UIPorts::TitlePort::ActorTitleNode);
    eng::Handle<eng::Transform> playerTitles = TitleNode(&UIPorts::TitlePort::PlayerTitleNode);
    for (eng::Handle<eng::Transform> node : {NodeOf(root->MainUIContainer), actorTitles, playerTitles})
        if (node) node->localPosition(place);
    eng::Handle<eng::Transform> messages = NodeOf(root->UIMessageNode);
    if (isBattle) {
        const float size = isShow ? 1 : kBattleShrink;
        for (eng::Handle<eng::Transform> node :
             {actorTitles, playerTitles, NodeOf(root->RootContainer), NodeOf(root->DamageTipsNode)})
            if (node) node->localScale(eng::Vec3{size, size, size});
        // Messages leave the screen only for a battle. In the other branch they are put back at
        // the origin even when the rest of the HUD is hidden.
        if (messages) messages->localPosition(place);
    } else if (messages) {
        messages->localPosition(eng::Vec3{});
    }
    // Sent last, so listeners find the nodes already in their new places.
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::ON_CHANGE_MAIN_UI_POS, isShow);
}

// Tries the standard panel folder first and reads the UIMapping table only when that yields
// nothing. A missing row throws, while a row with an empty path returns null, so callers must
// handle both.
eng::Handle<eng::Object> UI::CreatePanelObject(const std::string &name) {
    if (eng::Handle<eng::Object> made = InstantiatePanel(kPanelFolder + name)) return made;
    std::shared_ptr<DataProperty::Data> row =
        DataProperty::DataListManager::Inst().GetData("UIMapping", name);
    if (!row) throw eng::Error("UI.Create: no template UI/Panel/" + name + " and no UIMapping row " + name);
    std::string folder = row->GetString("path");
    // Folder and name are joined without a separator, so the path in the table has to end with a
    // slash.
    return folder.empty() ? eng::Handle<eng::Object>() : InstantiatePanel(folder + name);
}

// Returns null when the template cannot be made, which lets CreatePanelObject try its next source.
// The object is named after the last path segment: for "UI/Panel/Panel_Bag" the last slash is at
// index 8, so the name starts at 9 and is "Panel_Bag". A path without a slash is used whole, since
// npos + 1 wraps to 0.
eng::Handle<eng::Object> UI::InstantiatePanel(const std::string &path) {
    eng::Handle<eng::Object> made = OBJ::CreateUIObject(path, mRoot, false);
    if (!made) return {};
    // A panel keeps its template's name: the scene-end table knows panels by it.
    made->name = path.substr(path.rfind('/') + 1);
    made->transform()->localRotation(eng::Quat::identity());
    made->transform()->localScale(eng::Vec3{1, 1, 1});
    return made;
}
