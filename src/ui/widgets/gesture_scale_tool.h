#pragma once
/// Makes a large UI content (a big map or board in a panel) zoomable with two fingers or
/// the wheel, around the point between the fingers, between a least and a greatest scale;
/// keeps it from being dragged off the screen, passes one-finger drags to the scroll view
/// that pans it, and lets scripts glide it to a position and scale.

#include <memory>

#include "engine/core/callback.h"
#include "engine/core/value.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/scroll_rect_drag.h"

enum class REFLECTED GestureScaleMode { None, Up, Down };

class REFLECTED GestureScaleTool : public eng::Behaviour {
public:
    using ScaleChanged = eng::Callback<void(eng::Value)>;

    float scaleMin = 0.35f;
    float scaleMax = 1.5f;
    /// Between the bounds; nothing here reads it.
    float scaleMid = 0.5f;
    /// Zoom speed in scale units a second, recomputed before each step.
    float scaleDelta = 1.2f;
    eng::Handle<eng::RectTransform> mRectTransform;
    eng::Handle<ScrollRectDrag> mScrollRect;
    GestureScaleMode mCurCameraMode = GestureScaleMode::None;
    bool mIsOpen = true;
    eng::Vec2 centrePivot{0.5f, 0.5f};
    /// The range of the content's anchored position.
    eng::Vec2 posLimitMin, posLimitMax;

    void SetIsOpen(bool open) { mIsOpen = open; }
    /// Takes the script component of the object, whose module table the zoom callback
    /// gets; a null object changes nothing.
    void SetLuaBridge(eng::Handle<eng::Object> object);
    /// Called after every zoom step with the bridge's module table.
    void SetChangeScaleBackCall(ScaleChanged callback) { scaleChangeBackCall = std::move(callback); }
    void SetScale(float scale);
    void SetContentPivot(float x, float y);
    void SetLocalPosition(eng::Vec3 position);
    /// Glides to the position (kept within the limits) and the scale over time seconds.
    void PlayNodeMoveByLocalPos(eng::Vec3 position, eng::Vec3 scale, float time);
    float GetNowScale() const;
    float GetMinScale() const { return scaleMin; }
    float GetMaxScale() const { return scaleMax; }
    void ResetState();

    /// Pass one-finger drags to the panning view; during a pinch they are dropped.
    void OnBeginDrag(const eng::PointerEventData &eventData);
    void OnDrag(const eng::PointerEventData &eventData);
    void OnEndDrag(const eng::PointerEventData &eventData);

    /// One zoom step in a direction, at the frame's time.
    HIDDEN void ChangeScale(GestureScaleMode mode);
    /// The zoom speed for the content's scale now.
    HIDDEN float SpeedForScale() const;
    HIDDEN void RefreshLimitPos();

protected:
    void Start() override { RefreshLimitPos(); }
    void Update() override;

private:
    bool Pinching() const;
    void ZoomAround(eng::Vec2 screen, GestureScaleMode mode);
    void PivotTo(eng::Vec2 screen);
    eng::Vec2 Clamped(eng::Vec2 position) const;
    eng::Value ModuleTable() const;
    /// Moves the content's pivot, the content staying where it is on screen.
    void SetPivot(eng::Vec2 pivot);

    /// The script component ("LuaBehaviour") whose module table the callback gets.
    eng::Handle<eng::Component> m_luaBridge;
    ScaleChanged scaleChangeBackCall;
};
