/*
 * Zooms and pans a piece of UI content by pinch, mouse wheel or script. Update turns input into a
 * zoom step in a fixed order: the pivot moves under the fingers or mouse, the speed is set, and
 * ChangeScale applies it. ChangeScale then refreshes the position limits, restores the centre
 * pivot and clamps the position, since each of these relies on the one before. Drags are passed on
 * to the scroll view unless two fingers are down.
 */
#include "ui/widgets/gesture_scale_tool.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/tween.h"
#include "engine/core/error.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/ui_camera.h"
#include "ui/services/ui_geometry.h"
#include "ui/widgets/ui_extensions.h"

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;

namespace {

constexpr float kSpeed = 1.2f;
constexpr float kZoomIn = 1.02f, kZoomOut = 0.98f;
/// The component that binds a scene object to its script module.
constexpr const char *kScriptComponent = "LuaBehaviour";

/// The size of the UI root's rectangle: the root canvas above the content.
Vec2 RootSize(const eng::RectTransform &content) {
    // Climbs until a rectangle has no parent rectangle; content without a parent is its own root.
    const eng::RectTransform *rect = &content;
    while (rect->ParentRect()) rect = rect->ParentRect();
    return rect->rect().size();
}

}  // namespace

float GestureScaleTool::GetNowScale() const {
    return mRectTransform ? mRectTransform->transform()->localScale().x : 1;
}

float GestureScaleTool::SpeedForScale() const {
    float scale = GetNowScale();
    // Enlarged content zooms faster, in step with its scale: 2.4 a second at scale 2, but 1.2 at
    // scale 1 and below.
    return scale > 1 ? kSpeed * scale : kSpeed;
}

void GestureScaleTool::RefreshLimitPos() {
    if (!mRectTransform) return;
    Vec2 root = RootSize(*mRectTransform), size = mRectTransform->rect().size();
    float s = GetNowScale();
    // A content smaller than the screen may move by the same margin as a larger one.
    Vec2 a{size.x * s * 0.5f - root.x * 0.5f, size.y * s * 0.5f - root.y * 0.5f};
    // Content 1500 wide at scale 2 under a root 1000 wide gives 1500 - 500, so limits of -1000 and
    // 1000. Content 800 wide at scale 1 gives 400 - 500 = -100, and the absolute value makes that
    // -100 to 100. It also keeps the minimum at or below the maximum, which std::clamp requires.
    posLimitMax = {std::fabs(a.x), std::fabs(a.y)};
    posLimitMin = {-std::fabs(a.x), -std::fabs(a.y)};
}

Vec2 GestureScaleTool::Clamped(Vec2 p) const {
    return {std::clamp(p.x, posLimitMin.x, posLimitMax.x), std::clamp(p.y, posLimitMin.y, posLimitMax.y)};
}

bool GestureScaleTool::Pinching() const { return Input::isMobile() && Input::touchCount() >= 2; }

void GestureScaleTool::Update() {
    if (!mIsOpen || !mRectTransform) return;
    if (Input::isMobile()) {
        if (Input::touchCount() >= 2) {
            eng::Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
            if (t0.phase == TouchPhase::Moved || t1.phase == TouchPhase::Moved) {
                scaleDelta = SpeedForScale();
                float before =
                    ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).sqrMagnitude();
                // Squared distances are compared, so the thresholds stand for about one percent of
                // finger distance: going from 200 to 202 pixels gives 40804 / 40000 = 1.0201, just
                // enough to zoom in. Fingers that were at the same point give 1, which does
                // nothing.
                float r = before > 0 ? (t0.position - t1.position).sqrMagnitude() / before : 1;
                Vec2 mid = (t0.position + t1.position) * 0.5f;
                if (r > kZoomIn)
                    ZoomAround(mid, GestureScaleMode::Up);
                else if (r < kZoomOut)
                    ZoomAround(mid, GestureScaleMode::Down);
                // The scroll view is off during a pinch, so it does not pan the content as well.
                // The branch below turns it on again in the first frame with fewer than two
                // touches.
                if (mScrollRect && mScrollRect->enabled()) mScrollRect->enabled(false);
            }
        } else if (mScrollRect && !mScrollRect->enabled()) {
            mScrollRect->enabled(true);
        }
        return;
    }
    float wheel = Input::mouseScrollDelta().y;
    if (wheel == 0) return;
    eng::Vec3 mouse = Input::mousePosition();
    PivotTo({mouse.x, mouse.y});
    scaleDelta = SpeedForScale();
    ChangeScale(wheel > 0 ? GestureScaleMode::Up : GestureScaleMode::Down);
}

void GestureScaleTool::PivotTo(Vec2 screen) {
    Vec2 pixels = eng::UIScreen::size();
    screen = {std::min(screen.x, pixels.x), std::min(screen.y, pixels.y)};
    Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *mRectTransform, screen, uigeometry::CameraOf(*mRectTransform), local))
        return;
    // The local point is measured from the pivot, so adding the pivot's own offset gives the place
    // within the rectangle. With width 1000, pivot 0.5 and local x 200, the new pivot is (500 +
    // 200) / 1000 = 0.7. Points outside the content are held to its edge.
    Vec2 size = mRectTransform->rect().size(), pivot = mRectTransform->pivot();
    if (size.x == 0 || size.y == 0) return;
    Vec2 fresh{std::clamp((pivot.x * size.x + local.x) / size.x, 0.f, 1.f),
               std::clamp((pivot.y * size.y + local.y) / size.y, 0.f, 1.f)};
    SetPivot(fresh);
}

