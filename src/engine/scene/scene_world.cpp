/*
 * Holds live objects and scenes in one World, reached through W(), and drives behaviours through
 * it frame by frame. Attaching, activating or enabling leads to Awake and then EnableBehaviour,
 * which queues a first Start; RunStarts then puts the behaviour in the per-frame lists that the
 * update phases walk. A hook may create, destroy, disable or reparent, so passes hold handles,
 * recheck state after calling out and set their flags before it. Removal leaves null slots in the
 * lists and moves memory to a graveyard; RunDestruction, which ends the frame, closes the slots
 * and frees the memory.
 */
#include "engine/scene/scene_world.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/guard.h"
#include "engine/time/time.h"

namespace eng {
namespace detail {
bool FixedStepDue();
}

namespace {

// A cancelled entry stays in the list until the next sweep, because the list may be in the middle
// of a walk by index when it is cancelled.
struct DelayedCall {
    Handle<Behaviour> owner;
    std::string name;
    double at = 0;
    float rate = 0;
    bool repeat = false;
    bool cancelled = false;
    std::function<void()> fn;
};

// One of the two handles is set and the other left empty. If the target dies before its time, both
// read as empty and RunDestruction drops the entry early.
struct TimedDestroy {
    double at = 0;
    Handle<Object> object;
    Handle<Component> component;
};

struct PostedMessage {
    std::string object, method, text;
};

/// The per-frame hooks that have lists of their own.
enum FrameHook : std::size_t { kFixedUpdate, kUpdate, kLateUpdate, kFrameHookCount };

struct World {
    // Owns the objects. Each one stores its own position in live_index_, and Bury fills a gap with
    // the last element, so the order here is not creation order.
    std::vector<std::unique_ptr<Object>> live;
    std::vector<std::unique_ptr<Scene>> scenes;
    // Points into scenes without owning; UnloadNow resets both this and kept when their scene
    // goes.
    Scene *active = nullptr;
    Scene *kept = nullptr;

    /// For each per-frame hook, the started and enabled behaviours whose class overrides it,
    /// in the order they joined; nullptr where one left, until the end of the frame.
    std::vector<Behaviour *> hooked[kFrameHookCount];
    // Counts the slots nulled since the last compaction, so that RunDestruction can leave the
    // lists alone in a frame where nothing left.
    std::size_t hook_holes = 0;
    std::vector<Handle<Behaviour>> starts;

    std::vector<Handle<Object>> destroy_objects;
    std::vector<Handle<Component>> destroy_components;
    std::vector<TimedDestroy> timed_destroys;
    // Destroyed objects, components and scenes, dead but still allocated, so that raw pointers
    // further up the call stack stay readable until RunDestruction.
    std::vector<std::unique_ptr<Entity>> graveyard;

    std::vector<DelayedCall> delayed;
    std::vector<PostedMessage> messages;

    // Above zero, newly active objects collect in deferred instead of getting Awake and OnEnable.
    // Holds nest.
    int hold_depth = 0;
    std::vector<Handle<Object>> deferred;
};

World &W() {
    static World *world = new World;  // outlives every static that may hold a handle
    return *world;
}

std::string HookPlace(const char *hook, const Behaviour &b) {
    Object *object = b.owner();
    return std::string(hook) + " of " + b.typeName() + " on '" +
           (object ? object->path() : std::string("?")) + "'";
}

template <class Fn>
void Hook(const char *hook, Behaviour &b, Fn &&fn) {
    // The place is passed as a lambda so that the object's path need not be put together for a
    // call that goes well.
    RunGuarded([&] { return HookPlace(hook, b); }, std::forward<Fn>(fn));
}

/// Behaviours ahead of the one being called whose memory is asked for: the behaviour itself
/// furthest ahead, its object nearer, its transform nearest, each once the one before it
/// has had time to arrive.
constexpr std::size_t kAheadBehaviour = 6, kAheadObject = 4, kAheadTransform = 2;
// Has to be a power of two, since Prefetch rounds addresses down with a mask made from it.
constexpr std::size_t kLine = 64;

/// Every cache line that the bytes from at touch.
void Prefetch(const void *at, std::size_t bytes) {
    const auto first = reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(at) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void *>(line));
}

/// The bytes of an object that a hook usually reads through it: its parent and transform.
constexpr std::size_t kObjectHotBytes = sizeof(Entity) + 2 * sizeof(void *);

}  // namespace

