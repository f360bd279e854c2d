/*
 * Drives three separate camera components: a timed ramp of a radial blur radius, a Gaussian blur
 * over a camera's picture, and a UI camera fitted to the height of the UI root. A ramp is started
 * by storing its ends and length; Update then moves the radius in the volume's setting until the
 * time is up, and battle entry chains two ramps and a stop through delayed calls. The Gaussian
 * blur holds two working textures while enabled and bounces the picture between them before
 * writing the destination. The UI camera changes projection on an event and refits itself straight
 * after.
 */
#include "world/cameras/camera_blur.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "ui/ugui_root.h"
#include "world/cameras/post_processing.h"

namespace {

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

constexpr const char *kOffsets = "_offsets";
constexpr float kEnterPeak = 0.8f;
constexpr float kEnterTail = 0.1f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kOrthographicSize = 5;
constexpr float kOrthographicDepth = -1000;

// For any other value both fits leave the camera as it is.
bool KnownOrientation(int o) { return o >= 1 && o <= 5; }

}  // namespace

int BlurWorkingSize(int initial, int downScale) {
    // Each step halves the size, so 1920 at a downScale of 1 gives 960. The clamp keeps the shift
    // defined and treats negative values as no scaling; the lower limit of 1 matters once the
    // shift reaches zero, as 1080 >> 11 does.
    return std::max(1, initial >> std::clamp(downScale, 0, 16));
}

// Each round ends with the picture back in a, so callers read the result there and b is only
// scratch. With no iterations a stays unchanged.
void GaussianRounds(eng::Material &material, eng::RenderTexture &a, eng::RenderTexture &b, int iterations,
                    float samplerScale, int pass) {
    for (int i = 0; i < iterations; ++i) {
        // Spacing runs 1, 2, 4 and so on; the cap at 30 keeps the shift within a signed int.
        float s = float(1 << std::min(i, 30));
        material.SetVector(kOffsets, {0, samplerScale * s, 0, 0});
        eng::Graphics::Blit(a, &b, &material, pass);
        material.SetVector(kOffsets, {samplerScale * s, 0, 0, 0});
        eng::Graphics::Blit(b, &a, &material, pass);
    }
}

// ---- Speed blur ----

RadialBlurSetting *CameraSpeedBlur::redialBlurV2() const { return volume ? &volume->radialBlur : nullptr; }

// A new ramp replaces a running one, since both share the same fields. The radius itself is first
// written by the next Update.
void CameraSpeedBlur::StartSpeedBlur(float time, float start, float end) {
    RadialBlurSetting *setting = redialBlurV2();
    if (!setting) return;
    setting->active = true;
    isLerp = true;
    transitionTime = time;
    // Holds the seconds elapsed in the ramp, not a point in time.
    startTime = 0;
    startValue = start;
    endValue = end;
}

void CameraSpeedBlur::StartEnterBattle() {
    StartSpeedBlur(enterCameraTime, 0, enterEndValua);
    eng::Handle<CameraSpeedBlur> self(this);
    // With the default enterCameraTime of 1, the way back starts at 0.8 s and the stop follows 1.1
    // s later, about 1.9 s after entry. The handle is tested because the component may be gone by
    // then.
    Invoke("StartEnterBattleEnd", kEnterPeak, [self] {
        if (self) self->StartEnterBattleEnd();
    });
}

void CameraSpeedBlur::StartEnterBattleEnd() {
    StartSpeedBlur(enterCameraTime, enterEndValua, 0);
    eng::Handle<CameraSpeedBlur> self(this);
    // The extra 0.1 s lets the ramp reach 0 before the setting is switched off.
    Invoke("StopSpeedBlur", enterCameraTime + kEnterTail, [self] {
        if (self) self->StopSpeedBlur();
    });
}

void CameraSpeedBlur::StopSpeedBlur() {
    RadialBlurSetting *setting = redialBlurV2();
    if (!setting) return;
    isLerp = false;
    setting->active = false;
}

void CameraSpeedBlur::Update() {
    RadialBlurSetting *setting = redialBlurV2();
    if (!isLerp || !setting || !setting->active) return;
    startTime += eng::Time::deltaTime();
    // A ramp of no length is finished at once.
    float t = transitionTime > 0 ? std::clamp(startTime / transitionTime, 0.0f, 1.0f) : 1.0f;
    // From 0 to -0.6 over 1 s, 0.25 s in gives -0.15. The end value is written before the ramp is
    // cleared, so it is reached exactly.
    setting->blurRadius = startValue + (endValue - startValue) * t;
    if (t >= 1) isLerp = false;
}

// ---- Gaussian camera blur ----

