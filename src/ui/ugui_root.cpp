/*
 * Resolves the fixed child nodes of the two UI roots into fields and moves panels under those
 * nodes. Each root's InitAwake has to run first, because the other methods work only on the
 * handles it fills. A child that is not found leaves its handle empty, and the methods that need
 * it then do nothing. The roots reach each other through Inst(): the main root sends overlay
 * panels to the overlay root, and the overlay root's SetShowParent sends its panels to the main
 * one.
 */
#include "ui/ugui_root.h"

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "platform/notch/notch_controller.h"
#include "ui/ipanel.h"

namespace {

// Used as a local position, so the offset counts from the root object; a panel placed at local
// zero under such a node inherits it.
const eng::Vec3 kOffscreen{UGUIRoot::kOffscreenX, UGUIRoot::kOffscreenY, 0};

// An absent child gives an empty handle, so callers test the result rather than the path.
template <class T>
eng::Handle<T> ChildComponent(const eng::Object &root, std::string_view path) {
    eng::Handle<eng::Object> child = root.FindChild(path);
    return child ? child->GetComponent<T>() : eng::Handle<T>();
}

eng::Handle<eng::Transform> ChildTransform(const eng::Object &root, std::string_view path) {
    eng::Handle<eng::Object> child = root.FindChild(path);
    return child ? child->transform() : eng::Handle<eng::Transform>();
}

/// Puts a panel under a node at local position zero; the new parent lays out its anchored
/// children.
void PlaceUnder(eng::Handle<IPanel> panel, eng::Handle<eng::Transform> node) {
    // Neither handle is tested here; both callers check them first.
    eng::Handle<eng::Transform> transform = panel->transform();
    transform->SetParent(node, false);
    // Written after the parent change, so zero is measured from the new node and not from the old
    // one.
    transform->localPosition(eng::Vec3{});
}

// With an empty panel or node nothing moves: the panel keeps its present parent instead of being
// detached.
void ShowUnder(eng::Handle<IPanel> panel, eng::Handle<eng::RectTransform> node) {
    if (!panel || !node) return;
    PlaceUnder(panel, node->transform());
}

void SetMask(eng::Handle<NoDrawingRayCast> mask, bool active) {
    if (mask) mask->enabled(active);
}

// A root without a scaler reports a zero resolution, which code dividing by it has to allow for.
eng::Vec2 ReferenceOf(eng::Handle<eng::CanvasScaler> scaler) {
    return scaler ? scaler->referenceResolution() : eng::Vec2{};
}

/// A camera-mode root canvas draws in its UI camera's pass.
void DrawWithCamera(const eng::Object &root, eng::Handle<eng::Camera> camera) {
    eng::Handle<eng::Canvas> canvas = root.GetComponent<eng::Canvas>();
    if (!canvas || !camera || canvas->renderMode() != eng::RenderMode::ScreenSpaceCamera) return;
    // A world camera that is already set is kept; the UI camera only fills an empty slot.
    if (!canvas->worldCamera()) canvas->worldCamera(std::make_shared<eng::SceneUICamera>(camera));
}

}  // namespace