/// A hook usually reads its behaviour, the object and the object's transform: over a long
/// list each of those would wait on memory in turn, one behaviour after the other. Asking
/// for them a few behaviours ahead lets those waits overlap. Only a hint: nothing is read
/// that a hook may have freed, since memory goes at the end of the frame.
void SceneWorld::PrefetchHookTargets(const std::vector<Behaviour *> &list, std::size_t i, std::size_t count) {
    // Followed for the behaviour at index 6: it is asked for at i = 0, its owner_ is read at i =
    // 2, the object's transform_ at i = 4, and its hook runs at i = 6. The tests add to i rather
    // than subtract from count, which would wrap around for a list shorter than the distance.
    if (i + kAheadBehaviour < count)
        if (const Behaviour *b = list[i + kAheadBehaviour]) Prefetch(b, 2 * kLine);
    if (i + kAheadObject < count)
        if (const Behaviour *b = list[i + kAheadObject]; b && b->owner_) Prefetch(b->owner_, kObjectHotBytes);
    if (i + kAheadTransform < count)
        if (const Behaviour *b = list[i + kAheadTransform]; b && b->owner_ && b->owner_->transform_) {
            const Transform *t = b->owner_->transform_;
            Prefetch(t, sizeof(Transform));
            __builtin_prefetch(t->slotEntry());
        }
}