void CameraBlurGaussian::OnEnable() {
    mainCamera = eng::Camera::main();
    // Without a shader nothing is allocated, and OnRenderImage falls back to a plain copy.
    if (!CameraBlurShader) return;
    int w = BlurWorkingSize(InitSizeX, downScale), h = BlurWorkingSize(InitSizeY, downScale);
    RT01 = eng::RenderTexture::GetTemporary(w, h);
    RT02 = eng::RenderTexture::GetTemporary(w, h);
    CameraBlurMat = std::make_shared<eng::Material>(CameraBlurShader);
}

void CameraBlurGaussian::OnDisable() {
    CameraBlurMat.reset();
    // The working textures go back to the pool with the material.
    if (RT01) eng::RenderTexture::ReleaseTemporary(RT01);
    if (RT02) eng::RenderTexture::ReleaseTemporary(RT02);
    // Dropping the pointers keeps a later disable from releasing the same textures twice.
    RT01.reset();
    RT02.reset();
}

void CameraBlurGaussian::OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) {
    if (!CameraBlurMat || !CameraBlurShader || !RT01 || !RT02) {
        // The destination must still receive the picture when no blur can run.
        eng::Graphics::Blit(source, &destination, nullptr, -1);
        return;
    }
    // This copy also scales the picture to the working size; the last one scales it back up.
    eng::Graphics::Blit(source, RT01.get(), nullptr, -1);
    GaussianRounds(*CameraBlurMat, *RT01, *RT02, blurIteration, samplerScale, int(blurKernelSize));
    eng::Graphics::Blit(*RT01, &destination, nullptr, -1);
}

// ---- 3D UI camera ----

std::string CamereArea::ToString() const { return fmt::format("(height:{};{})", height, width); }

// Overwrites any design values set on the component beforehand.
void Battle3DUICameraController::Awake() {
    camera = GetComponent<eng::Camera>();
    designAspect = 1.7777778f;
    designHeight = 1080;
    designWidth = 1920;
}

void Battle3DUICameraController::OnEnable() {
    EventManager::AddListener(EventConst::ON_CHANGE_CAMERATYPE,
                              eng::Callback<void(const eng::Value &)>::Method(
                                  this, &Battle3DUICameraController::OnChangeCameraType));
}

void Battle3DUICameraController::OnDisable() {
    EventManager::RemoveListener(EventConst::ON_CHANGE_CAMERATYPE,
                                 eng::Callback<void(const eng::Value &)>::Method(
                                     this, &Battle3DUICameraController::OnChangeCameraType));
}

void Battle3DUICameraController::OnChangeCameraType(const eng::Value &orthographic) {
    if (!camera) return;
    // Has to precede FixScreen, which picks the fit by this flag.
    camera->orthographic = orthographic.AsBool();
    FixScreen();
}

void Battle3DUICameraController::FixScreen() {
    if (!camera) return;
    int orientation = int(eng::Screen::orientation());
    if (camera->orthographic)
        OrthographicFix(orientation);
    else
        PerspectiveFix(orientation);
}

void Battle3DUICameraController::OrthographicFix(int orientation) {
    designOrthographicSize = kOrthographicSize;
    if (!camera || !KnownOrientation(orientation)) return;
    camera->orthographicSize = kOrthographicSize;
    eng::Vec3 local = camera->transform()->localPosition();
    camera->transform()->localPosition({local.x, local.y, kOrthographicDepth});
}

void Battle3DUICameraController::PerspectiveFix(int orientation) {
    if (!camera || !KnownOrientation(orientation)) return;
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    eng::Handle<eng::RectTransform> rect = root ? root->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) return;
    float height = rect->rect().height;
    eng::Vec3 local = camera->transform()->localPosition();
    // Puts the camera where half the root's height fills half the field of view: a height of 1080
    // at 60 degrees gives -540 / tan(30°), about -935.
    float z = -0.5f * height / std::tan(camera->fieldOfView * 0.5f * kDegToRad);
    camera->transform()->localPosition({local.x, local.y, z});
}

CamereArea Battle3DUICameraController::GetCameraAreaWithDistance(float distance) const {
    CamereArea area;
    if (!camera) return area;
    // Half the view height: at 60 degrees and distance 10 this is about 5.77, and an aspect of
    // 16:9 makes the half width about 10.26.
    area.height = std::tan(camera->fieldOfView * 0.5f * kDegToRad) * distance;
    area.width = camera->aspect() * area.height;
    return area;
}

eng::Vec3 Battle3DUICameraController::ConvertWordPositionToCameraPosition(eng::Vec3 position, float z) const {
    if (!camera) return position;
    float cameraZ = camera->transform()->position().z;
    CamereArea a = GetCameraAreaWithDistance(position.z - cameraZ);
    CamereArea b = GetCameraAreaWithDistance(z - cameraZ);
    if (a.width == 0 || a.height == 0) return position;
    // Scales x and y by the ratio of the two distances from the camera: with the camera at z -10,
    // a point at z 0 and a target z of 10, the ratio is 20 / 10, so x 3 becomes 6. The point's own
    // z is returned unchanged.
    return {position.x * b.width / a.width, position.y * b.height / a.height, position.z};
}
