/*
 * Supplies the arena's settings to the shared stand tool and tells it which component marks a
 * stand; the layout work stays in the base class.
 */
#include "presentation/preview/arena_preview_tool.h"

#include "engine/scene/object.h"
#include "presentation/preview/arena_preview_grid.h"

namespace ArenaPreview {

ArenaTopThreePreviewTool::ArenaTopThreePreviewTool()
    : StandPreviewTool({"ArenaGrid", 1, 3, "RenderTexture/Arena_RT"}, {1710, 1026}, 0.65f,
                       {96 / 255.0f, 71 / 255.0f, 60 / 255.0f, 0 / 255.0f}) {}

eng::Handle<StandPreviewGrid> ArenaTopThreePreviewTool::StandOn(eng::Object &node) const {
    return node.GetComponent<ArenaPreviewGrid>();
}

}  // namespace ArenaPreview
