#pragma once
/// Small geometry services of the UI widgets: the camera that a UI element is seen
/// through, and the redraw a pivot change needs.

#include "engine/math/vector.h"

namespace eng {
class Component;
class RectTransform;
class UICamera;
}  // namespace eng

namespace uigeometry {

/// The camera of the root canvas above the element; none for an overlay canvas (whose
/// world space is screen pixels) or outside any canvas.
const eng::UICamera *CameraOf(const eng::Component &element);

/// Rebuilds the meshes of the rectangle's own graphics, which are laid out around its
/// pivot: a pivot change alone does not tell them.
void RefreshGraphics(eng::RectTransform &rect);

}  // namespace uigeometry