namespace {

// Lists a parent before its children. The raw pointers hold only until hooks run, so callers turn
// them into handles before calling out.
void CollectSubtree(Object &root, std::vector<Object *> &out) {
    out.push_back(&root);
    for (Object *child : root.children()) CollectSubtree(*child, out);
}

/// The behaviours of an object as handles, so that hooks may add or destroy components.
std::vector<Handle<Behaviour>> BehavioursOf(const Object &object) {
    std::vector<Handle<Behaviour>> out;
    for (const auto &c : object.components())
        if (auto *b = dynamic_cast<Behaviour *>(c.get()); b && b->alive()) out.emplace_back(b);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- behaviours

std::uint8_t SceneWorld::FrameHooksOf(Behaviour &b) {
#if defined(__GNUC__) && !defined(__clang__)
    // The function that a hook reaches for this behaviour's class, against the base's empty
    // one (g++ resolves a bound pointer to a virtual member to its final overrider).
    using Function = void (*)(Behaviour *);
    using Hook = void (Behaviour::*)();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    // The base's function is taken from the member's name, which g++ turns into the address
    // of that very function; a pointer held in a variable would not do.
    auto overrides = [&b](Hook hook, Function base) { return reinterpret_cast<Function>(b.*hook) != base; };
    // A class that overrides Update and LateUpdate but not FixedUpdate yields (1 << 1) | (1 << 2)
    // = 6.
    std::uint8_t hooks = 0;
    if (overrides(&Behaviour::FixedUpdate, reinterpret_cast<Function>(&Behaviour::FixedUpdate)))
        hooks |= 1u << kFixedUpdate;
    if (overrides(&Behaviour::Update, reinterpret_cast<Function>(&Behaviour::Update))) hooks |= 1u << kUpdate;
    if (overrides(&Behaviour::LateUpdate, reinterpret_cast<Function>(&Behaviour::LateUpdate)))
        hooks |= 1u << kLateUpdate;
#pragma GCC diagnostic pop
    return hooks;
#else
    (void)b;
    // Claiming every hook costs calls to empty functions but misses none.
    return (1u << kFixedUpdate) | (1u << kUpdate) | (1u << kLateUpdate);
#endif
}

// The updating_ flag makes a second call do nothing, so a behaviour never holds two slots in one
// list. The overrides are worked out once per behaviour and kept.
void SceneWorld::JoinUpdates(Behaviour &b) {
    if (b.updating_) return;
    b.updating_ = true;
    if (!b.frame_hooks_known_) {
        b.frame_hooks_ = FrameHooksOf(b);
        b.frame_hooks_known_ = true;
    }
    World &w = W();
    for (std::size_t hook = 0; hook < kFrameHookCount; ++hook) {
        if (!(b.frame_hooks_ & (1u << hook))) continue;
        // The slot number is what lets RemoveFromUpdates clear the entry without a search; it has
        // to be taken before the push.
        b.hook_index_[hook] = int(w.hooked[hook].size());
        w.hooked[hook].push_back(&b);
    }
}

// Nulls the slots instead of erasing them, because an update phase may be walking the same list by
// index and an erase would make it skip the next behaviour. One that leaves and joins again in the
// same frame gets a new slot at the end.
void SceneWorld::RemoveFromUpdates(Behaviour &b) {
    if (!b.updating_) return;
    b.updating_ = false;
    World &w = W();
    for (std::size_t hook = 0; hook < kFrameHookCount; ++hook) {
        int &index = b.hook_index_[hook];
        if (index < 0) continue;
        w.hooked[hook][std::size_t(index)] = nullptr;
        index = -1;
        ++w.hook_holes;
    }
}

// Keeps OnEnable and OnDisable in pairs through enable_called_, which is set before the hook so
// that a nested call returns at once.
void SceneWorld::EnableBehaviour(Behaviour &b) {
    if (b.enable_called_) return;
    b.enable_called_ = true;
    // A behaviour that has had its Start goes straight back to the update lists; one that has not
    // waits for RunStarts. With start_queued_, switching off and on again before that leaves a
    // single entry in the queue.
    if (b.started_) {
        JoinUpdates(b);
    } else if (!b.start_queued_) {
        b.start_queued_ = true;
        W().starts.emplace_back(&b);
    }
    Hook("OnEnable", b, [&] { b.OnEnable(); });
}

// Leaves a queued Start where it is: RunStarts sees that enable_called_ is off and passes over it.
void SceneWorld::DisableBehaviour(Behaviour &b) {
    if (!b.enable_called_) return;
    b.enable_called_ = false;
    RemoveFromUpdates(b);
    Hook("OnDisable", b, [&] { b.OnDisable(); });
}

void SceneWorld::SetEnabled(Behaviour &b, bool on) {
    if (b.enabled_ == on) return;
    // The wish is stored even if nothing can be called yet; AwakenObject and Attach read it once
    // the object is active and Awake has run.
    b.enabled_ = on;
    Object *object = b.owner();
    if (!object || !object->activeInHierarchy() || !b.awoken_ || !b.alive()) return;
    if (on)
        EnableBehaviour(b);
    else
        DisableBehaviour(b);
}

void SceneWorld::StopRoutines(Behaviour &b) {
    // Walks a copy, so that a change to routines_ while a routine is stopped cannot invalidate the
    // loop.
    auto list = b.routines_;
    for (auto *state : list) detail::StopRoutine(state);
}

// Gives each behaviour its one Awake and then enables it if it wants to be. On later activations
// awoken_ is already set, so only the enabling is repeated.
void SceneWorld::AwakenObject(Object &object) {
    for (auto &handle : BehavioursOf(object)) {
        Behaviour *b = handle.Get();
        if (!b || !object.alive() || !object.activeInHierarchy()) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            Hook("Awake", *b, [&] { b->Awake(); });
        }
        // Tested again because Awake may have destroyed the behaviour, switched it off or
        // deactivated the object. If Awake already enabled it through SetEnabled, enable_called_
        // turns this into no second OnEnable.
        if (b->alive() && object.activeInHierarchy() && b->enabled_) EnableBehaviour(*b);
    }
}

// ---------------------------------------------------------------- hierarchy

void SceneWorld::ComputeActive(Object &object, bool parentActive, std::vector<Object *> &on,
                               std::vector<Object *> &off) {
    bool now = parentActive && object.active_self_;
    // An unchanged state ends the descent, since the children depend on nothing else above them.
    // When a parent turns active, a child with active_self_ off stays inactive and its whole
    // branch is left out.
    if (now == object.active_in_hierarchy_) return;
    object.active_in_hierarchy_ = now;
    (now ? on : off).push_back(&object);
    for (Object *child : object.children_) ComputeActive(*child, now, on, off);
}

// Expects the active flags to be final already. An object that an earlier hook switched on again
// is passed over, so its behaviours stay enabled.
void SceneWorld::DeactivatePass(const std::vector<Object *> &off) {
    std::vector<Handle<Object>> handles(off.begin(), off.end());
    for (auto &handle : handles) {
        Object *object = handle.Get();
        if (!object || object->activeInHierarchy()) continue;
        for (auto &bh : BehavioursOf(*object)) {
            Behaviour *b = bh.Get();
            if (!b) continue;
            // Routines stop here but not in SetEnabled: deactivating an object ends them, while
            // disabling a single behaviour lets them be.
            StopRoutines(*b);
            DisableBehaviour(*b);
        }
    }
}

void SceneWorld::ActivatePass(const std::vector<Object *> &on) {
    World &w = W();
    std::vector<Handle<Object>> handles(on.begin(), on.end());
    for (auto &handle : handles) {
        Object *object = handle.Get();
        if (!object || !object->activeInHierarchy()) continue;
        if (w.hold_depth > 0) {
            // The flag keeps an object from being listed twice when it is switched off and on
            // during one hold.
            if (!object->hooks_deferred_) {
                object->hooks_deferred_ = true;
                w.deferred.push_back(handle);
            }
            continue;
        }
        AwakenObject(*object);
    }
}

// Sets the flags of the whole subtree before the first hook runs, so that hooks see one consistent
// state. A root counts as having an active parent.
void SceneWorld::RefreshHierarchy(Object &root) {
    bool parent_active = root.parent_ ? root.parent_->active_in_hierarchy_ : true;
    std::vector<Object *> on, off;
    ComputeActive(root, parent_active, on, off);
    if (!off.empty()) DeactivatePass(off);
    if (!on.empty()) ActivatePass(on);
}

void SceneWorld::SetActive(Object &object, bool active) {
    if (object.active_self_ == active) return;
    object.active_self_ = active;
    RefreshHierarchy(object);
}

// An object is listed in exactly one place, its parent's children_ or its scene's roots_. This
// takes it out and leaves scene_ as it was, so the caller has to link it anew or bury it.
void SceneWorld::Detach(Object &object) {
    if (object.parent_) {
        object.parent_->TouchStructure();
        std::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
    } else if (object.scene_) {
        std::erase(object.scene_->roots_, &object);
    }
}

void SceneWorld::SetScene(Object &object, Scene *scene) {
    object.scene_ = scene;
    for (Object *child : object.children_) SetScene(*child, scene);
}

bool SceneWorld::SetParent(Object &child, Object *parent) {
    if (parent == child.parent_) return true;
    // The walk starts at parent itself, so making an object its own child is refused too. It runs
    // before anything is changed, which leaves the tree intact on failure.
    for (Object *p = parent; p; p = p->parent_)
        if (p == &child) {
            LogError("cannot make '" + child.path() + "' a child of its own descendant '" + parent->path() +
                     "'");
            return false;
        }
    // A new parent brings its scene along; without one the child becomes a root of the scene it is
    // already in.
    Scene *scene = parent ? parent->scene_ : child.scene_;
    if (!scene) scene = TargetScene();
    Detach(child);
    if (parent) {
        child.parent_ = parent;
        parent->children_.push_back(&child);
        parent->TouchStructure();
    } else {
        scene->roots_.push_back(&child);
    }
    if (child.scene_ != scene) SetScene(child, scene);
    child.transform_->MarkChanged();
    // Comes after the links are complete, because it reads the new parent's state and may run
    // hooks that look at the tree.
    RefreshHierarchy(child);
    return true;
}

void SceneWorld::MoveToScene(Object &root, Scene &scene) {
    if (root.parent_) {
        LogError("only a root object can move to another scene: '" + root.path() + "'");
        return;
    }
    if (root.scene_ == &scene) return;
    // No refresh follows the move: a root's activity depends on its own flag and not on its scene.
    Detach(root);
    scene.roots_.push_back(&root);
    SetScene(root, &scene);
}

// ---------------------------------------------------------------- creation

Object *SceneWorld::NewObject(std::string name, Object *parent, Scene *scene) {
    World &w = W();
    auto owned = std::unique_ptr<Object>(new Object());
    Object *object = owned.get();
    object->name = std::move(name);
    // Taken before the push, so it equals the index the object is about to get; Bury relies on it.
    object->live_index_ = w.live.size();
    w.live.push_back(std::move(owned));
    // The transform is built here directly, as the first component, because Attach refuses
    // transforms.
    auto transform = std::make_unique<Transform>();
    transform->owner_ = object;
    object->transform_ = transform.get();
    object->components_.push_back(std::move(transform));
    // With a parent given, the scene argument is ignored and the parent's scene is used.
    if (parent) {
        object->parent_ = parent;
        object->scene_ = parent->scene_;
        parent->children_.push_back(object);
        parent->TouchStructure();
        object->active_in_hierarchy_ = parent->active_in_hierarchy_;
    } else {
        object->scene_ = scene ? scene : TargetScene();
        object->scene_->roots_.push_back(object);
        object->active_in_hierarchy_ = true;
    }
    return object;
}

Component *SceneWorld::Attach(Object &object, std::unique_ptr<Component> component) {
    // On null or a second transform nothing is attached and nullptr is returned; a refused
    // component is freed with the unique_ptr.
    if (!component) return nullptr;
    if (dynamic_cast<Transform *>(component.get())) {
        LogError("an object has exactly one transform: '" + object.path() + "'");
        return nullptr;
    }
    component->owner_ = &object;
    Component *raw = component.get();
    object.components_.push_back(std::move(component));
    object.TouchStructure();
    auto *b = dynamic_cast<Behaviour *>(raw);
    // On an inactive object no hook runs now; AwakenObject finds the behaviour when the object is
    // activated.
    if (!b || !object.activeInHierarchy()) return raw;
    World &w = W();
    if (w.hold_depth > 0) {
        if (!object.hooks_deferred_) {
            object.hooks_deferred_ = true;
            w.deferred.emplace_back(&object);
        }
        return raw;
    }
    // Awake runs before the caller gets the pointer. If that hook destroys the component, the
    // graveyard keeps the returned address readable until RunDestruction.
    b->awoken_ = true;
    Hook("Awake", *b, [&] { b->Awake(); });
    if (b->alive() && object.alive() && object.activeInHierarchy() && b->enabled_) EnableBehaviour(*b);
    return raw;
}

void SceneWorld::HoldHooks() { ++W().hold_depth; }

void SceneWorld::ReleaseHooks() {
    World &w = W();
    // With two nested holds the first release lowers the depth from 2 to 1 and returns; the second
    // reaches 0 and runs what was deferred.
    if (--w.hold_depth > 0) return;
    // Hooks may defer more objects, so batches are taken until none is left.
    while (!w.deferred.empty() && w.hold_depth == 0) {
        auto batch = std::move(w.deferred);
        w.deferred.clear();
        // Dead handles have to go first, since the sort and the loop after it dereference every
        // handle in the batch.
        std::erase_if(batch, [](const Handle<Object> &handle) { return !handle; });
        // In creation order: a template's root before its children.
        std::sort(batch.begin(), batch.end(),
                  [](const Handle<Object> &a, const Handle<Object> &b) { return a->id() < b->id(); });
        // All flags are cleared before the first hook, so an object can be deferred again by a
        // hold that a hook opens.
        for (auto &handle : batch) handle->hooks_deferred_ = false;
        for (auto &handle : batch)
            if (Object *object = handle.Get(); object && object->activeInHierarchy()) AwakenObject(*object);
    }
}

// ---------------------------------------------------------------- destruction

void SceneWorld::Bury(Object &object) {
    World &w = W();
    for (auto &c : object.components_) c->Kill();
    object.Kill();
    std::size_t index = object.live_index_;
    auto owned = std::move(w.live[index]);
    // With five objects and index 1, the object at 4 moves to slot 1 and its live_index_ becomes
    // 1, then the list shrinks to four. The test avoids this step when the buried object was
    // itself the last.
    if (index + 1 != w.live.size()) {
        w.live[index] = std::move(w.live.back());
        w.live[index]->live_index_ = index;
    }
    w.live.pop_back();
    w.graveyard.push_back(std::move(owned));
}

// Works in three passes over the subtree: everything is disabled, then awoken behaviours get
// OnDestroy, then the tree is unlinked and buried. An OnDestroy therefore runs after the whole
// subtree has been through the disabling pass.
void SceneWorld::DestroyObjectNow(Object &root) {
    if (!root.alive()) return;
    // Marks the root before any hook, so that a hook asking to destroy it through QueueDestroy
    // adds no entry.
    root.destroy_pending_ = true;
    std::vector<Object *> subtree;
    CollectSubtree(root, subtree);
    std::vector<Handle<Object>> handles(subtree.begin(), subtree.end());
    for (auto &handle : handles)
        if (Object *object = handle.Get())
            for (auto &bh : BehavioursOf(*object))
                if (Behaviour *b = bh.Get()) {
                    StopRoutines(*b);
                    DisableBehaviour(*b);
                }
    for (auto &handle : handles)
        if (Object *object = handle.Get())
            for (auto &bh : BehavioursOf(*object))
                if (Behaviour *b = bh.Get(); b && b->awoken_) {
                    // Cleared before the call, so a hook that destroys the same object again
                    // causes no second OnDestroy. A behaviour that never had its Awake gets no
                    // OnDestroy either.
                    b->awoken_ = false;
                    Hook("OnDestroy", *b, [&] { b->OnDestroy(); });
                }
    // A hook may have destroyed the root directly, in which case it is already buried.
    if (!root.alive()) return;
    // Hooks may have moved children away; what is still below the root goes with it.
    subtree.clear();
    CollectSubtree(root, subtree);
    Detach(root);
    for (Object *object : subtree) {
        // Covers a behaviour that a hook put back in the lists; its slot would otherwise point at
        // freed memory once the graveyard is emptied.
        for (auto &c : object->components_)
            if (auto *b = dynamic_cast<Behaviour *>(c.get())) RemoveFromUpdates(*b);
        Bury(*object);
    }
}

void SceneWorld::DestroyComponentNow(Component &component) {
    if (!component.alive()) return;
    Object *object = component.owner_;
    if (dynamic_cast<Transform *>(&component)) {
        LogError("a transform cannot be destroyed on its own: '" + (object ? object->path() : std::string()) +
                 "'");
        return;
    }
    // Set before TouchStructure and the hooks, so they already meet a component marked as going.
    component.destroy_pending_ = true;
    if (object) object->TouchStructure();
    if (auto *b = dynamic_cast<Behaviour *>(&component)) {
        StopRoutines(*b);
        DisableBehaviour(*b);
        if (b->awoken_ && b->alive()) {
            b->awoken_ = false;
            Hook("OnDestroy", *b, [&] { b->OnDestroy(); });
        }
        RemoveFromUpdates(*b);
    }
    if (!component.alive()) return;
    component.Kill();
    if (!object) return;
    auto &list = object->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto &c) { return c.get() == &component; });
    if (it == list.end()) return;
    // Ownership moves out before the erase, which then removes an empty pointer and keeps the
    // order of the others.
    W().graveyard.push_back(std::move(*it));
    list.erase(it);
}

