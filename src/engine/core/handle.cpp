#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace eng {
namespace {

struct Slot {
    Entity *entity = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<std::uint32_t> free;
};

SlotTable &Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Entity::Entity() {
    SlotTable &table = Table();
    if (table.free.empty()) {
        slot_ = std::uint32_t(table.slots.size());
        table.slots.push_back(Slot{});
    } else {
        slot_ = table.free.back();
        table.free.pop_back();
    }
    Slot &slot = table.slots[slot_];
    slot.entity = this;
    generation_ = slot.generation;
}

Entity::~Entity() {
    Invalidate();
    Table().free.push_back(slot_);
}

void Entity::Invalidate() {
    if (!alive_) return;
    alive_ = false;
    Slot &slot = Table().slots[slot_];
    slot.entity = nullptr;
    // Generation 0 marks an empty handle, so skip it when the counter wraps.
    if (++slot.generation == 0) slot.generation = 1;
}

namespace detail {

Entity *ResolveSlot(std::uint32_t slot, std::uint32_t generation) {
    SlotTable &table = Table();
    if (slot >= table.slots.size()) return nullptr;
    const Slot &entry = table.slots[slot];
    return entry.generation == generation ? entry.entity : nullptr;
}

void ThrowDeadHandle(const char *type_name) {
    throw Error(std::string("access through a destroyed or empty handle to ") + type_name);
}

}  // namespace detail
}  // namespace eng
