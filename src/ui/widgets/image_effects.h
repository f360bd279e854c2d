#pragma once
/// The game's own image graphics, mesh effects and clips: a sliced bar that crops its end
/// caps instead of squashing them, a colour gradient over any graphic, a rectangular clip
/// for effects, images and text-mesh texts under a UI rectangle, an image that takes taps
/// only inside a polygon, an image drawn with its sprite's own mesh, and tools that grey,
/// tint, fade and fill UI objects.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/widgets/circle_image.h"

/// A sliced image narrower (or lower) than its caps crops them at their outer edge.
class REFLECTED SliderImage : public eng::UIImage {
public:
    enum class REFLECTED Direction { LEFT_TO_RIGHT = 1, RIGHT_TO_LEFT = 2 };

    /// Which caps stay whole: left and bottom, or right and top.
    Direction direction = Direction::LEFT_TO_RIGHT;

    /// Adds one quad unless the lower-left point lies right of or above the upper-right.
    HIDDEN static void AddQuad(eng::VertexHelper &vh, eng::Vec2 lowerLeft, eng::Vec2 upperRight,
                               eng::Color color, eng::Vec2 uvLowerLeft, eng::Vec2 uvUpperRight);

protected:
    void OnPopulateMesh(eng::VertexHelper &vh) override;

private:
    void CroppedSliced(eng::VertexHelper &vh);
    static inline eng::Vec2 s_VertScratch[4];
    static inline eng::Vec2 s_UVScratch[4];
    static inline eng::Vec2 s_VertDelta[3];
};

/// A colour gradient across a graphic's mesh, multiplied or added to its colours.
class REFLECTED UIGradientController : public eng::BaseMeshEffect {
public:
    enum class REFLECTED GradientType { Horizontal = 0, Vertical = 1 };
    enum class REFLECTED BlendMode { Multiply = 0, Add = 1 };

    GradientType _gradientType = GradientType::Horizontal;
    BlendMode _blendMode = BlendMode::Multiply;
    /// Shifts the gradient's position.
    float _offset = 0;
    eng::Gradient _gradientColor;

    HIDDEN void ModifyMesh(eng::VertexHelper &vh) override;
    HIDDEN void ModifyHorizontalVertices(eng::VertexHelper &vh) { Modify(vh, false); }
    HIDDEN void ModifyVerticalVertices(eng::VertexHelper &vh) { Modify(vh, true); }
    HIDDEN eng::Color BlendColor(eng::Color vertex, eng::Color gradient) const;

private:
    void Modify(eng::VertexHelper &vh, bool vertical);
};

/// The clip rectangle of the effects, images and texts below it, in world coordinates,
/// handed to their shaders as "_MinX", "_MinY", "_MaxX" and "_MaxY".
class REFLECTED UIEffectMask : public eng::Behaviour {
public:
    /// Also clip particle trails. The engine's particle systems draw their trails with
    /// their own renderer, which is clipped among the others, so it changes nothing here.
    bool ClipParticleTrailMat = false;

    PROPERTY float MinX() const { return minX; }
    PROPERTY float MinY() const { return minY; }
    PROPERTY float MaxX() const { return maxX; }
    PROPERTY float MaxY() const { return maxY; }

    /// Measures the rectangle again and clips what was collected.
    void UpdateSize();
    /// Collects every renderer below, inactive ones too, and clips them.
    void UpdateChildren();
    /// Clips the renderers of an object added after the mask measured itself.
    void UpdateEffectObject(eng::Handle<eng::Object> object);

    /// Writes the four values into a material.
    HIDDEN void ApplyTo(eng::Material &material) const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    void Clip(const std::vector<eng::Handle<eng::Renderer>> &list);
    void Collect();

    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<eng::Handle<eng::Renderer>> renderers;
    bool collected_ = false;
    bool started_ = false;
    eng::MaterialPropertyBlock materialBlock;
};

/// Clips an image by the nearest UIEffectMask above it through one shared material.
class REFLECTED UIImageCustomMask : public eng::Behaviour {
public:
    static constexpr const char *kMaterialPath = "UI/Material/ImageMaskMat/CustomImageMaskMat";

    bool useMask = false;

    void UseCustomMask(bool on);
    /// The one material of every masked image, loaded on first use.
    static std::shared_ptr<eng::Material> customImageMaskMat();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    static inline std::shared_ptr<eng::Material> s_material;
    eng::Handle<eng::UIImage> image;
    eng::Handle<UIEffectMask> mask;
};

/// Clips a text-mesh text by the nearest UIEffectMask above it.
class REFLECTED UITextMeshProCustomMask : public eng::Behaviour {
public:
    bool useMask = false;
    void UseCustomMask(bool on) { useMask = on; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    eng::Handle<eng::TextMeshLabel> text;
    eng::Handle<UIEffectMask> mask;
};

/// A flat polygon in its object's local x-y plane, for hit areas.
class REFLECTED PolygonCollider2D : public eng::Component {
public:
    std::vector<eng::Vec2> points;
    /// True when the world point's x and y fall inside the polygon.
    bool OverlapPoint(eng::Vec2 world) const;
};

/// An image that takes taps only inside the polygon collider on its object.
class REFLECTED CustomImage : public eng::UIImage {
public:
    HIDDEN bool Raycast(eng::Vec2 screen, const eng::UICamera *camera) const override;

private:
    mutable eng::Handle<PolygonCollider2D> _polygon;
};

/// An image drawn with its sprite's own mesh (the sprite's rectangle: the engine's
/// sprites carry no tighter outline), which turns and scales about the sprite's pivot.
class REFLECTED PolygonImage : public eng::UIImage {
public:
    void SetNativeSize() override;

protected:
    void Awake() override;
};

class REFLECTED UGUITools {
public:
    static void SetImageAlpha(eng::Handle<eng::UIImage> image, float alpha);
    static std::shared_ptr<eng::Material> GetUIGrayMat();
    static std::shared_ptr<eng::Material> GetUIAddMat();
    static void SetImageAddMat(eng::Handle<eng::UIImage> image);
    static void SetImageGray(eng::Handle<eng::UIImage> image, bool gray);
    static void SetRawImageGray(eng::Handle<eng::RawImage> image, bool gray);
    static void SetCircleImageGray(eng::Handle<CircleImage> image, bool gray);
    /// An instance of the template at the path, under parent with a plain local pose and
    /// the parent's layer; none when it cannot be loaded.
    static eng::Handle<eng::Object> AddChild(eng::Handle<eng::Object> parent, const std::string &path);
    static eng::Handle<eng::Object> AddChild(eng::Handle<eng::Object> parent,
                                             std::shared_ptr<eng::ObjectTree> prefab);
    static eng::Handle<eng::Object> AddChild(eng::Handle<eng::Transform> parent,
                                             std::shared_ptr<eng::ObjectTree> prefab);
    /// Destroys every child at once.
    static void ClearAllChildren(eng::Handle<eng::Transform> transform);

    /// The first T on the object or up its parents.
    template <class T>
    HIDDEN static eng::Handle<T> FindInParents(eng::Handle<eng::Object> object) {
        for (eng::Object *o = object.Get(); o; o = o->parentObject())
            if (auto found = o->GetComponent<T>()) return found;
        return {};
    }

private:
    static eng::Handle<eng::Object> Placed(eng::Handle<eng::Object> instance,
                                           eng::Handle<eng::Object> parent);
    static inline eng::Color tempColor;
    static inline std::shared_ptr<eng::Material> grayMat, addMat;
};
