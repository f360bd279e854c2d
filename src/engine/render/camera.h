#pragma once
/// A camera: a view into the scene drawn into the window or into a render texture. Each
/// frame every enabled camera draws in depth order (lowest first), so several cameras can
/// draw in turn into one texture; a disabled camera draws only when Render() is called
/// (render on demand) and still answers its matrices and conversions. Screen points are
/// in the target's pixels with the origin lower-left; viewport points run 0 to 1 over the
/// camera's rect; z of either is the distance in front of the camera in world units.
///
/// The camera looks along its transform's +z, with +y up. Image effects on the camera's
/// object (ImageEffect components) run after it draws, in component order.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix.h"
#include "engine/scene/behaviour.h"
#include "engine/space/ray.h"

namespace eng {

class DrawContext;
class FrameKey;
class Material;
class RenderTexture;
class Shader;

/// Something a camera draws in its pass besides its renderers (a canvas in camera mode):
/// it sorts among them by render queue, sorting layer and order, then distance, so
/// particles and meshes interleave with it by the same order numbers.
struct CameraPassDraw {
    int queue = 3000;
    int sortingLayerID = 0;
    int sortingOrder = 0;
    Vec3 position;  ///< For the distance sort.
    std::function<void(const DrawContext &)> draw;
};

enum class REFLECTED CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class REFLECTED Camera : public Behaviour {
public:
    bool orthographic = false;
    float orthographicSize = 5;  ///< Half the view height in world units.
    float fieldOfView = 60;      ///< Vertical, degrees.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// The part of the target drawn into, 0 to 1 on each axis.
    Rect rect{0, 0, 1, 1};
    float depth = 0;
    int cullingMask = -1;  ///< Bit per object layer.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    /// Draws a target texture with the display's anti-aliasing samples when the camera
    /// clears the picture (the window's back buffer has its own).
    bool allowMSAA = true;
    /// Marks this camera as the one Camera::main returns.
    bool isMainCamera = false;

    std::shared_ptr<RenderTexture> targetTexture() const { return target_; }
    void targetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

    /// Per object layer, the distance beyond which objects of that layer are not drawn;
    /// 0 uses the far plane. Always 32 entries; a shorter list is padded with 0.
    std::vector<float> layerCullDistances() const;
    void layerCullDistances(const std::vector<float> &distances);

    /// Draws every renderer with this shader (their material values stay) until reset.
    void SetReplacementShader(std::shared_ptr<Shader> shader);
    void ResetReplacementShader() { replacement_.reset(); }

    /// Width over height of the drawn area; set to fix it, ResetAspect to follow the target.
    float aspect() const;
    void aspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 position) const;
    Vec3 WorldToViewportPoint(Vec3 position) const;
    Vec3 ScreenToWorldPoint(Vec3 position) const;
    Vec3 ViewportToWorldPoint(Vec3 position) const;
    Vec3 ScreenToViewportPoint(Vec3 position) const;
    Vec3 ViewportToScreenPoint(Vec3 position) const;
    Ray ScreenPointToRay(Vec3 position) const;
    Ray ViewportPointToRay(Vec3 position) const;

    /// Draws now, enabled or not.
    void Render();
    /// Draws the scene once into target with every renderer drawn by shader, without the
    /// image effects; the camera's own target and replacement are left as they were.
    void RenderWithShader(std::shared_ptr<Shader> shader, std::shared_ptr<RenderTexture> target);

    /// The enabled camera marked main, or else the first enabled camera by depth.
    static Handle<Camera> main();
    static std::vector<Handle<Camera>> allCameras();
    /// Draws all enabled cameras in depth order; the frame loop's Render phase calls it.
    HIDDEN static void RenderAll();
    /// Adds what the enabled cameras' pictures depend on to a frame's key.
    HIDDEN static void AddFrameKey(FrameKey &key);
    /// Adds a source of pass draws; every pass of every camera asks each source for the
    /// draws that belong to that camera.
    HIDDEN static void AddPassSource(
        std::function<void(const Camera &, std::vector<CameraPassDraw> &)> source);

protected:
    void OnEnable() override;
    void OnDisable() override;

public:
    ~Camera() override;

private:
    /// Draws the culled and sorted scene into framebuffer after the clear its flags ask for;
    /// depthFrom, when given, first takes the depth a multisampled drawing left in it.
    void DrawScene(unsigned framebuffer, int width, int height, Rect viewport,
                   RenderTexture *depthFrom = nullptr);
    void Clear(unsigned framebuffer, int width, int height, Rect viewport);
    std::shared_ptr<RenderTexture> target_;
    std::shared_ptr<Shader> replacement_;
    std::array<float, 32> cull_distances_{};
    float aspect_ = 0;
};

/// A screen effect: after its camera draws, source holds the picture and the effect draws
/// into destination (Graphics::Blit with its material, mostly). An effect that would hand
/// the picture on unchanged says so, and its camera then draws straight into its target.
class REFLECTED ImageEffect : public Behaviour {
public:
    HIDDEN virtual void OnRenderImage(RenderTexture &source, RenderTexture &destination) = 0;
    /// False while the effect's settings leave every pixel as it is.
    HIDDEN virtual bool changesPicture() const { return true; }
};

/// Scene-wide lighting: a flat ambient colour and the directional lights.
class REFLECTED RenderSettings {
public:
    static Color ambientLight();
    static void ambientLight(Color color);
};

/// Throws its material onto the opaque geometry inside its frustum: each such renderer is
/// drawn once more with the projector's material, which receives the projector's
/// view-projection as the matrix "_Projector" (world position in, clip position out).
class REFLECTED Projector : public Behaviour {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;
    int ignoreLayers = 0;  ///< Layers it does not fall on.
    std::shared_ptr<Material> material;

    Mat4 viewProjection() const;
    HIDDEN static const std::vector<Projector *> &All();

protected:
    void OnEnable() override;
    void OnDisable() override;

public:
    ~Projector() override;
};

enum class REFLECTED LightType { Directional, Point };

/// A light. Shaders get the brightest enabled directional light (direction = the light's
/// forward) in eng_LightDir and eng_LightColor, and the four point lights nearest to the
/// object drawn in eng_PointLightPos (xyz, w = range) and eng_PointLightColor; a point
/// light fades to nothing at its range.
class REFLECTED Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    int cullingMask = -1;
    /// World units a point light reaches.
    float range = 10;

    HIDDEN static const Light *Brightest();
    /// Up to count enabled point lights on active objects, nearest to position first.
    HIDDEN static std::vector<const Light *> NearestPoints(Vec3 position, std::size_t count);

protected:
    void OnEnable() override;
    void OnDisable() override;

public:
    ~Light() override;
};

}  // namespace eng
