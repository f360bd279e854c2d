#pragma once
/// The blur components of the camera rigs and the battle UI: the radial speed blur of
/// battle entry, a two-pass Gaussian blur on a camera, and the camera of the battle's
/// three-dimensional UI elements.

#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Material;
class RenderTexture;
}  // namespace eng
class PostProcessVolume;
struct RadialBlurSetting;

/// The Gaussian kernels of the blur shaders; the value is the shader pass.
enum class REFLECTED BlurKernelSize { Gaussian3x3 = 0, Gaussian5x5 = 1, Gaussian7x7 = 2, Gaussian9x9 = 3 };

/// Ramps the radial blur of its volume's profile; battle entry runs two ramps and a stop.
class REFLECTED CameraSpeedBlur : public eng::Behaviour {
public:
    eng::Handle<PostProcessVolume> volume;
    float enterCameraTime = 1;
    float enterEndValua = -0.6f;
    bool isLerp = false;
    float transitionTime = 0.5f;
    float startTime = 0;
    float startValue = 0;
    float endValue = -1;

    /// The radial blur setting of the volume, or null.
    HIDDEN RadialBlurSetting *redialBlurV2() const;
    void StartSpeedBlur(float time, float start, float end);
    void StartEnterBattle();
    void StartEnterBattleEnd();
    void StopSpeedBlur();

protected:
    void Update() override;
};

/// A separable Gaussian blur of the camera's picture, `blurIteration` rounds of a
/// vertical and a horizontal pass at widening spacing.
class REFLECTED CameraBlurGaussian : public eng::ImageEffect {
public:
    static constexpr int InitSizeX = 1920;
    static constexpr int InitSizeY = 1080;
    std::shared_ptr<eng::Shader> CameraBlurShader;
    HIDDEN std::shared_ptr<eng::Material> CameraBlurMat;
    float samplerScale = 1;
    int downScale = 1;
    int blurIteration = 1;
    BlurKernelSize blurKernelSize = BlurKernelSize::Gaussian3x3;
    HIDDEN std::shared_ptr<eng::RenderTexture> RT01;
    HIDDEN std::shared_ptr<eng::RenderTexture> RT02;
    eng::Handle<eng::Camera> mainCamera;

    HIDDEN void OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Half-extents of a perspective camera's view at a distance.
struct REFLECTED CamereArea {
    float height = 0;
    float width = 0;
    std::string ToString() const;
};

/// The camera of the battle's 3D UI elements: orthographic or perspective by the event
/// "ON_CHANGE_CAMERATYPE", and fitted so that the UI root just fills its view.
class REFLECTED Battle3DUICameraController : public eng::Behaviour {
public:
    float designOrthographicSize = 0;
    float designHeight = 1080;
    float designWidth = 1920;
    float designAspect = 1.7777778f;
    HIDDEN eng::Handle<eng::Camera> camera;

    void FixScreen();
    void OrthographicFix(int orientation);
    void PerspectiveFix(int orientation);
    CamereArea GetCameraAreaWithDistance(float distance) const;
    eng::Vec3 ConvertWordPositionToCameraPosition(eng::Vec3 position, float z) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChangeCameraType(const eng::Value &orthographic);
};

/// Shared by the blur components: the Gaussian working size for a down-scale shift.
HIDDEN int BlurWorkingSize(int initial, int downScale);
/// One blur round pair at spacing 2^i: vertical from a into b, horizontal from b into a.
HIDDEN void GaussianRounds(eng::Material &material, eng::RenderTexture &a, eng::RenderTexture &b,
                           int iterations, float samplerScale, int pass);
