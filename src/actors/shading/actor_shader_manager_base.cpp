/*
 * Sets up a character's helper cameras and axis nodes and hands their matrices to the property
 * block of each bound renderer. TrackChanges raises needUpdateRender when the position, view
 * direction or scale changes, and WriteMatrices clears it after writing. PlacePersonalCamera has
 * to run before WriteMatrices, which reads the view-projection cached there and the pose of the
 * axis. Renderers found dead during a write are queued in removeRenderList and leave the list
 * after the loop. The opacity fade runs apart from this: StartFade arms it, and FadeFrame advances
 * it and returns the value to show.
 */
#include "actors/actor_shader_manager_base.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "presentation/shaders/shader_property_id.h"

namespace {

constexpr float kMoveEpsilon = 0.001f;
// Compared with squared distances, so this stands for a scale change of 1e-5 in length.
constexpr float kScaleEpsilon = 1e-10f;
const std::string kOutLineWidth = "_OutLineWidth";
/// Our shaders take the flattening path only where this is 1.
const std::int32_t kFlatten = eng::ShaderPropertyId("_Flatten");

bool Moved(eng::Vec3 a, eng::Vec3 b) {
    return std::fabs(a.x - b.x) > kMoveEpsilon || std::fabs(a.y - b.y) > kMoveEpsilon ||
           std::fabs(a.z - b.z) > kMoveEpsilon;
}

// A prefix test: rfind from position 0 can match only at the start, so shaders whose names extend
// kCharacterShader count as family too.
bool IsFamily(const std::shared_ptr<eng::Material> &material) {
    return material && material->shader() &&
           material->shader()->name().rfind(ActorShaderManagerBase::kCharacterShader, 0) == 0;
}

}  // namespace

void ActorShaderManagerBase::Awake() { cur_2d_cam_vp_ = eng::Mat4::identity(); }

void ActorShaderManagerBase::SetupPersonalCamera(const eng::Handle<eng::Camera> &sizeCamera) {
    if (!mRefNode) return;
    if (auto node = mRefNode->Find("PersonalCamera")) {
        mCam = node->object()->GetComponent<eng::Camera>();
        if (mCam) {
            mCam->enabled(false);
            mCam->orthographic = true;
            mCam->orthographicSize = 1;
            mCam->farClipPlane = 30;
            mCam->nearClipPlane = 0;
        }
    }
    mAxis = mRefNode->Find("AxisTransform");
    if (mAxis) {
        mAxis->position(transform()->position());
        float aspect = 1;
        if (sizeCamera && sizeCamera->pixelHeight() > 0)
            aspect = float(sizeCamera->pixelWidth()) / float(sizeCamera->pixelHeight());
        // 0.5 * 1.7 is the same 0.85 as on the other axes, so only x is widened by the aspect: a
        // 1920 by 1080 camera gives 1.778 * 0.85, about 1.511.
        mAxis->localScale({aspect * 0.5f * 1.7f, 0.85f, 0.85f});
        mShadowAxis = mAxis->Find("ShadowAxis");
        // The personal camera's view keeps the shape the axis was scaled for: its x scale
        // undoes the view's, and a window that changes shape later leaves the figure as it is.
        if (mCam) mCam->aspect(aspect);
    }
}

void ActorShaderManagerBase::SetupDistCamera() {
    if (!mRefNode) return;
    distT = mRefNode->Find("DistCameraParent");
    if (!distT) return;
    distT->SetParent(mRefNode, true);
    distT->localPosition({0.713f, 3, 1.223f});
    auto camNode = distT->Find("DistCamera");
    if (!camNode) return;
    camNode->SetParent(distT, true);
    camNode->localPosition({0, 0, 1});
    mDistCam = camNode->object()->GetComponent<eng::Camera>();
    if (mDistCam) {
        mDistCam->enabled(false);
        mDistCam->farClipPlane = 30;
    }
}

