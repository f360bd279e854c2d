#pragma once
/// What the widgets read of the two UI roots: their UI cameras, the main root's rectangle
/// and panel node, and its reference resolution. Without a root the cameras are none
/// (overlay), the rectangles none and the resolution zero.

#include <memory>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace RootViews {

std::shared_ptr<eng::UICamera> MainUICamera();
std::shared_ptr<eng::UICamera> OverlayUICamera();
eng::Handle<eng::RectTransform> MainRoot();
eng::Handle<eng::RectTransform> PanelContainer();
eng::Vec2 ReferenceResolution();

}  // namespace RootViews
