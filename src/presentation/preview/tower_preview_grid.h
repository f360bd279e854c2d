#pragma once
/// One numbered stand of the tower preview and the model standing on it.

#include "engine/core/reflect_marks.h"
#include "presentation/preview/stand_preview.h"

namespace TowerPreview {

class REFLECTED TowerPreviewGrid : public StandPreviewGrid {};

}  // namespace TowerPreview