void SceneWorld::QueueDestroy(Object &object, float delay) {
    World &w = W();
    // A delay of 2 at time 10 is due at 12. The pending flag stays off meanwhile, so an immediate
    // destroy may still come first.
    if (delay > 0) {
        w.timed_destroys.push_back({double(Time::time()) + delay, Handle<Object>(&object), {}});
        return;
    }
    // Without a delay the flag keeps an object from being queued twice; the work waits for
    // RunDestruction in either case.
    if (object.destroy_pending_) return;
    object.destroy_pending_ = true;
    w.destroy_objects.emplace_back(&object);
}

void SceneWorld::QueueDestroy(Component &component, float delay) {
    World &w = W();
    if (delay > 0) {
        w.timed_destroys.push_back({double(Time::time()) + delay, {}, Handle<Component>(&component)});
        return;
    }
    if (component.destroy_pending_) return;
    component.destroy_pending_ = true;
    // Searches by type pass over a component awaiting destruction.
    if (component.owner_) component.owner_->TouchStructure();
    w.destroy_components.emplace_back(&component);
}

void SceneWorld::RunDestruction() {
    World &w = W();
    const double now = Time::time();
    // No step forward after an erase, because the next entry has moved into position i.
    for (std::size_t i = 0; i < w.timed_destroys.size();) {
        TimedDestroy &timed = w.timed_destroys[i];
        if (timed.at > now && (timed.object || timed.component)) {
            ++i;
            continue;
        }
        TimedDestroy due = std::move(timed);
        w.timed_destroys.erase(w.timed_destroys.begin() + std::ptrdiff_t(i));
        if (Object *object = due.object.Get()) w.destroy_objects.emplace_back(object);
        if (Component *component = due.component.Get()) w.destroy_components.emplace_back(component);
    }
    // OnDestroy hooks may destroy more; go on until nothing is queued.
    while (!w.destroy_objects.empty() || !w.destroy_components.empty()) {
        // Each round takes its list over before walking it, since hooks may append to the member.
        // Objects queued while the components go are picked up in the same round.
        auto components = std::move(w.destroy_components);
        w.destroy_components.clear();
        for (auto &handle : components)
            if (Component *component = handle.Get()) DestroyComponentNow(*component);
        auto objects = std::move(w.destroy_objects);
        w.destroy_objects.clear();
        for (auto &handle : objects)
            if (Object *object = handle.Get()) DestroyObjectNow(*object);
    }
    // Compaction is left to this phase, when no update list is being walked. [A, null, C] becomes
    // [A, C] and C's stored index goes from 2 to 1; without that, removing C later would clear the
    // wrong slot.
    if (w.hook_holes > 0) {
        for (std::size_t hook = 0; hook < kFrameHookCount; ++hook) {
            auto &list = w.hooked[hook];
            std::erase(list, nullptr);
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->hook_index_[hook] = int(i);
        }
        w.hook_holes = 0;
    }
    std::erase_if(w.delayed, [](const DelayedCall &call) { return call.cancelled || !call.owner; });
    // Memory goes last: until here a destroyed object may still be inside its own call.
    auto graves = std::move(w.graveyard);
    w.graveyard.clear();
    graves.clear();
}

