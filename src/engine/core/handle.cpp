#include "engine/core/handle.h"

#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/entity_pool.h"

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
    /// Slots given back, lowest index first: entities made after a scene was cleared take
    /// the slots from the start of the table again, in the order they are made, as the
    /// entities themselves take their pool's memory.
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> free;

    EntitySlot *At(std::uint32_t index) { return &blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    EntitySlot *Next() {
        if (!free.empty()) {
            EntitySlot *slot = At(free.top());
            free.pop();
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
    Table().free.push(slot_->index);
}

void *Entity::operator new(std::size_t bytes) { return detail::AllocateEntity(bytes); }
void Entity::operator delete(void *block, std::size_t bytes) { detail::FreeEntity(block, bytes); }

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
