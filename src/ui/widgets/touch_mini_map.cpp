/*
 * Zooms a picture inside a scroll frame by pinch or mouse wheel, around the fingers or the cursor,
 * and keeps it against the frame's edges as it shrinks. A zoom step first moves the pivot under
 * the pointer, then changes the scale, and ends in EdgeCheck, which pins a side that has come
 * inside the frame. Pivot changes go through ApplyPivot, which offsets the position so that the
 * picture does not jump. The steps share changeScale, the direction flag beBig, the two pinned
 * borders and the last pivot, and they need the frame edges and pivot that Start records.
 */
#include "ui/widgets/touch_mini_map.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "ui/services/ui_geometry.h"

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;

// Compares the fingers' distance now with that before their last deltas. The distances are
// squared, so the 5 per cent band is about 2.5 per cent of real distance: going from 100 to 103
// apart gives 1.061 and magnifies, while 102 gives 1.040 and does nothing.
TouchMiniMap::ScaleType TouchMiniMap::PinchTest(Vec2 p0, Vec2 d0, Vec2 p1, Vec2 d1) {
    float before = ((p0 - d0) - (p1 - d1)).sqrMagnitude();
    // Fingers that were on the same point give no ratio to divide by.
    if (before == 0) return ScaleType::Nil;
    float r = (p0 - p1).sqrMagnitude() / before;
    if (r > 1.05f) return ScaleType::Magnify;
    if (r < 0.95f) return ScaleType::Shrink;
    return ScaleType::Nil;
}

void TouchMiniMap::Start() {
    if (auto frame = owner()->FindChild("Scroll")) scroll = frame->GetComponent<eng::ScrollRect>();
    if (auto picture = owner()->FindChild("Scroll/RawImage_MiniMap"))
        image = picture->GetComponent<eng::RawImage>();
    if (scroll) {
        auto &rect = scroll->rectTransform();
        Vec2 at = rect.anchoredPosition(), size = rect.rect().size(), pivot = rect.pivot();
        // With a centred pivot these are the frame's true edges.
        scrollLeft = at.x - size.x * pivot.x;
        scrollRight = at.x + size.x * pivot.x;
        scrollUp = at.y + size.y * pivot.y;
        scrollDown = at.y - size.y * pivot.y;
        scroll->enabled(false);
    }
    if (image) {
        // ApplyPivot measures its shift from these, so they must match the picture's real pivot
        // before the first zoom.
        oldPivotX = image->rectTransform().pivot().x;
        oldPivotY = image->rectTransform().pivot().y;
    }
}

float TouchMiniMap::PictureScale() const { return image ? image->transform()->localScale().x : 1; }

// Callers may step past a limit, as the clamp here brings the scale back. The picture must exist,
// which Update checks before any zoom.
void TouchMiniMap::ApplyScale() {
    changeScale = std::clamp(changeScale, minScale, maxScale);
    image->transform()->localScale({changeScale, changeScale, changeScale});
}

void TouchMiniMap::Update() {
    if (!image) return;
    int touches = Input::touchCount();
    if (touches == 1) {
        eng::Touch touch = Input::GetTouch(0);
        // A new touch counts as a click until it pans the zoomed picture or a second finger joins.
        if (touch.phase == TouchPhase::Began) canClickImage = true;
        if (PictureScale() > 1 && touch.phase == TouchPhase::Moved) {
            // One finger now pans the zoomed picture.
            canClickImage = false;
            if (scroll) scroll->enabled(true);
        }
        return;
    }
    if (touches >= 2)
        Pinch();
    else if (scroll && !scroll->enabled())
        scroll->enabled(true);
    Wheel();
}

