/*
 * Keeps each graphic's mesh up to date and tests points against its rectangle. Setters do no
 * drawing work: they set a flag or tell the canvas that something below it changed, and Rebuild
 * later fills the mesh and runs the enabled effects over it. Shadow and outline replace the mesh
 * with tinted copies followed by the original.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// The corners must go round the edge in order, as the triangles share the diagonal from a to c.
// With 4 vertices already there, the indices are 4, 5, 6 and 6, 7, 4.
void VertexHelper::AddQuad(const UIVertex &a, const UIVertex &b, const UIVertex &c, const UIVertex &d) {
    int start = currentVertCount();
    AddVert(a);
    AddVert(b);
    AddVert(c);
    AddVert(d);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void Graphic::color(Color value) {
    if (value == color_) return;
    color_ = value;
    SetVerticesDirty();
}

void Graphic::material(std::shared_ptr<Material> value) {
    if (value == material_) return;
    material_ = std::move(value);
    SetMaterialDirty();
}

Canvas *Graphic::canvas() const {
    // The search result is cached until RefreshCanvas drops it; while none is found, each call
    // searches again.
    if (!canvas_) {
        Object *object = owner();
        canvas_ = object ? object->GetComponentInParent<Canvas>(true) : Handle<Canvas>();
    }
    return canvas_.Get();
}

void Graphic::RefreshCanvas() { canvas_.Reset(); }

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
}

void Graphic::SetVerticesDirty() {
    vertices_dirty_ = true;
    if (Canvas *c = canvas()) c->SetHierarchyDirty();
}

void MaskableGraphic::maskable(bool on) {
    if (maskable_ == on) return;
    maskable_ = on;
    SetVerticesDirty();
}

void Graphic::SetMaterialDirty() {
    if (Canvas *c = canvas()) c->SetHierarchyDirty();
}

void Graphic::SetLayoutDirty() {
    if (owner()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnEnable() {
    RefreshCanvas();
    rectTransform();
    SetAllDirty();
}

void Graphic::OnDisable() {
    if (Canvas *c = canvas()) c->SetHierarchyDirty();
    // Takes it out of hit tests at once, without waiting for the canvas to build again.
    depth_ = -1;
    SetLayoutDirty();
}

void Graphic::Rebuild() {
    if (!vertices_dirty_ && !meshStale()) return;
    // Cleared before filling, so a change marked during the fill is kept for the next rebuild.
    vertices_dirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    std::vector<Handle<BaseMeshEffect>> effects = owner()->GetComponents<BaseMeshEffect>();
    for (auto &effect : effects)
        if (effect && effect->IsActive()) effect->ModifyMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper &vh) {
    Rect r = rectTransform().rect();
    Color c = color_;
    vh.AddQuad({{r.xMin(), r.yMin(), 0}, c, {0, 0}}, {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
               {{r.xMax(), r.yMax(), 0}, c, {1, 1}}, {{r.xMax(), r.yMin(), 0}, c, {1, 0}});
}

bool Graphic::HitRectContains(Vec2 local) const {
    Rect r = rectTransform().rect();
    // The edges count as hits. For a rectangle from 0 to 100 with a left padding of 10, hits start
    // at x = 10; negative padding widens the area.
    return local.x >= r.xMin() + raycastPadding.x && local.y >= r.yMin() + raycastPadding.y &&
           local.x <= r.xMax() - raycastPadding.z && local.y <= r.yMax() - raycastPadding.w;
}

bool Graphic::Raycast(Vec2 screen, const UICamera *camera) const {
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screen, camera, local))
        return false;
    return HitRectContains(local);
}

// --- mesh effects ---

void BaseMeshEffect::Dirty() {
    if (!owner()) return;
    if (Handle<Graphic> g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

// The two helpers must differ, since out grows while source is read. Indices are shifted by the
// vertices already in out. A vertex alpha of 0.5 under an effect alpha of 0.5 gives 0.25.
void Shadow::AppendCopy(VertexHelper &out, const VertexHelper &source, Vec2 offset, bool tinted) const {
    int base = out.currentVertCount();
    for (UIVertex v : source.vertices()) {
        if (tinted) {
            v.position.x += offset.x;
            v.position.y += offset.y;
            float a = useGraphicAlpha ? v.color.a : 1;
            v.color = {effect_color_.r, effect_color_.g, effect_color_.b, effect_color_.a * a};
        }
        out.AddVert(v);
    }
    for (int i : source.indices()) out.indices().push_back(base + i);
}

void Shadow::ModifyMesh(VertexHelper &vh) {
    // The copy comes first in the buffer so that it draws behind the original.
    VertexHelper out;
    AppendCopy(out, vh, effect_distance_, true);
    AppendCopy(out, vh, {}, false);
    vh = std::move(out);
}

// Each copy is made from the untouched input, so offsets do not add up. A quad of 4 vertices
// becomes 20, the original last and on top.
void Outline::ModifyMesh(VertexHelper &vh) {
    Vec2 d = effectDistance();
    const Vec2 offsets[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    VertexHelper out;
    for (Vec2 offset : offsets) AppendCopy(out, vh, offset, true);
    AppendCopy(out, vh, {}, false);
    vh = std::move(out);
}

}  // namespace eng
