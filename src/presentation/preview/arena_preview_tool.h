#pragma once
/// The arena panel's top three: one hero on each of the stands "Grid_1" to "Grid_3" under
/// "ArenaGrid", numbered 1 to 3 in its layout text, drawn into "RenderTexture/Arena_RT".

#include <string>

#include "engine/core/reflect_marks.h"
#include "presentation/preview/stand_preview.h"

namespace ArenaPreview {

class REFLECTED ArenaTopThreePreviewTool : public StandPreviewTool {
public:
    ArenaTopThreePreviewTool();

    /// The stand root, "ArenaGrid".
    eng::Handle<eng::Transform> arenaNode() const { return StandRoot(); }
    void InitArenaPreview(const std::string &heroStrs) { LayOut(heroStrs); }

protected:
    eng::Handle<StandPreviewGrid> StandOn(eng::Object &node) const override;
};

}  // namespace ArenaPreview
