/*
 * Computes a draw order as startOrder plus order and writes it to the object's canvas or, with
 * each recorded order added, to the renderers below. Awake records those orders before the first
 * shift, then Start reads the enclosing canvas and applies the sum. Later setter calls apply again
 * with the stored startOrder; only RefreshStartOrder reads it anew.
 */
#include "ui/ui_depth.h"

#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"

namespace {

std::vector<eng::Handle<eng::Renderer>> RenderersBelow(const eng::Object &object) {
    return object.GetComponentsInChildren<eng::Renderer>(true);
}

}  // namespace

void UIDepth::Awake() {
    // Has to come before the first RefreshDepth, which overwrites the values recorded here.
    if (!isUI) GetOriginEffSort();
}

void UIDepth::Start() {
    RefreshStartOrder();
    RefreshDepth();
}

void UIDepth::Order(std::int32_t value) {
    order = value;
    RefreshDepth();
}

void UIDepth::OverrideSorting(bool value) {
    overrideSorting = value;
    RefreshDepth();
}

void UIDepth::RefreshDepth() {
    if (isUI) {
        eng::Handle<eng::Canvas> canvas = GetComponent<eng::Canvas>();
        if (!canvas) canvas = object()->AddComponent<eng::Canvas>();
        canvas->overrideSorting(overrideSorting);
        canvas->sortingOrder(startOrder + order);
        return;
    }
    std::vector<eng::Handle<eng::Renderer>> renderers = RenderersBelow(*object());
    if (renderers.size() != originEffSortOrderList.size()) GetOriginEffSort();
    // With startOrder 100, order 5 and a recorded 2, the renderer gets 107.
    for (std::size_t i = 0; i < renderers.size(); ++i)
        renderers[i]->sortingOrder = startOrder + order + originEffSortOrderList[i];
}

void UIDepth::RefreshStartOrder() {
    // The search begins at the parent, so the object's own canvas, which RefreshDepth writes,
    // never becomes its own base. Without a parent startOrder keeps its value; with no canvas
    // above it becomes 0.
    eng::Handle<eng::Transform> parent = transform()->parent();
    if (!parent) return;
    eng::Handle<eng::Canvas> canvas = GetCanvasInParentRecursive(parent);
    startOrder = canvas ? canvas->sortingOrder() : 0;
}

void UIDepth::GetOriginEffSort() {
    originEffSortOrderList.clear();
    for (const eng::Handle<eng::Renderer> &renderer : RenderersBelow(*object()))
        originEffSortOrderList.push_back(renderer->sortingOrder);
}

eng::Handle<eng::Canvas> UIDepth::GetCanvasInParentRecursive(eng::Handle<eng::Transform> transform) {
    for (; transform; transform = transform->parent())
        if (eng::Handle<eng::Canvas> canvas = transform->GetComponent<eng::Canvas>()) return canvas;
    return {};
}
