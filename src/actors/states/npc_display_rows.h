#pragma once
/// The display rows of the camp and tavern NPCs: their animation lists by NPC type.

#include <memory>
#include <string>
#include <vector>

class NPCInfo;
namespace DataProperty {
class Data;
}

namespace BattleClientLib {

/// The NPC's row of `CommanderSceneDisplayCharacter` (camp NPC) or
/// `TavernNewSceneDisplayCharacter` (tavern NPC); none for another type or a missing row.
std::shared_ptr<DataProperty::Data> NpcDisplayRow(const NPCInfo &info);
/// The row's "Animations" split on "|".
std::vector<std::string> NpcDisplayAnimations(const DataProperty::Data &row);
/// An index from 0 up to, but not including, the last one; 0 for one entry.
int PickDisplayIndex(std::size_t count);

}  // namespace BattleClientLib
