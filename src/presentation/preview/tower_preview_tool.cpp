#include "presentation/preview/tower_preview_tool.h"

#include "presentation/preview/stand_preview.h"
#include "presentation/preview/tower_preview_grid.h"

namespace TowerPreview {

void TowerPreviewTool::Awake() {
    preview::stands::SetUp<TowerPreviewTool, TowerPreviewGrid>(*this, towerNode, "TowerGrid", 0, 5,
                                                               "RenderTexture/Formation_RT");
}

void TowerPreviewTool::Start() { preview::CompensateStage(towerNode, curCamera); }

void TowerPreviewTool::OnEnable() { preview::AttachTexture(curCamera, targetImage, rt); }

void TowerPreviewTool::InitTowerPreview(const std::string &heroStrs) {
    preview::stands::Layout(*this, heroStrs);
}

eng::Handle<ActorPreview> TowerPreviewTool::CreateHero(std::int32_t index, const std::string &heroGuid,
                                                       const ::ActorModelData &modelData) {
    return preview::stands::CreateHero(*this, index, heroGuid, modelData);
}

eng::Handle<ActorPreview> TowerPreviewTool::CreateHero(std::int32_t index, const std::string &heroGuid,
                                                       const std::string &modelData) {
    return CreateHero(index, heroGuid, ModelFashionDataUtil::GetModelDataByStr(modelData));
}

eng::Handle<eng::Transform> TowerPreviewTool::GetActorTransformByIndex(std::int32_t index) const {
    return preview::stands::ActorTransform(*this, index);
}

}  // namespace TowerPreview
