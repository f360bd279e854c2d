#include "engine/core/handle.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
namespace {

using detail::EntitySlot;

/// Slots come in blocks that are never moved or freed, so that a handle can keep a slot's
/// address. Slot 0 is never handed out.
constexpr std::uint32_t kBlockBits = 12;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;

struct SlotTable {
    std::vector<std::unique_ptr<EntitySlot[]>> blocks;
    std::uint32_t used = 1;  ///< Slots handed out so far, slot 0 counted.
    std::vector<EntitySlot *> free;

    EntitySlot *At(std::uint32_t index) { return &blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    EntitySlot *Next() {
        if (!free.empty()) {
            EntitySlot *slot = free.back();
            free.pop_back();
            return slot;
        }
        if ((used >> kBlockBits) >= blocks.size())
            blocks.push_back(std::make_unique<EntitySlot[]>(kBlockSize));
        EntitySlot *slot = At(used);
        slot->index = used++;
        return slot;
    }
};

SlotTable &Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Entity::Entity() {
    slot_ = Table().Next();
    slot_->entity = this;
    generation_ = slot_->generation;
}

Entity::~Entity() {
    Invalidate();
    Table().free.push_back(slot_);
}

void Entity::Invalidate() {
    if (!alive_) return;
    alive_ = false;
    slot_->entity = nullptr;
    // Generation 0 marks an empty handle, so skip it when the counter wraps.
    if (++slot_->generation == 0) slot_->generation = 1;
}

namespace detail {

Entity *ResolveSlot(std::uint32_t slot, std::uint32_t generation) {
    SlotTable &table = Table();
    if (slot == 0 || slot >= table.used) return nullptr;
    const EntitySlot *entry = table.At(slot);
    return entry->generation == generation ? entry->entity : nullptr;
}

void ThrowDeadHandle(const char *type_name) {
    throw Error(std::string("access through a destroyed or empty handle to ") + type_name);
}

}  // namespace detail
}  // namespace eng
