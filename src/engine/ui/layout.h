#pragma once
/// Automatic layout. Elements report min, preferred and flexible sizes; controllers set
/// rectangles. A rebuild runs, over one layout root, the horizontal passes (sizes bottom up,
/// then rectangles top down) and then the vertical ones, so heights may depend on widths.
/// Inactive children and those that ignore layout are skipped.

#include <functional>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class RectTransform;

/// Reports sizes for layout. Negative values mean "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

/// Sets rectangles in the layout passes.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    /// Controllers of their own rectangle run before those of their children.
    virtual bool controlsSelf() const { return false; }
};

/// The steps of a canvas update that a canvas element may take part in.
enum class REFLECTED CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

/// A component rebuilt around the layout passes of the next canvas update.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    /// After every element's post-layout step.
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
};

/// The elements waiting for the next canvas update: each gets its pre-layout step, then
/// the queued layouts are rebuilt, then each gets its post-layout step.
class REFLECTED CanvasUpdateRegistry {
public:
    /// Registers a component that is an ICanvasElement; once until the update runs.
    HIDDEN static void RegisterCanvasElementForLayoutRebuild(Component &element);
    HIDDEN static void UnRegisterCanvasElementForRebuild(Component &element);
    /// True while the canvas update runs the layout steps.
    static bool IsRebuildingLayout();
    /// The layout part of a canvas update; `layouts` rebuilds the queued layout roots.
    HIDDEN static void PerformLayoutUpdate(const std::function<void()> &layouts);
};

/// Rectangle sizes as seen by layout: the highest-priority answer of the elements on an
/// object, preferred never below min.
class REFLECTED LayoutUtility {
public:
    HIDDEN static float GetMinSize(const RectTransform &rect, int axis);
    HIDDEN static float GetPreferredSize(const RectTransform &rect, int axis);
    HIDDEN static float GetFlexibleSize(const RectTransform &rect, int axis);
};

/// Queues layout roots for the next layout phase and rebuilds one at once on request.
class REFLECTED LayoutRebuilder {
public:
    /// Queues the outermost layout group above rect (or rect itself) for the next update.
    HIDDEN static void MarkLayoutForRebuild(RectTransform &rect);
    /// Rebuilds the layout of rect and below now; allowed inside a layout pass.
    HIDDEN static void ForceRebuildLayoutImmediate(RectTransform &rect);
    /// Rebuilds every queued root.
    static void RebuildQueued();
};

/// Overrides the sizes of its object for layout, or takes it out of layout.
class REFLECTED LayoutElement : public UIBehaviour, public ILayoutElement {
public:
    bool ignoreLayout() const { return ignore_; }
    void ignoreLayout(bool on);
    float minWidth() const override { return min_.x; }
    void minWidth(float v) { Set(min_.x, v); }
    float minHeight() const override { return min_.y; }
    void minHeight(float v) { Set(min_.y, v); }
    float preferredWidth() const override { return preferred_.x; }
    void preferredWidth(float v) { Set(preferred_.x, v); }
    float preferredHeight() const override { return preferred_.y; }
    void preferredHeight(float v) { Set(preferred_.y, v); }
    float flexibleWidth() const override { return flexible_.x; }
    void flexibleWidth(float v) { Set(flexible_.x, v); }
    float flexibleHeight() const override { return flexible_.y; }
    void flexibleHeight(float v) { Set(flexible_.y, v); }
    int layoutPriority() const override { return priority_; }
    void layoutPriority(int v);

protected:
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }

private:
    void Set(float &field, float value);
    void Dirty();
    bool ignore_ = false;
    Vec2 min_{-1, -1}, preferred_{-1, -1}, flexible_{-1, -1};
    int priority_ = 1;
};

struct REFLECTED RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

enum class REFLECTED TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Lays out its active children; it reports the sizes they need.
class REFLECTED LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding() const { return padding_; }
    void padding(RectOffset value);
    TextAnchor childAlignment() const { return alignment_; }
    void childAlignment(TextAnchor value);

    float minWidth() const override { return total_min_.x; }
    float preferredWidth() const override { return total_preferred_.x; }
    float flexibleWidth() const override { return total_flexible_.x; }
    float minHeight() const override { return total_min_.y; }
    float preferredHeight() const override { return total_preferred_.y; }
    float flexibleHeight() const override { return total_flexible_.y; }
    void CalculateLayoutInputHorizontal() override;

    void SetDirty();

protected:
    LayoutGroup() = default;
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    /// The children that take part, in sibling order.
    const std::vector<RectTransform *> &rectChildren() const { return children_; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    /// Where a run of size requiredSpace starts along axis, by the child alignment.
    float GetStartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    /// Places a child by its top-left corner: pos from the parent's left or top edge.
    void SetChildAlongAxis(RectTransform &child, int axis, float pos, float size);
    void SetChildAlongAxis(RectTransform &child, int axis, float pos);

private:
    RectOffset padding_;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform *> children_;
    Vec2 total_min_, total_preferred_, total_flexible_;
};

/// A row or a column of children.
class REFLECTED HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void spacing(float value);
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(RectTransform &child, int axis, bool control, bool expand, float &min, float &preferred,
                    float &flexible) const;
    float spacing_ = 0;
};

class REFLECTED HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class REFLECTED VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

enum class REFLECTED GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class REFLECTED GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class REFLECTED GridAxis { Horizontal, Vertical };

/// Children in cells of one size, filled along the start axis.
class REFLECTED GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize() const { return cell_; }
    void cellSize(Vec2 value);
    Vec2 spacing() const { return spacing_; }
    void spacing(Vec2 value);
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
    Vec2 cell_{100, 100};
    Vec2 spacing_;
};

enum class REFLECTED FitMode { Unconstrained, MinSize, PreferredSize };

/// Sizes its own rectangle to its content's min or preferred size.
class REFLECTED ContentSizeFitter : public UIBehaviour, public ILayoutController {
public:
    FitMode horizontalFit() const { return h_; }
    void horizontalFit(FitMode mode);
    FitMode verticalFit() const { return v_; }
    void verticalFit(FitMode mode);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool controlsSelf() const override { return true; }

protected:
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }
    void OnRectTransformDimensionsChange() override { Dirty(); }

private:
    void Fit(int axis);
    void Dirty();
    FitMode h_ = FitMode::Unconstrained;
    FitMode v_ = FitMode::Unconstrained;
};

}  // namespace eng
