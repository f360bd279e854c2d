/*
 * Finds the display row of a camp or tavern NPC in the table for its type, splits the row's
 * animation list and picks an index into it.
 */
#include "actors/states/npc_display_rows.h"

#include "actors/records/actor_info.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/split.h"
#include "engine/math/random.h"

namespace BattleClientLib {

std::shared_ptr<DataProperty::Data> NpcDisplayRow(const NPCInfo &info) {
    const char *table = nullptr;
    if (info.npcType == NPCType::CampNPC) table = "CommanderSceneDisplayCharacter";
    if (info.npcType == NPCType::TavernNPC) table = "TavernNewSceneDisplayCharacter";
    if (!table) return nullptr;
    return DataProperty::DataListManager::Inst().GetData(table, info.displayId);
}

std::vector<std::string> NpcDisplayAnimations(const DataProperty::Data &row) {
    return CommonUtility::SplitText(row.GetString("Animations"), "|", true);
}

// Four entries give Range(0, 3). A count of 0 also yields 0, so callers must check for an empty
// list before indexing.
int PickDisplayIndex(std::size_t count) { return count > 1 ? eng::Random::Range(0, int(count) - 1) : 0; }

}  // namespace BattleClientLib
