#pragma once
/// The game's scroll view. It is the toolkit's scroll view with two changes: enabled while
/// a finger is down, it takes that touch as the start of a drag, so drag events that other
/// widgets forward to it without a begin-drag move the content from there; and every
/// horizontal content position it applies is rounded to one decimal. It also lays out its
/// viewport and scrollbars when a scrollbar expands the viewport.

#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"

class REFLECTED ScrollRectDrag : public eng::ScrollRect,
                                 public eng::ILayoutElement,
                                 public eng::ILayoutController {
public:
    /// Gap between an expanded viewport and its scrollbar.
    float horizontalScrollbarSpacing() const { return m_HorizontalScrollbarSpacing; }
    void horizontalScrollbarSpacing(float value);
    float verticalScrollbarSpacing() const { return m_VerticalScrollbarSpacing; }
    void verticalScrollbarSpacing(float value);

    /// The scroll view reports no size of its own.
    float minWidth() const override { return -1; }
    float preferredWidth() const override { return -1; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return -1; }
    float preferredHeight() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return -1; }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    /// x rounded to one decimal the way the number is written and read back.
    static float RoundX(float x);

protected:
    void OnEnable() override;
    void SetContentAnchoredPosition(eng::Vec2 position) override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void SetDirty();
    void UpdateCachedData();
    bool ScrollingNeeded(int axis) const;

    float m_HorizontalScrollbarSpacing = 0, m_VerticalScrollbarSpacing = 0;
    bool m_HSliderExpand = false, m_VSliderExpand = false;
    float m_HSliderHeight = 0, m_VSliderWidth = 0;
};