// ---------------------------------------------------------------- frame phases

void SceneWorld::RunStarts() {
    World &w = W();
    while (!w.starts.empty()) {
        auto batch = std::move(w.starts);
        w.starts.clear();
        for (auto &handle : batch) {
            Behaviour *b = handle.Get();
            if (!b) continue;
            // Cleared even if Start is not called, so that a behaviour disabled in the meantime is
            // queued again when it is next enabled.
            b->start_queued_ = false;
            if (b->started_ || !b->enable_called_) continue;
            // Set before the hook: a Start that disables and enables its behaviour then joins
            // through EnableBehaviour, and the JoinUpdates below does nothing.
            b->started_ = true;
            Hook("Start", *b, [&] { b->Start(); });
            if (b->alive() && b->enable_called_) JoinUpdates(*b);
        }
    }
}

void SceneWorld::RunFixedUpdates() {
    World &w = W();
    // A stall yields at most maximumDeltaTime of steps, since the frame's delta is capped.
    while (detail::FixedStepDue()) {
        Time::BeginFixedStep();
        // Behaviours that join during the step start with the next one.
        const auto &list = w.hooked[kFixedUpdate];
        // The count is read anew for each step. The list is a reference to the vector and not to
        // its storage, so a push during a hook may reallocate without harm to the walk.
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            PrefetchHookTargets(list, i, count);
            if (Behaviour *b = list[i]) Hook("FixedUpdate", *b, [b] { b->FixedUpdate(); });
        }
        Time::EndFixedStep();
    }
}

