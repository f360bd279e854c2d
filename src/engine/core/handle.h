#pragma once
/// Weak, generation-checked references to scene objects and components. A handle turns
/// false once its target is destroyed; `->` on a false handle throws eng::Error. Memory
/// is freed only at the end of a frame, so a target may destroy itself inside its own call.
/// A handle points straight at its target's slot, whose address never changes, so that
/// resolving it reads that slot alone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "engine/core/error.h"

namespace eng {

class Entity;

namespace detail {
/// One slot of the table of entities: the entity that holds it now, and how many entities
/// held it before (so that a handle to an earlier one reads as absent). A slot stays where
/// it is for the whole run.
struct EntitySlot {
    Entity *entity = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t index = 0;  ///< Its place in the table, 1 and up.
};
}  // namespace detail

/// Anything a handle can point to. Each live entity owns one slot of a global table.
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity &) = delete;
    Entity &operator=(const Entity &) = delete;

    /// Entities come from the entity pool (engine/core/entity_pool.h), so that those made
    /// one after the other lie one after the other, each kind with its own.
    static void *operator new(std::size_t bytes);
    static void operator delete(void *block, std::size_t bytes);
    /// Over-aligned entities come from the general heap.
    static void *operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    static void operator delete(void *block, std::size_t bytes, std::align_val_t align) {
        ::operator delete(block, bytes, align);
    }

    std::uint32_t slot() const { return slot_->index; }
    detail::EntitySlot *slotEntry() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    /// False once Invalidate ran: every handle to this entity reads as absent.
    bool alive() const { return alive_; }

protected:
    /// Makes every handle false. Called when the entity is destroyed; the memory stays
    /// until the owner frees it at the end of the frame.
    void Invalidate();

private:
    detail::EntitySlot *slot_;
    std::uint32_t generation_;
    bool alive_ = true;
};

namespace detail {
/// The entity in the slot when its generation matches, else nullptr.
Entity *ResolveSlot(std::uint32_t slot, std::uint32_t generation);
[[noreturn]] void ThrowDeadHandle(const char *type_name);
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T *target) {
        if (target && target->alive()) {
            slot_ = target->slotEntry();
            generation_ = target->generation();
        }
    }
    template <class U>
    requires std::is_convertible_v<U *, T *> Handle(const Handle<U> &other)
        : Handle(static_cast<T *>(other.Get())) {}

    /// The target, or nullptr when absent or destroyed.
    T *Get() const {
        if (!slot_ || slot_->generation != generation_) return nullptr;
        Entity *entity = slot_->entity;
        return entity ? static_cast<T *>(entity) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T *operator->() const { return Checked(); }
    T &operator*() const { return *Checked(); }

    /// The target as U when it is one, else an empty handle.
    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U *>(Get()));
    }

    void Reset() {
        slot_ = nullptr;
        generation_ = 0;
    }

    /// Handles compare by identity; two dead handles to different targets differ.
    bool operator==(const Handle &other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    /// The target's place in the table of entities, 0 when empty.
    std::uint32_t slot() const { return slot_ ? slot_->index : 0; }
    std::uint32_t generation() const { return generation_; }

private:
    T *Checked() const {
        T *target = Get();
        if (!target) detail::ThrowDeadHandle(typeid(T).name());
        return target;
    }

    detail::EntitySlot *slot_ = nullptr;  ///< nullptr means empty.
    std::uint32_t generation_ = 0;
};

}  // namespace eng

template <class T>
struct std::hash<eng::Handle<T>> {
    std::size_t operator()(const eng::Handle<T> &h) const noexcept {
        return (std::size_t(h.slot()) << 32) ^ h.generation();
    }
};
