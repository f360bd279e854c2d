#pragma once
/// The mechanics the tower and arena previews share: their stands, the layout of heroes
/// from a text of numbered entries, and the heroes made once per stand number and parked
/// when a layout leaves their stand out. Written once over the tool's own fields.

#include <cstdint>
#include <string>

#include "actors/records/actor_model_data.h"
#include "core/log/log_util.h"
#include "core/text/split.h"
#include "engine/content/template.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/preview_stage.h"
#include "resources/loader/res_manager.h"

namespace preview::stands {

/// Finds the tool's nodes, its stands "Grid_{first}" .. and the texture, and shows it.
template <class Tool, class Grid>
void SetUp(Tool &tool, eng::Handle<eng::Transform> &standRoot, const char *rootName, int first, int count,
           const char *texture) {
    auto root = tool.transform();
    if (auto node = root->Find("CameraNode/Camera"))
        tool.curCamera = node->object()->template GetComponent<eng::Camera>();
    standRoot = root->Find(rootName);
    tool.positionGrid.assign(std::size_t(count), {});
    if (standRoot) {
        for (int i = 0; i < count; ++i)
            if (auto node = standRoot->Find("Grid_" + std::to_string(first + i))) {
                auto grid = node->object()->template GetComponent<Grid>();
                if (grid) grid->SetPosIndex(first + i);
                tool.positionGrid[std::size_t(i)] = grid;
            }
        tool.poolNode = standRoot->Find("PoolNode");
    }
    if (auto node = root->Find("Node_Image/PreviewImage")) {
        tool.targetImage = node->object()->template GetComponent<eng::RawImage>();
        if (auto pivot = node->Find("MousePivot"))
            tool.mousePivot = pivot->object()->template GetComponent<eng::RectTransform>();
        if (auto rect = node->object()->template GetComponent<eng::RectTransform>())
            rect->sizeDelta(tool.rtSize);
    }
    tool.rt = preview::LoadTexture(texture);
    preview::AttachTexture(tool.curCamera, tool.targetImage, tool.rt);
}

/// Stand number n (from 1) is entry n - 1; none outside the tool's stands.
template <class Tool>
auto StandOf(const Tool &tool, std::int32_t number) {
    using Handle = typename std::decay_t<decltype(tool.positionGrid)>::value_type;
    if (number < 1 || number > std::int32_t(tool.positionGrid.size())) return Handle();
    return tool.positionGrid[std::size_t(number - 1)];
}

template <class Tool>
eng::Handle<ActorPreview> CreateHero(Tool &tool, std::int32_t number, const std::string &heroGuid,
                                     const ActorModelData &modelData) {
    auto stand = StandOf(tool, number);
    if (!stand) return {};
    eng::Handle<ActorPreview> actor;
    if (auto found = tool.heroActorDict.find(number); found != tool.heroActorDict.end() && found->second) {
        actor = found->second;
        actor->ChangeHeroActor(modelData, tool.curCamera);
    } else {
        auto tree = ResManager::ResLoad<eng::ObjectTree>("Character/BasePrefab/ActorPreview");
        if (!tree) {
            BrenicLog::LogUtil::Error("StandPreview", "CreateHero",
                                      "no template Character/BasePrefab/ActorPreview");
            return {};
        }
        auto obj = eng::Instantiate(*tree);
        obj->name = std::to_string(number);
        actor = obj->template GetComponent<ActorPreview>();
        if (!actor) actor = obj->template AddComponent<ActorPreview>();
        actor->InitHeroActor(modelData, tool.curCamera);
        actor->SetModelScale(1);
        actor->heroGuid = heroGuid;
        tool.heroActorDict[number] = actor;
    }
    stand->SetActorPreview(actor);
    actor->SetActorShadowConfig(actor->transform()->position().y, tool.curShadowFalloff, tool.curShadowColor);
    return actor;
}

template <class Tool>
void Layout(Tool &tool, const std::string &heroStrs) {
    for (auto &stand : tool.positionGrid) {
        if (!stand) continue;
        stand->object()->SetActive(true);
        if (stand->IsEmpty()) continue;
        stand->Reset(tool.poolNode);
        stand->RemoveHero();
    }
    if (heroStrs.empty()) return;
    for (const std::string &entry : CommonUtility::SplitText(heroStrs, "|", false)) {
        std::int32_t number = -1;
        std::string guid;
        const ActorModelData model = ModelFashionDataUtil::GetModelDataByFormationStr(entry, number, guid);
        CreateHero(tool, number, guid, model);
    }
}

template <class Tool>
eng::Handle<eng::Transform> ActorTransform(const Tool &tool, std::int32_t number) {
    auto stand = StandOf(tool, number);
    if (!stand || !stand->CurActor) return {};
    return stand->CurActor->transform();
}

/// The stand's model under parent, at its origin with scale one.
template <class Grid>
void Place(Grid &grid, eng::Handle<eng::Transform> parent) {
    if (!grid.CurActor) return;
    if (parent) grid.CurActor->transform()->SetParent(parent, true);
    grid.ResetPos();
}

template <class Grid>
void ResetPos(Grid &grid) {
    if (!grid.CurActor) return;
    grid.CurActor->transform()->localPosition({0, 0, 0});
    grid.CurActor->transform()->localScale({1, 1, 1});
}

}  // namespace preview::stands
