#include "ui/services/ui_geometry.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace uigeometry {

const eng::UICamera *CameraOf(const eng::Component &element) {
    auto canvas = element.owner()->GetComponentInParent<eng::Canvas>();
    if (!canvas) return nullptr;
    eng::Canvas *root = canvas->rootCanvas();
    return root ? root->eventCamera() : canvas->eventCamera();
}

void RefreshGraphics(eng::RectTransform &rect) {
    for (auto &graphic : rect.owner()->GetComponents<eng::Graphic>()) graphic->SetVerticesDirty();
}

void SetPivotInPlace(eng::RectTransform &rect, eng::Vec2 pivot) {
    eng::Vec2 size = rect.rect().size();
    eng::Vec2 moved = pivot - rect.pivot();
    eng::Vec3 scale = rect.transform()->localScale();
    eng::Vec3 local = rect.transform()->localPosition();
    rect.pivot(pivot);
    RefreshGraphics(rect);
    rect.transform()->localPosition(
        {local.x + moved.x * size.x * scale.x, local.y + moved.y * size.y * scale.y, local.z});
}

}  // namespace uigeometry
