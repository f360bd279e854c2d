/*
 * Chooses the sprite, and in some scenes the name colour and mark size, of an NPC's plate from
 * table rows. Init stores the actor that the later steps read, then draws the mark once;
 * UpdateTaskTipState later decides whether the mark shows and redraws it first when it does.
 * UpdateTitleIcon branches on the scene type to one of three drawing methods. A missing actor,
 * record or table row ends a step early or falls back to a default, so the mark may keep its
 * earlier sprite.
 */
#include "actors/hud/title_npc.h"

#include "actors/actor.h"
#include "actors/hud/plate_tools.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/settings/constants.h"
#include "core/tables/data.h"
#include "core/util/game_util.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/ui.h"

namespace {

const eng::Color kBossName{255 / 255.0f, 205 / 255.0f, 156 / 255.0f, 1};

// The cast gives null for a null actor as well as for a record of another kind, so callers need a
// single test.
std::shared_ptr<NPCInfo> NpcRecord(const eng::Handle<Actor> &actor) {
    return actor ? std::dynamic_pointer_cast<NPCInfo>(actor->mInfo) : nullptr;
}

/// The "TaskConfig" row of the NPC's current task; none without a task or its row.
std::shared_ptr<DataProperty::Data> CurrentTaskRow(const eng::Handle<Actor> &actor) {
    auto record = NpcRecord(actor);
    if (!record) return nullptr;
    std::int32_t taskId = record->GetCurTaskId();
    return taskId < 0 ? nullptr : hud::Row("TaskConfig", taskId);
}

// Returns the piece at a zero-based index: "5:1203" split at ':' gives "5" for 0 and "1203" for 1,
// and an empty string for 2. For the last piece find returns npos, and npos - start still exceeds
// what is left, so substr runs to the end of the text.
std::string Part(const std::string &text, char separator, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = text.find(separator, start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return text.substr(start, text.find(separator, start) - start);
}

}  // namespace

void Title_NPC::Init(eng::Handle<Actor> actor) {
    mActor = actor;
    if (nameLabel && mActor && mActor->mInfo) nameLabel->text(mActor->mInfo->name);
    UpdateTitleIcon();
}

void Title_NPC::UpdateTaskTipState() {
    if (!taskIcon) return;
    // In scene type 5 the mark depends on the actor's record and not on a task, so it shows
    // whatever the task state is.
    if (hud::SceneType() == 5) {
        hud::SetActive(taskIcon->object(), true);
        return;
    }
    // Elsewhere the mark shows just for a task in progress. The sprite is redrawn before the mark
    // is switched on, so it matches the current task when it appears.
    auto record = NpcRecord(mActor);
    bool doing = record && record->GetCurTaskTip() == TaskTipState::DOING_TASK;
    if (doing) UpdateTitleIcon();
    hud::SetActive(taskIcon->object(), doing);
}

void Title_NPC::UpdateTitleIcon() {
    if (hud::IsDungeonMap()) return;
    switch (hud::SceneType()) {
        case 2:
            HuntingIcon();
            return;
        case 5:
            GuildDefenceIcon();
            return;
        default:
            PlainIcon();
    }
}

// Without a task row the sprite stays as it was; hiding the mark is left to UpdateTaskTipState.
void Title_NPC::PlainIcon() {
    auto row = CurrentTaskRow(mActor);
    if (!row) return;
    UI::UpdateSpriteImage(taskIcon, "task",
                          row->GetInt("TaskType") == 1 ? "task_icon_tips_1_2" : "task_icon_tips_1");
}

void Title_NPC::HuntingIcon() {
    auto row = CurrentTaskRow(mActor);
    if (!row) return;
    // This default stands when the condition is 5 but the dungeon id or its row is missing.
    int kind = MAKTaskType::NormalTask;
    int cond = OKTUtil::ToInt(row->GetString("CondType"));
    int type = row->GetInt("TaskType");
    if (cond == 5) {
        // "CondParam" holds "kind:dungeon"; a short cell names no dungeon.
        std::string dungeonId = Part(row->GetString("CondParam"), ':', 1);
        // With "CondParam" "5:1203" this reads dungeon row 1203, and a "DungeonMonsters" cell of
        // "71|72" passes "71" on to decide the kind.
        if (auto dungeon = dungeonId.empty() ? nullptr : hud::Row("DungeonConfig", OKTUtil::ToInt(dungeonId)))
            kind = MAKTaskType::GetMAKTaskType(5, Part(dungeon->GetString("DungeonMonsters"), '|', 0));
    } else {
        kind = MAKTaskType::GetMAKTaskType(cond, "");
    }
    // Task type 1 overrides the kind worked out above: it takes the same sprite as in PlainIcon
    // and a white name.
    if (type == 1) {
        UI::UpdateSpriteImage(taskIcon, "task", "task_icon_tips_1_2");
        if (nameLabel) nameLabel->color(eng::Color::white());
        return;
    }
    auto marker = hud::Row("MechanicalAnimalKillTaskType", kind);
    if (marker) UI::UpdateSpriteImage(taskIcon, "task", marker->GetString("Icon"));
    // The colour is set even when the marker row is missing, and white is written back so that a
    // boss colour does not outlast its task.
    if (nameLabel) nameLabel->color(kind == MAKTaskType::BossDungeon ? kBossName : eng::Color::white());
}

void Title_NPC::GuildDefenceIcon() {
    if (!taskIcon || !mActor || !mActor->mInfo) return;
    if (auto image = taskIcon->transform()->Find("Image")) image->object()->SetActive(false);
    // The row id is the last four decimal digits of the actor's id: 30012 reads row 12. Without a
    // row the actor counts as no boss and gets the small mark.
    auto row = hud::Row("GuildDefenceMosterPointConfig", mActor->mInfo->id % 10000);
    bool boss = row && row->GetInt("MonsterType") == 2;
    UI::UpdateSpriteImage(taskIcon, "guild", boss ? "guild_icon7_boss" : "guild_icon7_xiaoguai");
    auto rect = taskIcon->object()->GetComponent<eng::RectTransform>();
    if (rect) {
        float size = boss ? 126.0f : 70.0f;
        rect->sizeDelta({size, size});
        rect->anchoredPosition({0, 47.5f});
    }
    taskIcon->object()->SetActive(true);
}

void Title_NPC::SetTitleVisible(bool isVisible) { hud::SetActive(object(), isVisible); }

// Actors of a type other than NPC or Goods raise no event. With no current player actor the NPC
// event is the plain "CLICK_NPC".
void Title_NPC::OnClickTaskIcon() {
    if (hud::IsHuntingBossScene() || !mActor || !mActor->mInfo) return;
    eng::Value id(mActor->mInfo->id);
    if (mActor->mInfo->type == ActorType::NPC) {
        auto own = PLAYER::CurrentActor();
        CustomEventSystem::EventManager::Dispatch(own && own->isInCampMap ? "CLICK_CAMP_NPC" : "CLICK_NPC",
                                                  id);
    } else if (mActor->mInfo->type == ActorType::Goods) {
        CustomEventSystem::EventManager::Dispatch("CLICK_GOODS", id);
    }
}