std::vector<eng::Handle<eng::Renderer>> ActorShaderManagerBase::UnboundFamilyRenderers(
    const eng::Handle<eng::Object> &obj) const {
    std::vector<eng::Handle<eng::Renderer>> found;
    if (!obj) return found;
    for (const auto &renderer : obj->GetComponentsInChildren<eng::Renderer>(true)) {
        if (!IsFamily(renderer->sharedMaterial())) continue;
        if (std::find(renderers.begin(), renderers.end(), renderer) != renderers.end()) continue;
        found.push_back(renderer);
    }
    return found;
}

void ActorShaderManagerBase::RemoveRender(const std::string &renderName) {
    for (auto it = renderers.begin(); it != renderers.end(); ++it) {
        if (!*it || (*it)->object()->name == renderName) {
            renderers.erase(it);
            break;
        }
    }
    CleanRemoved();
}

void ActorShaderManagerBase::UpdateOutline(eng::Handle<eng::Object> obj, float outlineSize,
                                           const std::string &outlineColor) {
    (void)outlineColor;
    if (!obj) return;
    for (const auto &renderer : obj->GetComponentsInChildren<eng::Renderer>(true)) {
        // Read the renderer's current block first: materialBlock is shared by the whole loop, and
        // the write back would otherwise carry over the previous renderer's values.
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetFloat(kOutLineWidth, outlineSize);
        renderer->SetPropertyBlock(materialBlock);
    }
}

void ActorShaderManagerBase::PlacePersonalCamera(eng::Vec3 p, float height) {
    if (!lookCamera) return;
    eng::Vec3 f = lookCamera->transform()->forward();
    eng::Vec3 h{f.x, 0, f.z};
    // Looking straight up or down leaves no horizontal direction to normalize; the zero vector
    // then puts the camera at p, raised by height.
    h = h.magnitude() > 1e-5f ? h.normalized() : eng::Vec3{};
    eng::Vec3 c = p + eng::Vec3{0, 1, 0} * height - h * distanceAway;
    if (mCam) {
        mCam->transform()->position(c);
        mCam->transform()->LookAt(p);
        cur_2d_cam_vp_ = mCam->projectionMatrix() * mCam->worldToCameraMatrix();
    }
    if (mAxis) mAxis->forward(f);
}

// Compares with the last accepted values, not those of the last call, so slow drift adds up: steps
// of 0.0004 along one axis are reported on the third. The flattened direction is not normalized,
// so a change of pitch still shows as a change of its length.
bool ActorShaderManagerBase::TrackChanges(eng::Vec3 p, eng::Vec3 f) {
    eng::Vec3 flat{f.x, 0, f.z};
    if (Moved(lastLookPosition, p) || Moved(lastCameraForward, flat)) {
        lastLookPosition = p;
        lastCameraForward = flat;
        needUpdateRender = true;
        return true;
    }
    eng::Vec3 local = transform()->localScale(), lossy = transform()->lossyScale();
    // Scale is compared only while no update is pending. A change skipped here still differs from
    // the stored scale and is picked up once WriteMatrices has cleared the flag.
    if (!needUpdateRender && (eng::Vec3::SqrDistance(local, lastLocalScale) >= kScaleEpsilon ||
                              eng::Vec3::SqrDistance(lossy, lastLossyScale) >= kScaleEpsilon)) {
        lastLocalScale = local;
        lastLossyScale = lossy;
        needUpdateRender = true;
        return true;
    }
    return false;
}

