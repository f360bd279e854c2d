#pragma once
/// Zooms a map picture in its frame with two fingers (or the wheel) between 1x and 1.5x,
/// around the point between the fingers, pans it with one finger while zoomed in, and on
/// zooming out pins it to the frame's edges so that it keeps covering the frame. It tells
/// the panel's scripts whether the current touch may count as a tap on the map.
///
/// It sits on the minimap's root: a child "Scroll" holds the frame's scroll view and
/// "Scroll/RawImage_MiniMap" the picture.

#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

class REFLECTED TouchMiniMap : public eng::Behaviour {
public:
    enum class REFLECTED BorderX { Nil, Left, Right };
    enum class REFLECTED BorderY { Nil, Down, Top };
    enum class REFLECTED ScaleType { Nil, Magnify, Shrink };

    eng::Handle<eng::RawImage> image;
    eng::Handle<eng::ScrollRect> scroll;
    float minScale = 1;
    float maxScale = 1.5f;
    /// The scale being applied.
    float changeScale = 1;
    /// Scale added per pinch-out frame, and removed per pinch-in frame.
    float beBigSpeed = 0.1f;
    float beSmallSpeed = 0.12f;
    /// The picture's left and bottom edges when a pivot was last computed.
    float ratioW = 0, ratioH = 0;
    float oldPivotX = 0, oldPivotY = 0;
    /// The last zoom step was outwards.
    bool beBig = false;
    /// The current touch may count as a tap on the map.
    bool canClickImage = true;
    /// The frame's edges in its parent's space.
    float scrollLeft = 0, scrollRight = 0, scrollUp = 0, scrollDown = 0;
    BorderX borderX = BorderX::Nil;
    BorderY borderY = BorderY::Nil;
    ScaleType scaleType = ScaleType::Nil;

    /// r > 1.05 is a pinch out, r < 0.95 a pinch in, where r is the squared ratio of the
    /// fingers' distance now to their distance a frame ago.
    static ScaleType PinchTest(eng::Vec2 p0, eng::Vec2 d0, eng::Vec2 p1, eng::Vec2 d1);

protected:
    void Start() override;
    void Update() override;

private:
    /// The "Mouse ScrollWheel" axis moves a tenth per wheel step.
    static constexpr float kWheelAxisPerStep = 0.1f;

    void Pinch();
    void Wheel();
    float PictureScale() const;
    void ApplyScale();
    /// The picture's local point (in its displayed units) under a screen point.
    eng::Vec2 LocalUnder(eng::Vec2 screen) const;
    void PivotToMidpoint(eng::Vec2 p0, eng::Vec2 p1);
    void PivotToMouse();
    void ApplyPivot(float pX, float pY);
    void EdgeCheck();
    void ClearBorders() {
        borderX = BorderX::Nil;
        borderY = BorderY::Nil;
    }
};
