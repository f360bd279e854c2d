#pragma once
/// Anything a canvas draws. A graphic fills a mesh in its own local space (a pass over a
/// vertex buffer), then the mesh modifiers on its object change it in component order
/// (shadow, outline). The mesh is rebuilt only when marked dirty. Subclasses fill their own
/// mesh and may replace the hit test; an empty mesh still takes hits.

#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace eng {

class Canvas;
class Material;
class Texture;
class UICamera;

class REFLECTED Graphic : public UIBehaviour {
public:
    Color color() const { return color_; }
    void color(Color value);
    bool raycastTarget = true;
    /// Left, bottom, right, top: how far the hit area lies inside the rectangle.
    Vec4 raycastPadding;

    HIDDEN std::shared_ptr<Material> material() const { return material_; }
    HIDDEN void material(std::shared_ptr<Material> value);
    /// The texture drawn; none draws plain colour.
    HIDDEN virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    /// The texture of a vertex's texture page; the main texture for page 0.
    HIDDEN virtual std::shared_ptr<Texture> pageTexture(int page) const {
        return page == 0 ? mainTexture() : nullptr;
    }

    /// The canvas that draws this graphic: the nearest one above it.
    HIDDEN Canvas *canvas() const;
    /// Place in its canvas's draw order, -1 when not drawn.
    int depth() const { return depth_; }
    /// Its canvas's last build left it out of the picture: wholly transparent, or far out
    /// of the screen. What changes on it then shows nowhere.
    HIDDEN bool culled() const { return culled_; }

    void SetAllDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetLayoutDirty();
    bool verticesDirty() const { return vertices_dirty_; }
    /// The mesh was built from data that changed since (a text's glyph atlas).
    HIDDEN virtual bool meshStale() const { return false; }

    /// Fills the mesh now when it is dirty.
    void Rebuild();
    /// True when the screen point hits this graphic (after the rectangle test).
    HIDDEN virtual bool Raycast(Vec2 screen, const UICamera *camera) const;
    /// The rectangle with the hit padding taken off, in local space.
    HIDDEN bool HitRectContains(Vec2 local) const;
    /// Sets the size to the content's own size; nothing for a plain graphic.
    virtual void SetNativeSize() {}

    HIDDEN const VertexHelper &mesh() const { return mesh_; }

    /// For the canvas.
    HIDDEN void depth(int value) { depth_ = value; }
    HIDDEN void culled(bool value) { culled_ = value; }
    HIDDEN void RefreshCanvas();

protected:
    Graphic() = default;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    /// The mesh of the graphic in local space; the default is one quad over the rectangle.
    virtual void OnPopulateMesh(VertexHelper &vh);

private:
    Color color_ = Color::white();
    std::shared_ptr<Material> material_;
    VertexHelper mesh_;
    bool vertices_dirty_ = true;
    int depth_ = -1;
    bool culled_ = false;
    mutable Handle<Canvas> canvas_;
};

/// A graphic that the masks above it clip. With maskable off it draws whole past them
/// (an effect that should spill out of a list); masks still limit where it takes hits.
class REFLECTED MaskableGraphic : public Graphic {
public:
    bool maskable() const { return maskable_; }
    void maskable(bool on);

protected:
    MaskableGraphic() = default;

private:
    bool maskable_ = true;
};

/// A component that changes the mesh of the graphic on its object, after the graphic's own
/// pass and in component order.
class REFLECTED BaseMeshEffect : public UIBehaviour {
public:
    HIDDEN virtual void ModifyMesh(VertexHelper &vh) = 0;

protected:
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }
    void Dirty();
};

/// Draws a copy of the mesh behind it, moved by the effect distance, in the effect colour.
class REFLECTED Shadow : public BaseMeshEffect {
public:
    Color effectColor() const { return effect_color_; }
    void effectColor(Color value) {
        effect_color_ = value;
        Dirty();
    }
    Vec2 effectDistance() const { return effect_distance_; }
    void effectDistance(Vec2 value) {
        effect_distance_ = value;
        Dirty();
    }
    /// Multiplies the copy's alpha by the source vertex's alpha.
    bool useGraphicAlpha = true;

    HIDDEN void ModifyMesh(VertexHelper &vh) override;

protected:
    /// Appends source to out; tinted copies are moved by offset and take the effect colour.
    void AppendCopy(VertexHelper &out, const VertexHelper &source, Vec2 offset, bool tinted) const;

private:
    Color effect_color_{0, 0, 0, 0.5f};
    Vec2 effect_distance_{1, -1};
};

/// Four shadow copies, one to each diagonal.
class REFLECTED Outline : public Shadow {
public:
    HIDDEN void ModifyMesh(VertexHelper &vh) override;
};

}  // namespace eng
