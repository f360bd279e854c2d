#pragma once
/// The two UI roots of the title scene, which stay loaded for the whole process. Each names
/// its fixed child nodes once, when it is created, so that the rest of the client reaches a
/// node through a field instead of a search. "UI Root" holds the panel node of normal
/// panels, the HUD, titles, damage numbers, messages, the off-screen parking nodes and the
/// image that shows the world camera's picture; "UIRoot_Overlay" holds the overlay panels.

#include <memory>

#include "core/singleton/singleton.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/notch/notch_controller.h"
#include "ui/widgets/button_feedback.h"

class IPanel;

class REFLECTED UGUIRoot : public core::Singleton<UGUIRoot> {
public:
    /// Where the parking nodes sit: far outside every screen.
    static constexpr float kOffscreenX = -8000;
    static constexpr float kOffscreenY = -5000;

    eng::Handle<eng::Camera> UICamera;
    eng::Handle<eng::RectTransform> RootContainer;
    eng::Handle<eng::RectTransform> Root;
    eng::Handle<eng::Object> temp;
    eng::Handle<eng::RectTransform> DamageTipsNode;
    /// Where normal panels are shown.
    eng::Handle<eng::RectTransform> PanelContainer;
    /// Where panels under a full-screen panel are parked.
    eng::Handle<eng::RectTransform> FullPanelHideContainer;
    /// The main HUD.
    eng::Handle<eng::RectTransform> MainUIContainer;
    eng::Handle<eng::RectTransform> AnnouncementNode;
    eng::Handle<eng::RectTransform> PopWidgetNode;
    eng::Handle<eng::RectTransform> UIMessageNode;
    eng::Vec2 ReferenceResolution;
    eng::Handle<eng::CanvasScaler> RootCanvasScaler;
    /// The notch simulator of child "UINotchMask".
    eng::Handle<NotchController> UIBangCtr;
    /// The image that shows the world camera's picture.
    eng::Handle<eng::RectTransform> CameraRawImage;
    /// The backdrop shown while the world picture is off.
    eng::Handle<eng::Transform> BottomImageNode;
    /// Parent of instantiated sprite atlases.
    eng::Handle<eng::Transform> AtlasPrefabNode;
    eng::Handle<eng::EventSystem> UIEventSystem;

    /// Names the child nodes; runs when the component is created.
    void InitAwake() override;
    /// Switches the full-screen input blocker.
    void SetUIRootMask(bool active);
    /// Parks a panel that survives a dungeon trip off-screen, at local position zero.
    void SetLoadingAutoOpenNode(eng::Handle<IPanel> panel);
    /// Shows a panel under its root's panel node (the overlay root's for an overlay
    /// panel), at local position zero.
    void SetShowParent(eng::Handle<IPanel> panel);
    /// Shows or hides the world camera's picture; the backdrop takes the opposite state.
    void SetCameraRawImageActive(bool active);

private:
    eng::Handle<NoDrawingRayCast> mUIRootMask;
    eng::Handle<eng::Transform> loadingAutoOpenNode;
};

class REFLECTED UGUIOverlayRoot : public core::Singleton<UGUIOverlayRoot> {
public:
    eng::Handle<eng::Camera> UICamera;
    eng::Handle<eng::RectTransform> Root;
    /// Where overlay panels are shown.
    eng::Handle<eng::RectTransform> PanelContainer;
    eng::Handle<eng::RectTransform> ActorTitleNode;
    eng::Handle<eng::RectTransform> PopWidgetNode;
    eng::Handle<eng::RectTransform> UIMessageNode;
    eng::Vec2 ReferenceResolution;
    eng::Handle<eng::RectTransform> AnnouncementNode;

    /// Names the child nodes and keeps the root across scene loads.
    void InitAwake() override;
    void SetUIRootMask(bool active);
    /// Shows a panel under the main root's panel node, at local position zero.
    void SetShowParent(eng::Handle<IPanel> panel);

private:
    eng::Handle<NoDrawingRayCast> mUIRootMask;
};
