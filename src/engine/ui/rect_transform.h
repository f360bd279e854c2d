#pragma once
/// The rectangle of a UI object, laid out against its parent's rectangle. y is up. The
/// rectangle's size is the parent's size times the anchor span plus the size delta; the
/// anchored position is the pivot's offset from the anchor reference point and is kept in
/// step with the object's local position, so either may be written and the other reads
/// current at once. The transform itself stays a full 3D transform.

#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace eng {

class REFLECTED RectTransform final : public Component {
public:
    enum class REFLECTED Axis { Horizontal, Vertical };
    enum class REFLECTED Edge { Left, Right, Top, Bottom };

    Vec2 anchorMin() const { return anchor_min_; }
    void anchorMin(Vec2 value);
    Vec2 anchorMax() const { return anchor_max_; }
    void anchorMax(Vec2 value);
    Vec2 pivot() const { return pivot_; }
    /// Moves the rectangle around the pivot; the local position stays.
    void pivot(Vec2 value);
    Vec2 sizeDelta() const { return size_delta_; }
    void sizeDelta(Vec2 value);
    Vec2 anchoredPosition() const;
    void anchoredPosition(Vec2 value);
    Vec3 anchoredPosition3D() const;
    void anchoredPosition3D(Vec3 value);
    /// Lower-left corner relative to the lower-left anchor.
    Vec2 offsetMin() const;
    void offsetMin(Vec2 value);
    /// Upper-right corner relative to the upper-right anchor.
    Vec2 offsetMax() const;
    void offsetMax(Vec2 value);

    /// In local space: the pivot is the origin.
    Rect rect() const;
    /// Lower-left, upper-left, upper-right, lower-right.
    std::vector<Vec3> GetLocalCorners() const;
    std::vector<Vec3> GetWorldCorners() const;
    /// Sets the size along one axis (0 horizontal, 1 vertical) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    void SetSizeWithCurrentAnchors(Axis axis, float size) { SetSizeWithCurrentAnchors(int(axis), size); }
    /// Anchors to one edge of the parent, inset from it, with a size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The parent's rectangle, or nullptr at a root.
    HIDDEN RectTransform *ParentRect() const;
    /// Tells this rectangle and those below it whose size changed.
    HIDDEN void NotifyDimensions();

    HIDDEN RectTransform();

private:
    Vec2 ParentSize() const;
    /// Where the anchored position is measured from, in the parent's local space.
    Vec2 AnchorReference() const;
    void Changed(Vec2 keep_anchored);
    /// Writes a layout field; the anchored position stays.
    void SetKeepingAnchored(Vec2 &field, Vec2 value);
    Vec2 ReferenceForRead() const;
    void Reanchor();

    Vec2 anchor_min_{0.5f, 0.5f};
    Vec2 anchor_max_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 size_delta_{100, 100};
    Vec2 notified_size_{-1, -1};
    /// The anchor reference the local position was last placed against, and the parent
    /// it was measured in; a parent that resized since keeps the anchored position.
    mutable Vec2 ref_cache_;
    mutable const RectTransform *ref_parent_ = nullptr;
    mutable bool ref_valid_ = false;
};

/// Conversions between screen pixels and rectangles. A camera of none means an overlay
/// canvas, whose world space is screen pixels.
class UICamera;
class REFLECTED RectTransformUtility {
public:
    /// The point of the rectangle's plane under a screen point, in its local space. False
    /// when the ray runs parallel to the plane.
    HIDDEN static bool ScreenPointToLocalPointInRectangle(const RectTransform &rect, Vec2 screen,
                                                          const UICamera *camera, Vec2 &local);
    HIDDEN static bool ScreenPointToWorldPointInRectangle(const RectTransform &rect, Vec2 screen,
                                                          const UICamera *camera, Vec3 &world);
    HIDDEN static Vec2 WorldToScreenPoint(const UICamera *camera, Vec3 world);
    HIDDEN static bool RectangleContainsScreenPoint(const RectTransform &rect, Vec2 screen,
                                                    const UICamera *camera);
};

}  // namespace eng
