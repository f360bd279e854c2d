#include "presentation/preview/arena_preview_tool.h"

#include "presentation/preview/arena_preview_grid.h"
#include "presentation/preview/stand_preview.h"

namespace ArenaPreview {

void ArenaTopThreePreviewTool::Awake() {
    preview::stands::SetUp<ArenaTopThreePreviewTool, ArenaPreviewGrid>(*this, arenaNode, "ArenaGrid", 1, 3,
                                                                       "RenderTexture/Arena_RT");
}

void ArenaTopThreePreviewTool::Start() { preview::CompensateStage(arenaNode, curCamera); }

void ArenaTopThreePreviewTool::OnEnable() { preview::AttachTexture(curCamera, targetImage, rt); }

void ArenaTopThreePreviewTool::InitArenaPreview(const std::string &heroStrs) {
    preview::stands::Layout(*this, heroStrs);
}

eng::Handle<ActorPreview> ArenaTopThreePreviewTool::CreateHero(std::int32_t index,
                                                               const std::string &heroGuid,
                                                               const ::ActorModelData &modelData) {
    return preview::stands::CreateHero(*this, index, heroGuid, modelData);
}

eng::Handle<ActorPreview> ArenaTopThreePreviewTool::CreateHero(std::int32_t index,
                                                               const std::string &heroGuid,
                                                               const std::string &modelData) {
    return CreateHero(index, heroGuid, ModelFashionDataUtil::GetModelDataByStr(modelData));
}

eng::Handle<eng::Transform> ArenaTopThreePreviewTool::GetActorTransformByIndex(std::int32_t index) const {
    return preview::stands::ActorTransform(*this, index);
}

}  // namespace ArenaPreview
