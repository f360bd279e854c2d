#pragma once
/// What the two recycling lists share: their scroll direction and the first line that a
/// scrolled content shows.

#include <cmath>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

/// The direction a recycling list scrolls in.
enum class REFLECTED Arrangement { Horizontal, Vertical };

namespace eng {
class Object;
class RectTransform;
}  // namespace eng

namespace scrolllines {

/// A new item from the template, under the content with the template's local pose and the
/// content's layer; none (logged) without a template.
eng::Handle<eng::Object> NewItemObject(eng::Handle<eng::Object> itemPrefab,
                                       eng::Handle<eng::RectTransform> content, const char *className);

/// Lines are pitch apart; a horizontal content moves to negative x as it scrolls. Above
/// the start, or with a pitch of 0, the first line is 0.
inline int FirstVisibleLine(Arrangement movement, eng::Vec2 anchored, int cellWidth, int cellHeight,
                            int padding) {
    float line = movement == Arrangement::Vertical ? std::floor(anchored.y / float(cellHeight + padding))
                                                   : std::floor(anchored.x / -float(cellWidth + padding));
    if (!std::isfinite(line) || line < 0) return 0;
    if (line > 2.0e9f) return 2000000000;
    return int(line);
}

}  // namespace scrolllines
