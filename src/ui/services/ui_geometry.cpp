/*
 * Finds the camera of a UI element through the canvas above it, and marks an object's own graphics
 * for redrawing.
 */
#include "ui/services/ui_geometry.h"

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace uigeometry {

const eng::UICamera *CameraOf(const eng::Component &element) {
    auto canvas = element.owner()->GetComponentInParent<eng::Canvas>();
    if (!canvas) return nullptr;
    eng::Canvas *root = canvas->rootCanvas();
    // A canvas without a root answers with its own camera.
    return root ? root->eventCamera() : canvas->eventCamera();
}

void RefreshGraphics(eng::RectTransform &rect) {
    for (auto &graphic : rect.owner()->GetComponents<eng::Graphic>()) graphic->SetVerticesDirty();
}

}  // namespace uigeometry
