#include "ui/widgets/root_views.h"

#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "ui/ugui_root.h"

namespace {

/// The camera a root's canvas draws with, else one over the root's camera.
template <class Root>
std::shared_ptr<eng::UICamera> CameraOf(eng::Handle<Root> root) {
    if (!root) return nullptr;
    if (auto canvas = root->object()->template GetComponent<eng::Canvas>())
        if (auto camera = canvas->worldCamera()) return camera;
    return root->UICamera ? std::make_shared<eng::SceneUICamera>(root->UICamera) : nullptr;
}

// Looked up, never made: a widget outside the title scene has no roots.
eng::Handle<UGUIRoot> Main() { return eng::Object::FindComponent<UGUIRoot>(); }

}  // namespace

namespace RootViews {

std::shared_ptr<eng::UICamera> MainUICamera() { return CameraOf(Main()); }
std::shared_ptr<eng::UICamera> OverlayUICamera() {
    return CameraOf(eng::Object::FindComponent<UGUIOverlayRoot>());
}

eng::Handle<eng::RectTransform> MainRoot() {
    auto root = Main();
    return root ? root->Root : eng::Handle<eng::RectTransform>();
}

eng::Handle<eng::RectTransform> PanelContainer() {
    auto root = Main();
    return root ? root->PanelContainer : eng::Handle<eng::RectTransform>();
}

eng::Vec2 ReferenceResolution() {
    auto root = Main();
    return root ? root->ReferenceResolution : eng::Vec2{};
}

}  // namespace RootViews
