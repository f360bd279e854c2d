/*
 * Fills the goods plate from the actor's record and picks its task icon. Init reads the row that
 * decides whether the icon shows and keeps the answer in isShowIcon, which UpdateTaskTipState
 * applies again whenever the base class updates outside a plot. A tap is turned into an event
 * carrying the goods' id.
 */
#include "actors/hud/title_goods.h"

#include "actors/actor.h"
#include "actors/hud/plate_tools.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/settings/constants.h"
#include "core/tables/data.h"
#include "core/util/game_util.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui.h"

void Title_Goods::Init(eng::Handle<Actor> actor) {
    mActor = actor;
    if (!mActor || !mActor->mInfo) return;
    if (nameLabel) nameLabel->text(mActor->mInfo->name);
    auto row = hud::Row("CollectConfig", mActor->mInfo->id);
    isShowIcon = row && row->GetBoolean("IsShowTaskIcon");
    if (taskIcon) hud::SetActive(taskIcon->object(), isShowIcon);
    InitTaskIcon();
}

// Leaves the sprite alone unless the record is a GoodsInfo with a positive task id and a task row.
// TaskType 1 wins over the scene check; in scene type 2 the icon comes from the kill-task table,
// and otherwise the default name stays.
void Title_Goods::InitTaskIcon() {
    auto record = mActor ? std::dynamic_pointer_cast<GoodsInfo>(mActor->mInfo) : nullptr;
    if (!record || record->taskId <= 0) return;
    auto row = hud::Row("TaskConfig", record->taskId);
    if (!row) return;
    std::string name = "task_icon_tips_1";
    if (row->GetInt("TaskType") == 1) {
        name = "task_icon_tips_1_2";
    } else if (hud::SceneType() == 2) {
        int cond = OKTUtil::ToInt(row->GetString("CondType"));
        // The task id is passed along only for condition 4; other conditions pass an empty text.
        int kind = MAKTaskType::GetMAKTaskType(cond, cond == 4 ? std::to_string(record->taskId) : "");
        auto marker = hud::Row("MechanicalAnimalKillTaskType", kind);
        name = marker ? marker->GetString("Icon") : "";
    }
    UI::UpdateSpriteImage(taskIcon, "task", name);
}

void Title_Goods::UpdateTaskTipState() {
    if (taskIcon) hud::SetActive(taskIcon->object(), isShowIcon);
}

void Title_Goods::SetTitleVisible(bool isVisible) { object()->SetActive(isVisible); }

void Title_Goods::OnClickTaskIcon() {
    // Taps are ignored in a hunting boss scene and for records that are not goods.
    if (hud::IsHuntingBossScene() || !mActor || !mActor->mInfo || !mActor->mInfo->IsGoods()) return;
    CustomEventSystem::EventManager::Dispatch("CLICK_GOODS", eng::Value(mActor->mInfo->id));
}