void TouchMiniMap::Pinch() {
    canClickImage = false;
    // While two fingers are down the scroll view must not move the picture as well.
    if (scroll) scroll->enabled(false);
    eng::Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
    bool moved = t0.phase == TouchPhase::Moved || t1.phase == TouchPhase::Moved;
    if (moved) {
        scaleType = PinchTest(t0.position, t0.deltaPosition, t1.position, t1.deltaPosition);
        // The step zooms around the fingers: an edge pinned by the last check would
        // otherwise slide the picture away under them.
        ClearBorders();
        // Scaling happens around the pivot, so the pivot has to be under the fingers before the
        // scale changes.
        PivotToMidpoint(t0.position, t1.position);
        float scale = PictureScale();
        // Each moved frame takes one fixed step, however wide the pinch. An undecided pinch leaves
        // beBig as the last step set it.
        if (scaleType == ScaleType::Shrink && scale > minScale) {
            beBig = false;
            changeScale = std::max(changeScale - beSmallSpeed, minScale);
        } else if (scaleType == ScaleType::Magnify && scale <= maxScale) {
            beBig = true;
            changeScale = changeScale < maxScale ? changeScale + beBigSpeed : maxScale;
        }
        if (scale >= minScale && scale <= maxScale) ApplyScale();
        ClearBorders();
        // The second pass works with the new scale, so the stored edge values and any pull to an
        // edge fit the picture as it is now shown.
        PivotToMidpoint(t0.position, t1.position);
    } else if (t0.phase == TouchPhase::Began || t1.phase == TouchPhase::Began) {
        ClearBorders();
        PivotToMidpoint(t0.position, t1.position);
    }
    EdgeCheck();
}

void TouchMiniMap::Wheel() {
    float axis = Input::mouseScrollDelta().y * kWheelAxisPerStep;
    if (axis == 0) return;
    ClearBorders();
    PivotToMouse();
    beBig = axis > 0;
    if (changeScale >= minScale && changeScale <= maxScale) {
        changeScale += axis;
        ApplyScale();
    }
    EdgeCheck();
}

Vec2 TouchMiniMap::LocalUnder(Vec2 screen) const {
    Vec2 local;
    auto &rect = image->rectTransform();
    eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, uigeometry::CameraOf(*image),
                                                                  local);
    // The rectangle's own space is unscaled; the pivot arithmetic works in shown units.
    eng::Vec3 scale = image->transform()->localScale();
    // A point 50 units from the pivot at scale 2 is returned as 100.
    return {local.x * scale.x, local.y * scale.y};
}

// Turns the fingers' midpoint into a pivot fraction. For a picture 400 wide at scale 2 with pivot
// 0.5, a midpoint 100 right of the pivot gives (400 + 100) / 800 = 0.625. A pinned side takes its
// own edge instead, and the clamp keeps a midpoint off the picture at its border.
void TouchMiniMap::PivotToMidpoint(Vec2 p0, Vec2 p1) {
    Vec2 mean = (LocalUnder(p0) + LocalUnder(p1)) * 0.5f;
    auto &rect = image->rectTransform();
    Vec2 size = rect.rect().size(), pivot = rect.pivot();
    eng::Vec3 scale = image->transform()->localScale();
    float pX = borderX == BorderX::Left    ? 0
               : borderX == BorderX::Right ? 1
                                           : (size.x * scale.x * pivot.x + mean.x) / (size.x * scale.x);
    float pY = borderY == BorderY::Down  ? 0
               : borderY == BorderY::Top ? 1
                                         : (size.y * scale.y * pivot.y + mean.y) / (size.y * scale.y);
    ApplyPivot(std::clamp(pX, 0.f, 1.f), std::clamp(pY, 0.f, 1.f));
}