void UGUIRoot::InitAwake() {
    const eng::Object &root = *object();
    UICamera = ChildComponent<eng::Camera>(root, "Camera");
    // Needs UICamera from the line above; with an empty camera the canvas is left as it is.
    DrawWithCamera(root, UICamera);
    RootContainer = ChildComponent<eng::RectTransform>(root, "RootContainer");
    Root = GetComponent<eng::RectTransform>();
    DamageTipsNode = ChildComponent<eng::RectTransform>(root, "DamageTips");
    PanelContainer = ChildComponent<eng::RectTransform>(root, "Panel");
    MainUIContainer = ChildComponent<eng::RectTransform>(root, "MainUI");
    AnnouncementNode = ChildComponent<eng::RectTransform>(root, "Announcement");
    PopWidgetNode = ChildComponent<eng::RectTransform>(root, "UIPopWidget");
    UIMessageNode = ChildComponent<eng::RectTransform>(root, "UIMessage");
    AtlasPrefabNode = ChildTransform(root, "AtlasPrefab");
    mUIRootMask = ChildComponent<NoDrawingRayCast>(root, "UIRootMask");
    temp = root.FindChild("Temp");
    if (eng::Handle<eng::Object> notch = root.FindChild("UINotchMask")) {
        UIBangCtr = notch->GetComponent<NotchController>();
        // The controller is added when the child lacks one, so UIBangCtr stays empty only if the
        // child itself is absent.
        if (!UIBangCtr) UIBangCtr = notch->AddComponent<NotchController>();
        UIBangCtr->IsOpenObj();
    }
    loadingAutoOpenNode = ChildTransform(root, "LoadingAutoOpenPanel");
    // The node is moved once, here; panels parked later get only a parent and a zero position.
    if (loadingAutoOpenNode) loadingAutoOpenNode->localPosition(kOffscreen);
    CameraRawImage = ChildComponent<eng::RectTransform>(root, "Camera_RawImage");
    BottomImageNode = ChildTransform(root, "BottomImage");
    FullPanelHideContainer = ChildComponent<eng::RectTransform>(root, "FullPanelHide");
    if (FullPanelHideContainer) FullPanelHideContainer->transform()->localPosition(kOffscreen);
    RootCanvasScaler = GetComponent<eng::CanvasScaler>();
    // Reads the scaler stored just above, so the two lines cannot be swapped.
    ReferenceResolution = ReferenceOf(RootCanvasScaler);
    // Searched by name outside the root's own children, so that object must already exist when
    // this root wakes.
    if (eng::Handle<eng::Object> events = eng::Object::Find("UGUIEventSystem"))
        UIEventSystem = events->GetComponent<eng::EventSystem>();
}

void UGUIRoot::SetUIRootMask(bool active) { SetMask(mUIRootMask, active); }

// Only the parent and the position change: the panel is neither closed nor hidden, so it still
// counts as visible while it is parked.
void UGUIRoot::SetLoadingAutoOpenNode(eng::Handle<IPanel> panel) {
    if (!panel || !loadingAutoOpenNode) return;
    PlaceUnder(panel, loadingAutoOpenNode);
}

void UGUIRoot::SetShowParent(eng::Handle<IPanel> panel) {
    if (!panel) return;
    if (panel->isOverlayPanel) {
        eng::Handle<UGUIOverlayRoot> overlay = UGUIOverlayRoot::Inst();
        // There is no fallback to the main root: without an overlay root the panel stays under its
        // current parent.
        ShowUnder(panel, overlay ? overlay->PanelContainer : eng::Handle<eng::RectTransform>());
        return;
    }
    ShowUnder(panel, PanelContainer);
}

void UGUIRoot::SetCameraRawImageActive(bool active) {
    // Without the picture node the backdrop is left alone too, so the pair never changes by halves
    // from this side.
    if (!CameraRawImage) return;
    CameraRawImage->object()->SetActive(active);
    if (BottomImageNode) BottomImageNode->object()->SetActive(!active);
}

void UGUIOverlayRoot::InitAwake() {
    const eng::Object &root = *object();
    UICamera = ChildComponent<eng::Camera>(root, "Camera");
    DrawWithCamera(root, UICamera);
    Root = GetComponent<eng::RectTransform>();
    PanelContainer = ChildComponent<eng::RectTransform>(root, "Panel");
    ActorTitleNode = ChildComponent<eng::RectTransform>(root, "Title/ActorTitle");
    PopWidgetNode = ChildComponent<eng::RectTransform>(root, "UIPopWidget");
    UIMessageNode = ChildComponent<eng::RectTransform>(root, "UIMessage");
    AnnouncementNode = ChildComponent<eng::RectTransform>(root, "Announcement");
    mUIRootMask = ChildComponent<NoDrawingRayCast>(root, "UIRootMask");
    ReferenceResolution = ReferenceOf(GetComponent<eng::CanvasScaler>());
    eng::Object::KeepAcrossLoads(object());
}

void UGUIOverlayRoot::SetUIRootMask(bool active) { SetMask(mUIRootMask, active); }

// The panel's isOverlayPanel flag is not consulted here, unlike in the main root's method of the
// same name.
void UGUIOverlayRoot::SetShowParent(eng::Handle<IPanel> panel) {
    eng::Handle<UGUIRoot> main = UGUIRoot::Inst();
    ShowUnder(panel, main ? main->PanelContainer : eng::Handle<eng::RectTransform>());
}
