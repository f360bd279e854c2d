/*
 * Builds a cell set from JSON text and draws it with ground tiles and labels.
 * SetTilemapGridManagerEditor has to run before ShowAllGround, which otherwise only logs an error.
 * The camera and the rect for placing labels are found by object name on each draw, not taken from
 * the UI root singleton.
 */
#include "world/tilemap/tilemap_behaviour_editor_tool.h"

#include <nlohmann/json.hpp>

#include "core/log/log_util.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace Brenic::Tilemap {

namespace {
constexpr std::int32_t kEditorMapId = 1;
constexpr const char *kGroundTile = "tilemap_bg_gezi_1";
}  // namespace

void TilemapBehaviourEditorTool::SetTilemapGridManagerEditor(const std::string &content) {
    // Replaced before the text is examined, so empty or malformed text leaves a set without cells
    // instead of the previous one.
    tilemapGridMgr = std::make_shared<TilemapGridManager>();
    tilemapGridMgr->SetMapId(kEditorMapId);
    if (content.empty()) {
        BrenicLog::LogUtil::ErrorFormat("TilemapBehaviour", "SetTilemapGridManagerEditor", "无法读取文件",
                                        {});
        return;
    }
    auto json = nlohmann::json::parse(content, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("grid") || !json["grid"].is_array()) {
        BrenicLog::LogUtil::Error("TilemapBehaviour", "SetTilemapGridManagerEditor", "no \"grid\" list");
        return;
    }
    // Bad cells are skipped one by one and without a log, unlike in TilemapBehaviour, where one
    // rejects the whole list: [[1,2],[3]] gives cell (1,2) here.
    for (const auto &cell : json["grid"])
        if (cell.is_array() && cell.size() == 2 && cell[0].is_number_integer() && cell[1].is_number_integer())
            tilemapGridMgr->InitTilemapGrid(cell[0].get<std::int32_t>(), cell[1].get<std::int32_t>());
}

// A key that is not cached gives null, with no attempt to load it.
std::shared_ptr<eng::Sprite> TilemapBehaviourEditorTool::GetElement(const std::string &key) {
    auto found = tileBaseDict.find(key);
    return found == tileBaseDict.end() ? nullptr : found->second;
}

void TilemapBehaviourEditorTool::ShowAllGround() {
    if (!tilemapGridMgr) {
        eng::LogError("未加载地图格子");
        return;
    }
    eng::Handle<eng::Object> parent = object()->parent();
    eng::Handle<eng::Object> label = parent ? parent->FindChild("BaseText") : eng::Handle<eng::Object>();
    eng::Handle<eng::RectTransform> labels = LabelLayer();
    eng::Handle<eng::Object> uiRoot = eng::Object::Find("UI Root");
    eng::Handle<eng::Object> cameraObject = uiRoot ? uiRoot->FindChild("Camera") : eng::Handle<eng::Object>();
    eng::Handle<eng::Camera> camera =
        cameraObject ? cameraObject->GetComponent<eng::Camera>() : eng::Handle<eng::Camera>();
    eng::Handle<eng::RectTransform> rootRect =
        uiRoot ? uiRoot->GetComponent<eng::RectTransform>() : eng::Handle<eng::RectTransform>();
    eng::Handle<eng::Tilemap> ground = TilemapGround();
    for (const auto &[id, grid] : tilemapGridMgr->gridNodes) {
        SetElement(TilemapType::GROUND, grid->X, grid->Y, kGroundTile);
        // Checked after the tile is set, so a missing template, layer, camera or root rect costs
        // only the labels and the ground is still drawn.
        if (!label || !labels || !camera || !rootRect || !ground) continue;
        eng::Vec3 screen =
            camera->WorldToScreenPoint(ground->GetCellCenterWorld(eng::CellPosition(grid->X, grid->Y, 0)));
        eng::SceneUICamera view(camera);
        eng::Vec2 local(0, 0);
        eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rootRect, eng::Vec2(screen.x, screen.y), &view, local);
        AddCellLabel(label, labels, *grid, local);
    }
}

}  // namespace Brenic::Tilemap
