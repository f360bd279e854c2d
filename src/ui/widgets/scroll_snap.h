#pragma once
/// Page views: a scroll view whose content holds a row (ScrollSnap) or a column
/// (ScrollSnapY) of equal cells. After each drag the content glides to one cell, chosen
/// from the drag's distance or speed, and with wrapAround it pages endlessly by moving the
/// first cell to the end or the last to the front. Both share one design on two axes.

#include <cstdint>
#include <vector>

#include "engine/content/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {
class CanvasGroup;
class RectTransform;
class ScrollRect;
}  // namespace eng

class REFLECTED ScrollSnapBase : public eng::UIBehaviour,
                                 public eng::IBeginDragHandler,
                                 public eng::IDragHandler,
                                 public eng::IEndDragHandler {
public:
    int startingIndex = 0;
    bool wrapAround = false;
    float lerpTimeMilliSeconds = 200;
    /// Distance threshold: per cent of a cell for the row, whole cells for the column.
    float triggerPercent = 5;
    /// Speed threshold in UI units per millisecond.
    float triggerAcceleration = 1;
    using OnLerpCompleteEvent = eng::Event<>;
    using OnReleaseEvent = eng::Event<int>;
    OnLerpCompleteEvent onLerpComplete;
    /// The chosen cell's index, each time a target is chosen.
    OnReleaseEvent onRelease;

    /// Page count moved so far, wrapped into the element count.
    int CurrentIndex() const;
    int LayoutElementCount() const;

    void PushLayoutElement(eng::Handle<eng::LayoutElement> element);
    void PopLayoutElement();
    void UnshiftLayoutElement(eng::Handle<eng::LayoutElement> element);
    void ShiftLayoutElement();

    void SnapToNext() { SnapToIndex(cellIndex_ + 1); }
    void SnapToPrev() { SnapToIndex(cellIndex_ - 1); }
    void SnapToIndex(int index);
    void MoveToIndex(int index);

    HIDDEN void OnBeginDrag(eng::PointerEventData &eventData) override;
    HIDDEN void OnDrag(eng::PointerEventData &eventData) override;
    HIDDEN void OnEndDrag(eng::PointerEventData &eventData) override;

    HIDDEN int cellIndex() const { return cellIndex_; }
    HIDDEN int actualIndex() const { return actualIndex_; }
    HIDDEN bool isLerping() const { return isLerping_; }

protected:
    explicit ScrollSnapBase(int axis) : axis_(axis) {}
    void Awake() override { Setup(); }
    void LateUpdate() override;

    /// Looks the parts up, seats the content on the starting cell and sizes it.
    void Setup();
    /// Cells that fit into the view are not paged past: the last full page ends on the last
    /// element.
    int CalculateMaxIndex() const;
    void UpdateIndex(int index);

private:
    /// The content's coordinate along the axis for cell i.
    float CellPosition(int index) const;
    float CellPitch() const;
    /// +1 moves the content one cell towards higher indexes, -1 back.
    void ShiftContent(int cells);
    void SeatContent(int index);
    void ResizeContent(int count);
    void StartGlide();
    void WrapElementsAround();
    bool DragPasses(const eng::PointerEventData &eventData);
    std::vector<eng::Object *> Elements() const;

    const int axis_;
    int actualIndex_ = 0;
    int cellIndex_ = 0;
    eng::Handle<eng::ScrollRect> scrollRect;
    eng::Handle<eng::CanvasGroup> canvasGroup;
    eng::Handle<eng::RectTransform> content;
    eng::Vec2 cellSize;
    bool indexChangeTriggered = false;
    bool isLerping_ = false;
    std::int64_t lerpStartedAt = 0;
    eng::Vec2 releasedPosition;
    eng::Vec2 targetPosition;
};

/// The horizontal page view.
class REFLECTED ScrollSnap : public ScrollSnapBase {
public:
    ScrollSnap() : ScrollSnapBase(0) {}
    /// Runs the set-up again.
    void Init() { Setup(); }
    /// Snaps to the next cell only while that stays below max.
    void SnapToNextInMax(int max);
};

/// The vertical page view.
class REFLECTED ScrollSnapY : public ScrollSnapBase {
public:
    ScrollSnapY() : ScrollSnapBase(1) {}
    /// Sets the index without an event and without moving.
    void SetIndex(int index);
};
