/*
 * Supplies the shared stand tool with the tower panel's stage values and stand type.
 */
#include "presentation/preview/tower_preview_tool.h"

#include "engine/scene/object.h"
#include "presentation/preview/tower_preview_grid.h"

namespace TowerPreview {

TowerPreviewTool::TowerPreviewTool()
    : StandPreviewTool({"TowerGrid", 0, 5, "RenderTexture/Formation_RT"}, {1920, 1080}, 0.95f,
                       {96 / 255.0f, 71 / 255.0f, 60 / 255.0f, 134 / 255.0f}) {}

// A node without this component gives an empty handle, so its slot stays empty.
eng::Handle<StandPreviewGrid> TowerPreviewTool::StandOn(eng::Object &node) const {
    return node.GetComponent<TowerPreviewGrid>();
}

}  // namespace TowerPreview
