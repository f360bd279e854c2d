/*
 * Drives the tint alpha of the overlay quad from the brightness of the scene colour.
 * SetOpaMaterial stores the base tint and alpha, SetOpaMaterialColor sets up a fade, and
 * UpdateOpaMaterial advances it and passes each step to ApplyOpacity. A material has to be
 * installed first, since a base alpha of 0 makes every fade step hide the quad. Tint changes go
 * through a property block, which leaves the shared material itself unchanged.
 */
#include "world/cameras/opa_camera_controller.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "world/cameras/camera_controller.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_manager.h"

namespace {

constexpr const char *kQuad = "opa";
constexpr const char *kTint = "_TintColor";
constexpr const char *kMainTex = "_MainTex";
constexpr const char *kOpacity = "_EffectOpacity";
constexpr double kDarkest = 0.2;
constexpr float kFadeShare = 0.6f;
constexpr float kShortestFade = 0.01f;
/// The quad is authored for a 16:9 screen.
constexpr float kAuthoredAspect = 0.5625f;

/// The scene colour the map shows now: its colour controller's, white without one.
eng::Color CurrentSceneColor() {
    eng::Handle<MapManager> map = MapManager::Inst();
    eng::Handle<MapColorController> colors = map ? map->GetMapColorController() : nullptr;
    return colors ? colors->GetCurSceneColor() : eng::Color::white();
}

}  // namespace

// Alpha is ignored. (0.6, 0.5, 0.4) gives 0.5, while (0.1, 0.1, 0.1) falls under the limit and
// gives exactly 0, which ApplyOpacity uses to hide the quad.
float OpaCameraController::Brightness(eng::Color color) {
    double mean = (double(color.r) + double(color.g) + double(color.b)) / 3.0;
    return mean <= kDarkest ? 0.0f : float(mean);
}

void OpaCameraController::InitAwake() {
    // References that are already set win; the lookup only fills empty ones.
    if (!opaCamera) opaCamera = GetComponent<eng::Camera>();
    if (!opaEffect)
        if (auto quad = transform()->Find(kQuad)) opaEffect = quad;
}

void OpaCameraController::SetOpaMaterial(std::shared_ptr<eng::Material> material) {
    if (!material || !opaEffect) return;
    opaEffect->object()->SetActive(true);
    auto renderer = opaEffect->GetComponent<eng::Renderer>();
    if (!renderer) return;
    renderer->sharedMaterial(material);
    // The block is read before it is changed, so other properties set on the renderer survive the
    // write back.
    renderer->GetPropertyBlock(materialBlock);
    opaColor = material->GetColor(kTint);
    materialBlock.SetColor(kTint, opaColor);
    materialBlock.SetTexture(kMainTex, material->GetTexture(kMainTex));
    materialBlock.SetFloat(kOpacity, 1);
    // The base alpha is kept on a 0 to 255 scale and divided again in ApplyOpacity: 0.8 is stored
    // as 204, and at opacity 0.5 the quad gets 204 * 0.5 / 255 = 0.4.
    curOpaOpecity = opaColor.a * 255;
    renderer->SetPropertyBlock(materialBlock);
}

void OpaCameraController::SetOpaMaterialColor(float time, eng::Color color) {
    startTime = 0;
    isInLerp = true;
    // The start is read from the map at the time of the call. If the map already shows the new
    // colour, both ends are equal and nothing visibly fades.
    startOpecity = Brightness(CurrentSceneColor());
    endOpecity = Brightness(color);
    changeTime = std::max(time * kFadeShare, kShortestFade);
}

void OpaCameraController::UpdateOpaMaterial() {
    if (!isInLerp) return;
    startTime += eng::Time::deltaTime();
    float t = changeTime > 0 ? std::clamp(startTime / changeTime, 0.0f, 1.0f) : 1.0f;
    // The flag is cleared before the last ApplyOpacity, which still runs with t = 1 and so lands
    // on the end value.
    if (t >= 1) isInLerp = false;
    ApplyOpacity(startOpecity + (endOpecity - startOpecity) * t);
}

void OpaCameraController::ApplyOpacity(float opacity) {
    if (!opaEffect) return;
    auto renderer = opaEffect->GetComponent<eng::Renderer>();
    float alpha = curOpaOpecity * opacity / 255;
    if (renderer) {
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetFloat(kOpacity, 1);
        materialBlock.SetColor(kTint, {opaColor.r, opaColor.g, opaColor.b, alpha});
        renderer->SetPropertyBlock(materialBlock);
    }
    // An exact comparison works because a fade to a dark colour ends at exactly 0. The next step
    // with a non-zero alpha switches the quad on again.
    bool visible = alpha != 0;
    if (opaEffect->object()->activeSelf() != visible) opaEffect->object()->SetActive(visible);
}

void OpaCameraController::UpdateOpaSize() {
    if (!opaEffect) return;
    // The authored scale is taken once, with x = 0 meaning not yet taken. Reading it on each call
    // would multiply the factors again and again.
    if (originScale.x == 0) originScale = opaEffect->localScale();
    float height = float(std::max(1, eng::Screen::height()));
    // 1920 x 1080 gives 1, and 2340 x 1080 gives about 1.22, so a wider screen stretches only x.
    float fit = float(eng::Screen::width()) * kAuthoredAspect / height;
    opaEffect->localScale({scaleOffset * fit * originScale.x, scaleOffset * originScale.y, 0});
}

void OpaCameraController::UpdateOpa() {
    UpdateOpaSize();
    UpdateOpaMaterial();
}

void OpaCameraController::SetActive(bool active) { object()->SetActive(active); }

void OpaCameraController::InitCameraTexture() {
    eng::Handle<CameraController> controller = CameraController::Inst();
    // Without a camera controller the target is cleared, the same result as RemoveCameraTexture.
    cameraTexture = controller ? controller->CameraTexture() : nullptr;
    if (opaCamera) opaCamera->targetTexture(cameraTexture);
}

void OpaCameraController::RemoveCameraTexture() {
    cameraTexture = nullptr;
    if (opaCamera) opaCamera->targetTexture(nullptr);
}