void ActorShaderManagerBase::WriteMatrices(const eng::Handle<eng::Transform> &bodyShadow) {
    eng::Mat4 axis = mAxis ? mAxis->localToWorldMatrix() : eng::Mat4::identity();
    eng::Mat4 shadow = mShadowAxis ? mShadowAxis->localToWorldMatrix() : axis;
    eng::Mat4 body = bodyShadow ? bodyShadow->localToWorldMatrix() : shadow;
    eng::Mat4 distV, distVP;
    if (mDistCam) {
        distV = mDistCam->worldToCameraMatrix();
        distVP = mDistCam->projectionMatrix() * distV;
    }
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        eng::MaterialPropertyBlock *block = BoundBlock(i);
        if (!block) continue;
        block->SetMatrix(ShaderPropertyID::_2DCamVP, cur_2d_cam_vp_);
        block->SetMatrix(ShaderPropertyID::_PosM, axis);
        block->SetMatrix(ShaderPropertyID::_PosM_Shadow, shadow);
        if (bodyShadow) block->SetMatrix(ShaderPropertyID::_PosM_Body_Shadow, body);
        block->SetMatrix(ShaderPropertyID::_2D_V, distV);
        block->SetMatrix(ShaderPropertyID::_AxisM, distVP);
        block->SetFloat(kFlatten, 1);
    }
    last_render_update_ = eng::CurrentClock().MonotonicSeconds();
    needUpdateRender = false;
    isFirstRender = false;
    CleanRemoved();
}

// A dead renderer's index is recorded rather than erased here, because WriteMatrices is still
// walking renderers by index; CleanRemoved has to follow the loop.
eng::MaterialPropertyBlock *ActorShaderManagerBase::BoundBlock(std::size_t index) {
    const auto &renderer = renderers[index];
    if (!renderer) {
        removeRenderList.push_back(int(index));
        return nullptr;
    }
    return &renderer->propertyBlock();
}

void ActorShaderManagerBase::CleanRemoved() {
    if (removeRenderList.empty()) return;
    // Highest index first, so an erase never shifts an entry still to be removed: {1, 3, 1}
    // becomes {3, 1}. Sorting also brings duplicates together for unique, without which index 1
    // would be erased twice and take another renderer with it.
    std::sort(removeRenderList.begin(), removeRenderList.end(), std::greater<>());
    removeRenderList.erase(std::unique(removeRenderList.begin(), removeRenderList.end()),
                           removeRenderList.end());
    for (int index : removeRenderList)
        if (index >= 0 && std::size_t(index) < renderers.size()) renderers.erase(renderers.begin() + index);
    removeRenderList.clear();
}

void ActorShaderManagerBase::TurnDistParent(float yawDegrees) {
    if (distT) distT->eulerAngles({DistRotation.x, DistRotation.y + yawDegrees - 135, DistRotation.z});
}

bool ActorShaderManagerBase::StepFade(float &elapsed, float delta, float duration, float from, float to,
                                      float &value) {
    elapsed += delta;
    // For a fade from 1 to 0 over 2 seconds, 0.5 elapsed gives t = 0.25 and a value of 0.75. A
    // duration of 0 or less finishes at once.
    float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    value = t >= 1 ? to : from + (to - from) * t;
    return t >= 1;
}

void ActorShaderManagerBase::StartFade(float duration, float opacity, bool useUnscaleTime) {
    // Starting from the shown opacity lets a fade that interrupts another continue without a jump.
    curOpacity = shownOpacity_;
    destOpacity = opacity;
    fadeDuration = duration;
    fadeUnscaleTime = useUnscaleTime;
    fadeStartTime = 0;
    fading_ = true;
}

std::optional<float> ActorShaderManagerBase::FadeFrame(float unscaledDelta) {
    if (!fading_) return std::nullopt;
    // curOpacity stays the start value during the whole fade, since StepFade interpolates from it
    // each frame; it moves to the target only at the end.
    float shown = curOpacity;
    if (StepFade(fadeStartTime, unscaledDelta, fadeDuration, curOpacity, destOpacity, shown)) {
        curOpacity = destOpacity;
        fading_ = false;
    }
    return shown;
}

// Ends a running fade, so FadeFrame returns nothing until the next StartFade and cannot overwrite
// this opacity.
void ActorShaderManagerBase::SettleOpacity(float opacity) {
    curOpacity = destOpacity = opacity;
    fading_ = false;
}