void TouchMiniMap::PivotToMouse() {
    eng::Vec3 mouse = Input::mousePosition();
    Vec2 local = LocalUnder({mouse.x, mouse.y});
    auto &rect = image->rectTransform();
    Vec2 size = rect.rect().size(), pivot = rect.pivot();
    eng::Vec3 scale = image->transform()->localScale();
    // At scale 1 or less the pinned edges do not hold the pivot.
    bool pinned = PictureScale() > 1;
    float pX = pinned && borderX == BorderX::Left ? 0
               : pinned && borderX == BorderX::Right
                   ? 1
                   : (size.x * scale.x * pivot.x + local.x) / (size.x * scale.x);
    float pY = pinned && borderY == BorderY::Down ? 0
               : pinned && borderY == BorderY::Top
                   ? 1
                   : (size.y * scale.y * pivot.y + local.y) / (size.y * scale.y);
    // Unlike the pinch, this is not clamped: with the cursor outside the picture, the pivot lies
    // outside 0 to 1 and the zoom still centres on the cursor.
    ApplyPivot(pX, pY);
}

// Moves the position by the pivot's shift in shown units, which leaves the edges in place: from
// 0.5 to 0.625 on a picture 400 wide at scale 2, x grows by 100, and so does the distance from the
// left edge to the pivot.
void TouchMiniMap::ApplyPivot(float pX, float pY) {
    auto &rect = image->rectTransform();
    Vec2 size = rect.rect().size();
    float s = PictureScale();
    eng::Vec3 at = image->transform()->localPosition();
    float x = at.x + (pX - oldPivotX) * size.x * s;
    float y = at.y + (pY - oldPivotY) * size.y * s;
    // The left and bottom edges, taken before any pull to the frame below.
    ratioW = x - size.x * s * pX;
    ratioH = y - size.y * s * pY;
    if (!beBig) {
        // Pull the picture back to an edge it is pinned to and has left.
        float right = x + (1 - pX) * size.x * s, left = x - size.x * s * pX;
        float top = y + (1 - pY) * size.y * s, bottom = y - size.y * s * pY;
        // A frame edge at 200 and a picture edge at 180 leave a gap of 20, so x grows by 20.
        if (borderX == BorderX::Right && scrollRight > right) x += scrollRight - right;
        if (borderX == BorderX::Left && scrollLeft < left) x -= left - scrollLeft;
        if (borderY == BorderY::Top && scrollUp > top) y += scrollUp - top;
        if (borderY == BorderY::Down && scrollDown < bottom) y -= bottom - scrollDown;
    }
    rect.pivot({pX, pY});
    uigeometry::RefreshGraphics(rect);
    // Written after the pivot, so the computed place is the one that stands.
    image->transform()->localPosition({x, y, 0});
    oldPivotX = pX;
    oldPivotY = pY;
}

// Runs when the last zoom step was not a magnifying one, since shrinking is what draws an edge
// into the frame. With the frame's left edge at -200 and the picture's at -190, the left side is
// pinned, the pivot goes to 0, and ApplyPivot moves the picture 10 back.
void TouchMiniMap::EdgeCheck() {
    if (beBig) return;
    auto &rect = image->rectTransform();
    Vec2 size = rect.rect().size(), pivot = rect.pivot();
    eng::Vec3 at = image->transform()->localPosition();
    float left = at.x - size.x * changeScale * pivot.x, right = at.x + (1 - pivot.x) * size.x * changeScale;
    float bottom = at.y - size.y * changeScale * pivot.y, top = at.y + (1 - pivot.y) * size.y * changeScale;
    float pX = pivot.x, pY = pivot.y;
    // An axis already pinned keeps its side. If both edges are inside the frame, left wins here
    // and bottom wins below.
    if (borderX == BorderX::Nil) {
        if (scrollLeft <= left) {
            borderX = BorderX::Left;
            pX = 0;
        } else if (scrollRight >= right) {
            borderX = BorderX::Right;
            pX = 1;
        }
    }
    if (borderY == BorderY::Nil) {
        if (scrollDown <= bottom) {
            borderY = BorderY::Down;
            pY = 0;
        } else if (scrollUp >= top) {
            borderY = BorderY::Top;
            pY = 1;
        }
    }
    // Called even when nothing new was pinned, because a side pinned earlier may have left its
    // edge again.
    ApplyPivot(pX, pY);
}
