#pragma once
/// The tower panel's preview: up to five heroes on the stands "Grid_0" to "Grid_4" under
/// "TowerGrid", numbered 1 to 5 in its layout text, drawn into "RenderTexture/Formation_RT".

#include <string>

#include "engine/core/reflect_marks.h"
#include "presentation/preview/stand_preview.h"

namespace TowerPreview {

class REFLECTED TowerPreviewTool : public StandPreviewTool {
public:
    TowerPreviewTool();

    /// The stand root, "TowerGrid".
    eng::Handle<eng::Transform> towerNode() const { return StandRoot(); }
    void InitTowerPreview(const std::string &heroStrs) { LayOut(heroStrs); }

protected:
    eng::Handle<StandPreviewGrid> StandOn(eng::Object &node) const override;
};

}  // namespace TowerPreview