void SceneWorld::RunUpdates() {
    // Behaviours that join during the walk are first called in the next frame.
    const auto &list = W().hooked[kUpdate];
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        PrefetchHookTargets(list, i, count);
        // Slots are read just before the call, so a behaviour removed by an earlier one in this
        // walk reads as null and is passed over.
        if (Behaviour *b = list[i]) Hook("Update", *b, [b] { b->Update(); });
    }
}

void SceneWorld::RunLateUpdates() {
    const auto &list = W().hooked[kLateUpdate];
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        PrefetchHookTargets(list, i, count);
        if (Behaviour *b = list[i]) Hook("LateUpdate", *b, [b] { b->LateUpdate(); });
    }
}

void SceneWorld::AddDelayedCall(Behaviour &owner, std::string name, float delay, float rate, bool repeat,
                                std::function<void()> fn) {
    DelayedCall call;
    call.owner = Handle<Behaviour>(&owner);
    call.name = std::move(name);
    // A negative delay counts as zero: at time 5 a delay of -1 gives 5, due at the next
    // RunDelayedCalls.
    call.at = double(Time::time()) + (delay > 0 ? delay : 0);
    call.rate = rate;
    call.repeat = repeat;
    call.fn = std::move(fn);
    W().delayed.push_back(std::move(call));
}

