#pragma once
/// The game's scroll view. It is the toolkit's scroll view with two changes: enabled while
/// a finger is down, it takes that touch as the start of a drag, so drag events that other
/// widgets forward to it without a begin-drag move the content from there; and every
/// horizontal content position it applies is rounded to one decimal.

#include "engine/ui/scroll_rect.h"

class REFLECTED ScrollRectDrag : public eng::ScrollRect {
public:
    /// x rounded to one decimal the way the number is written and read back.
    static float RoundX(float x);

protected:
    void OnEnable() override;
    void SetContentAnchoredPosition(eng::Vec2 position) override;
};
