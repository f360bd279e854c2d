#pragma once
/// One numbered stand of the arena preview and the model standing on it.

#include "engine/core/reflect_marks.h"
#include "presentation/preview/stand_preview.h"

namespace ArenaPreview {

class REFLECTED ArenaPreviewGrid : public StandPreviewGrid {};

}  // namespace ArenaPreview