void SceneWorld::CancelDelayedCalls(const Behaviour &owner, const std::string *name) {
    // Only marks the calls, because it may run from inside one of them; a null name matches every
    // call of the owner.
    for (auto &call : W().delayed)
        if (call.owner.Get() == &owner && (!name || call.name == *name)) call.cancelled = true;
}

bool SceneWorld::HasDelayedCall(const Behaviour &owner, const std::string *name) {
    // A one-off call is marked cancelled before it runs, so it no longer counts here from within
    // its own body.
    for (auto &call : W().delayed)
        if (!call.cancelled && call.owner.Get() == &owner && (!name || call.name == *name)) return true;
    return false;
}

void SceneWorld::RunDelayedCalls() {
    World &w = W();
    const double now = Time::time();
    // Fixed in advance: calls added during the walk wait for the next frame, even with no delay.
    const std::size_t count = w.delayed.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (w.delayed[i].cancelled || w.delayed[i].at > now) continue;
        Behaviour *owner = w.delayed[i].owner.Get();
        if (!owner) {
            w.delayed[i].cancelled = true;
            continue;
        }
        // The call may add more calls, which moves the list: take what is needed first.
        std::function<void()> fn = w.delayed[i].fn;
        std::string name = w.delayed[i].name;
        // The entry is rescheduled before the call, so cancelling from inside it takes effect.
        // With at = 1.0 and rate = 0.5, a run at 1.2 sets 1.5 and keeps the rhythm; a run at 2.2
        // also gets 1.5, which has passed, so it becomes 2.7 and the missed turns are dropped. A
        // repeat with no positive rate runs once.
        if (w.delayed[i].repeat && w.delayed[i].rate > 0) {
            w.delayed[i].at += w.delayed[i].rate;
            if (w.delayed[i].at <= now) w.delayed[i].at = now + w.delayed[i].rate;
        } else {
            w.delayed[i].cancelled = true;
        }
        Hook(("delayed call " + name).c_str(), *owner, [&] {
            // Without a function, the name is taken as the method to send to the owner.
            if (fn)
                fn();
            else if (!owner->SendMessage(name))
                LogWarning("delayed call: no method " + name + " on " + owner->typeName());
        });
    }
    std::erase_if(w.delayed, [](const DelayedCall &call) { return call.cancelled; });
}

