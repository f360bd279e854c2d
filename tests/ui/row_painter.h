#pragma once
/// What a list item's script does, for the list tests: on each focus it paints its row in
/// a colour that carries the index. It sits after the item component on the template, so
/// it hooks the item's callback when the item is made.

#include <cmath>

#include "engine/core/reflect_marks.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"
#include "ui/widgets/ui_multi_scroller.h"
#include "ui/widgets/ui_scroller.h"

namespace listtest {

/// Red and green carry the index, blue marks a row.
inline eng::Color RowColor(int index) {
    return {float(index % 256) / 255.f, float(index / 256 % 256) / 255.f, 1, 1};
}
/// The row drawn at a pixel, or -1.
inline int RowAt(const eng::Image &shot, int x, int y) {
    eng::Color c = shot.GetPixel(x, y);
    if (c.b < 0.9f) return -1;
    return int(std::lround(c.r * 255)) + 256 * int(std::lround(c.g * 255));
}

class REFLECTED RowPainter : public eng::Behaviour {
public:
    HIDDEN static inline int focusCalls = 0;

protected:
    void Awake() override {
        eng::Handle<eng::UIImage> image = GetComponent<eng::UIImage>();
        auto paint = [image](int index) {
            ++focusCalls;
            if (image) image->color(RowColor(index));
        };
        if (auto item = GetComponent<UIMultiScrollIndex>()) item->onFocusOn = paint;
        if (auto item = GetComponent<UIScrollIndex>()) item->onFocusOn = paint;
    }
};

}  // namespace listtest