void GestureScaleTool::ZoomAround(Vec2 screen, GestureScaleMode mode) {
    PivotTo(screen);
    ChangeScale(mode);
}

void GestureScaleTool::ChangeScale(GestureScaleMode mode) {
    // Modes other than Up and Down are just recorded and scale nothing.
    if (mode != GestureScaleMode::Up && mode != GestureScaleMode::Down) {
        mCurCameraMode = mode;
        return;
    }
    if (!mRectTransform) return;
    // The bounds are tested on the tool's own object, the step on the content.
    float own = transform()->localScale().x;
    if (mode == GestureScaleMode::Down && own < scaleMin) return;
    if (mode == GestureScaleMode::Up && own > scaleMax) return;
    // The speed is per second, so the frame time makes it a step: 2.4 over 0.02 seconds is 0.048.
    // The result is held to the bounds, so a long frame cannot overshoot them.
    float s = GetNowScale(), step = scaleDelta * eng::Time::deltaTime();
    s = mode == GestureScaleMode::Down ? std::max(scaleMin, s - step) : std::min(scaleMax, s + step);
    // Scaling happens about the current pivot, which is why the pivot has to be under the fingers
    // or mouse before this line.
    mRectTransform->transform()->localScale({s, s, 1});
    RefreshLimitPos();
    // The anchored position is that of the pivot, so the centre pivot must be back before the
    // position is clamped.
    SetPivot(centrePivot);
    mRectTransform->anchoredPosition(Clamped(mRectTransform->anchoredPosition()));
    // Runs after scale and position are final; without a script bridge the listener gets an empty
    // value.
    if (scaleChangeBackCall) scaleChangeBackCall(ModuleTable());
    mCurCameraMode = mode;
}

void GestureScaleTool::SetLuaBridge(eng::Handle<eng::Object> object) {
    // A null object leaves the earlier bridge in place.
    if (object) m_luaBridge = object->GetComponent(kScriptComponent);
}

void GestureScaleTool::SetPivot(Vec2 pivot) {
    RectTranformExtension::SetPivot(mRectTransform, pivot);
    // The content is dereferenced here, so callers test it first.
    uigeometry::RefreshGraphics(*mRectTransform);
}

eng::Value GestureScaleTool::ModuleTable() const {
    if (!m_luaBridge) return {};
    return eng::reflect::TypeRegistry::Get().Invoke(m_luaBridge.Get(), "GetLuaModule", {});
}

void GestureScaleTool::SetScale(float scale) {
    if (!mRectTransform) return;
    // A script may set a scale outside the bounds; the limits are refreshed, but the position is
    // not clamped and the listener is not called.
    mRectTransform->transform()->localScale({scale, scale, 1});
    RefreshLimitPos();
}

void GestureScaleTool::SetContentPivot(float x, float y) {
    if (mRectTransform) SetPivot({x, y});
}

void GestureScaleTool::SetLocalPosition(eng::Vec3 position) {
    if (mRectTransform) mRectTransform->transform()->localPosition(position);
}

void GestureScaleTool::PlayNodeMoveByLocalPos(eng::Vec3 position, eng::Vec3 scale, float time) {
    if (!mRectTransform) return;
    // Just x and y are clamped, against the limits as they stand at the call; z passes through
    // unchanged.
    Vec2 inside = Clamped({position.x, position.y});
    auto target = mRectTransform->transform();
    // The callbacks hold their own handle to the scroll view rather than the tool, and test it
    // when they run.
    eng::Handle<ScrollRectDrag> pan = mScrollRect;
    auto glide = eng::Tweens::NewSequence();
    glide->Append(
        eng::Tweens::Move(target, {inside.x, inside.y, position.z}, time, true)->SetEase(eng::Ease::InQuad));
    // Joined rather than appended, so moving and scaling run side by side.
    glide->Join(eng::Tweens::Scale(target, scale, time)->SetEase(eng::Ease::InQuad));
    // The panning view holds still while the content glides.
    glide->OnStart([pan] {
        if (!pan) return;
        pan->horizontal = false;
        pan->vertical = false;
    });
    glide->OnComplete([pan] {
        if (!pan) return;
        pan->horizontal = true;
        pan->vertical = true;
    });
}

void GestureScaleTool::ResetState() {
    mCurCameraMode = GestureScaleMode::None;
    if (!mRectTransform) return;
    mRectTransform->transform()->localScale({1, 1, 1});
    mRectTransform->transform()->localPosition({0, 0, 0});
    // Needed after the scale is back at 1, because the limits are computed from it.
    RefreshLimitPos();
}

void GestureScaleTool::OnBeginDrag(const eng::PointerEventData &eventData) {
    if (Pinching() || !mScrollRect) return;
    // The scroll view works on a copy, so the caller's const event stays as it was.
    eng::PointerEventData copy = eventData;
    mScrollRect->OnBeginDrag(copy);
}

void GestureScaleTool::OnDrag(const eng::PointerEventData &eventData) {
    if (Pinching() || !mScrollRect) return;
    eng::PointerEventData copy = eventData;
    mScrollRect->OnDrag(copy);
}

void GestureScaleTool::OnEndDrag(const eng::PointerEventData &eventData) {
    if (Pinching() || !mScrollRect) return;
    eng::PointerEventData copy = eventData;
    mScrollRect->OnEndDrag(copy);
}