void SceneWorld::PostMessage(std::string objectName, std::string method, std::string text) {
    W().messages.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void SceneWorld::DeliverMessages() {
    World &w = W();
    // Messages posted by a receiver land in the emptied list and are delivered at the next call.
    auto batch = std::move(w.messages);
    w.messages.clear();
    for (auto &message : batch) {
        Handle<Object> target = Object::Find(message.object);
        if (!target) {
            LogWarning("message " + message.method + " for '" + message.object + "': no such active object");
            continue;
        }
        // Every behaviour of the target is offered the message, and one taker is enough. If the
        // first takes it and the second does not, the second restores the earlier value, true, and
        // no warning follows.
        bool handled = false;
        for (auto &bh : BehavioursOf(*target))
            if (Behaviour *b = bh.Get()) {
                Hook(("message " + message.method).c_str(), *b, [&] {
                    // A receiver that throws still received it.
                    bool before = std::exchange(handled, true);
                    if (!b->SendMessage(message.method, Value(message.text))) handled = before;
                });
            }
        if (!handled)
            LogWarning("message " + message.method + " for '" + message.object + "' found no receiver");
    }
}

namespace {

/// Calls fn on every active and enabled behaviour of the loaded scenes, in scene order.
template <class Fn>
void ForEachActiveBehaviour(const char *hook, Fn &&fn) {
    for (Scene *scene : SceneWorld::LoadedScenes()) {
        // The objects of a scene are gathered before its first hook, so those created during the
        // walk of that scene are not visited.
        std::vector<Object *> objects;
        for (Object *root : scene->roots()) CollectSubtree(*root, objects);
        std::vector<Handle<Object>> handles(objects.begin(), objects.end());
        for (auto &handle : handles)
            if (Object *object = handle.Get(); object && object->activeInHierarchy())
                for (auto &bh : BehavioursOf(*object))
                    if (Behaviour *b = bh.Get(); b && b->isActiveAndEnabled())
                        Hook(hook, *b, [&] { fn(*b); });
    }
}

}  // namespace

void SceneWorld::SendPause(bool paused) {
    ForEachActiveBehaviour("OnApplicationPause", [paused](Behaviour &b) { b.OnApplicationPause(paused); });
}

void SceneWorld::SendQuit() {
    ForEachActiveBehaviour("OnApplicationQuit", [](Behaviour &b) { b.OnApplicationQuit(); });
}

void SceneWorld::DestroyEverything() {
    World &w = W();
    // A scene asked for before the end would otherwise arrive in the next world.
    SceneManager::DropPendingLoads();
    while (!w.scenes.empty()) UnloadNow(*w.scenes.back());
    w.kept = nullptr;
    w.active = nullptr;
    while (!w.live.empty()) DestroyObjectNow(*w.live.back());
    // Dropped unrun, as their owners are gone; RunDestruction then frees what the loops above have
    // buried.
    w.starts.clear();
    w.delayed.clear();
    w.timed_destroys.clear();
    w.messages.clear();
    RunDestruction();
}

// ---------------------------------------------------------------- scenes

Scene *SceneWorld::ActiveScene() { return W().active; }

// Never returns null, which NewObject and SetParent depend on when they add to the scene's roots.
Scene *SceneWorld::TargetScene() {
    World &w = W();
    if (!w.active) {
        Scene *scene = AddScene("Untitled", "", -1);
        scene->loaded_ = true;
        w.active = scene;
    }
    return w.active;
}

void SceneWorld::SetActiveScene(Scene *scene) { W().active = scene; }

// The returned pointer survives later additions, since the list holds pointers and growth does not
// move the scenes themselves.
Scene *SceneWorld::AddScene(std::string name, std::string path, int buildIndex) {
    World &w = W();
    w.scenes.push_back(std::make_unique<Scene>(std::move(name), std::move(path), buildIndex));
    return w.scenes.back().get();
}

// Made on first request; KeptSceneIfAny is for callers that must not bring it into being.
Scene *SceneWorld::KeptScene() {
    World &w = W();
    if (!w.kept) {
        w.kept = AddScene("KeepAcrossLoads", "", -1);
        w.kept->loaded_ = true;
    }
    return w.kept;
}

Scene *SceneWorld::KeptSceneIfAny() { return W().kept; }
void SceneWorld::MarkLoaded(Scene &scene) { scene.loaded_ = true; }

std::vector<Scene *> SceneWorld::LoadedScenes() {
    World &w = W();
    // Returns a snapshot, so callers can load or unload scenes while going through it.
    std::vector<Scene *> out;
    for (auto &scene : w.scenes)
        if (scene->loaded_ && scene.get() != w.kept) out.push_back(scene.get());
    if (w.kept) out.push_back(w.kept);
    return out;
}

const std::vector<std::unique_ptr<Scene>> &SceneWorld::Scenes() { return W().scenes; }

void SceneWorld::UnloadNow(Scene &scene) {
    World &w = W();
    scene.unloading_ = true;
    while (!scene.roots_.empty()) {
        // Takes the front anew each time, because destroying one root may run hooks that remove or
        // add others.
        Object *root = scene.roots_.front();
        DestroyObjectNow(*root);
        // A hook that kept the root alive cannot keep it in a scene that is going.
        if (!scene.roots_.empty() && scene.roots_.front() == root) scene.roots_.erase(scene.roots_.begin());
    }
    scene.loaded_ = false;
    if (w.active == &scene) w.active = nullptr;
    if (w.kept == &scene) w.kept = nullptr;
    auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](auto &s) { return s.get() == &scene; });
    if (it == w.scenes.end()) return;
    // The scene goes to the graveyard like an object, so the reference passed in stays readable
    // for the rest of the frame.
    scene.Kill();
    w.graveyard.push_back(std::move(*it));
    w.scenes.erase(it);
    // The first loaded scene other than the kept one takes over. If there is none, active stays
    // null until TargetScene makes a scene.
    if (!w.active) {
        for (auto &s : w.scenes)
            if (s->loaded_ && s.get() != w.kept) {
                w.active = s.get();
                break;
            }
    }
}

}  // namespace eng
