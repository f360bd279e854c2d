/*
 * Keeps heroes on numbered stands and renders them into the panel's image. Awake collects the
 * nodes and loads the texture, which OnEnable attaches again. LayOut empties the stands and sends
 * each text entry through CreateHero, which reuses the model remembered for that stand number or
 * makes one. The stand then takes the model as its child, and the model stays in heroActorDict
 * even while no stand holds it.
 */
#include "presentation/preview/stand_preview.h"

#include "actors/records/actor_model_data.h"
#include "core/text/split.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/preview_stage.h"

// ---- Stands ----

void StandPreviewGrid::SetActorPreview(eng::Handle<ActorPreview> actor) {
    CurActor = actor;
    Reset(transform());
}

// With no parent given, the model keeps its present one but still returns to that parent's origin.
// ResetPos runs after the reparenting because it sets values local to the new parent; rotation is
// not touched.
void StandPreviewGrid::Reset(eng::Handle<eng::Transform> parent) {
    if (!CurActor) return;
    if (parent) CurActor->transform()->SetParent(parent, true);
    ResetPos();
}

bool StandPreviewGrid::IsEmpty() const { return !CurActor; }

void StandPreviewGrid::ResetPos() {
    if (!CurActor) return;
    CurActor->transform()->localPosition({0, 0, 0});
    CurActor->transform()->localScale({1, 1, 1});
}

// ---- Tool ----

StandPreviewTool::StandPreviewTool(Stage stage, eng::Vec2 size, float shadowFalloff, eng::Color shadowColor)
    : rtSize(size), curShadowFalloff(shadowFalloff), curShadowColor(shadowColor), stage_(stage) {}

void StandPreviewTool::Awake() {
    auto root = transform();
    if (auto node = root->Find("CameraNode/Camera")) curCamera = node->object()->GetComponent<eng::Camera>();
    standRoot_ = root->Find(stage_.root);
    // Sized before the search, so a missing node leaves an empty slot and the later stands keep
    // their numbers.
    positionGrid.assign(std::size_t(stage_.count), {});
    if (standRoot_) {
        for (std::int32_t i = 0; i < stage_.count; ++i) {
            // The node name and PosIndex count from stage_.first, while the slot counts from 0.
            // With first 0, Grid_2 gets PosIndex 2, sits in slot 2 and is reached as stand number
            // 3.
            const std::int32_t index = stage_.first + i;
            auto node = standRoot_->Find("Grid_" + std::to_string(index));
            if (!node) continue;
            auto stand = StandOn(*node->object());
            if (stand) stand->SetPosIndex(index);
            positionGrid[std::size_t(i)] = stand;
        }
        poolNode = standRoot_->Find("PoolNode");
    }
    if (auto node = root->Find("Node_Image/PreviewImage")) {
        targetImage = node->object()->GetComponent<eng::RawImage>();
        if (auto pivot = node->Find("MousePivot"))
            mousePivot = pivot->object()->GetComponent<eng::RectTransform>();
        if (auto rect = node->object()->GetComponent<eng::RectTransform>()) rect->sizeDelta(rtSize);
    }
    rt = preview::LoadTexture(stage_.texture);
    preview::AttachTexture(curCamera, targetImage, rt);
}

void StandPreviewTool::Start() { preview::CompensateStage(standRoot_, curCamera); }

void StandPreviewTool::OnEnable() { preview::AttachTexture(curCamera, targetImage, rt); }

eng::Handle<StandPreviewGrid> StandPreviewTool::StandOf(std::int32_t number) const {
    // Rejects numbers outside 1 to the stand count; a valid number can still yield an empty handle
    // where Awake found no stand.
    if (number < 1 || number > std::int32_t(positionGrid.size())) return {};
    return positionGrid[std::size_t(number - 1)];
}

eng::Handle<ActorPreview> StandPreviewTool::CreateHero(std::int32_t index, const std::string &heroGuid,
                                                       const ::ActorModelData &modelData) {
    auto stand = StandOf(index);
    if (!stand) return {};
    eng::Handle<ActorPreview> actor;
    // The stored handle is tested as well as the key, so an entry whose model is gone falls
    // through to creation and is overwritten.
    if (auto found = heroActorDict.find(index); found != heroActorDict.end() && found->second) {
        actor = found->second;
        actor->ChangeHeroActor(modelData, curCamera);
    } else {
        actor = preview::CreatePreviewActor(std::to_string(index), "StandPreview");
        if (!actor) return {};
        actor->InitHeroActor(modelData, curCamera);
        actor->SetModelScale(1);
        actor->heroGuid = heroGuid;
        heroActorDict[index] = actor;
    }
    stand->SetActorPreview(actor);
    // The shadow takes its height from the model's world position, so this has to follow the
    // placement on the stand.
    actor->SetActorShadowConfig(actor->transform()->position().y, curShadowFalloff, curShadowColor);
    return actor;
}

eng::Handle<ActorPreview> StandPreviewTool::CreateHero(std::int32_t index, const std::string &heroGuid,
                                                       const std::string &modelData) {
    return CreateHero(index, heroGuid, ModelFashionDataUtil::GetModelDataByStr(modelData));
}

void StandPreviewTool::LayOut(const std::string &heroStrs) {
    for (auto &stand : positionGrid) {
        if (!stand) continue;
        stand->object()->SetActive(true);
        if (stand->IsEmpty()) continue;
        // Parking comes before RemoveHero because Reset moves the model through CurActor, which
        // RemoveHero clears.
        stand->Reset(poolNode);
        stand->RemoveHero();
    }
    // An empty text therefore just clears the stands.
    if (heroStrs.empty()) return;
    for (const std::string &entry : CommonUtility::SplitText(heroStrs, "|", false)) {
        // If parsing leaves the number at -1, StandOf refuses it and the entry creates nothing.
        // When two entries name the same stand, the later one changes the model the earlier one
        // placed.
        std::int32_t number = -1;
        std::string guid;
        const ActorModelData model = ModelFashionDataUtil::GetModelDataByFormationStr(entry, number, guid);
        CreateHero(number, guid, model);
    }
}

eng::Handle<eng::Transform> StandPreviewTool::GetActorTransformByIndex(std::int32_t index) const {
    auto stand = StandOf(index);
    if (!stand || !stand->CurActor) return {};
    return stand->CurActor->transform();
}
