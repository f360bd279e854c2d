/*
 * Gives a component its enabled flag, routines, delayed calls and calls by name. Most of it passes
 * straight on to SceneWorld, which does the switching and holds the delayed calls; the checks made
 * here concern whether a routine may start and whether a method exists. Running routines are
 * listed in routines_, which the routine code reaches through detail::RoutineList.
 */
#include "engine/scene/behaviour.h"

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/routine_handle.h"

namespace eng {

namespace detail {
std::vector<RoutineState *> &RoutineList(Behaviour &owner) { return owner.routines_; }
}  // namespace detail

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::enabled(bool on) { SceneWorld::SetEnabled(*this, on); }

bool Behaviour::isActiveAndEnabled() const {
    Object *object = owner();
    return enabled_ && object && object->activeInHierarchy() && alive();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    Object *object = owner();
    // The enabled flag is not asked for: a disabled component on an active object can still start
    // a routine. A refusal logs a warning and returns an empty id.
    if (!alive() || !object || !object->activeInHierarchy()) {
        LogWarning("routine not started: " + typeName() + " on '" +
                   (object ? object->path() : std::string()) + "' is inactive");
        return {};
    }
    return detail::StartRoutine(std::move(routine), this);
}

RoutineId Behaviour::StartRoutine(std::shared_ptr<RoutineHandle> routine) {
    if (!routine) throw Error("StartRoutine: no routine");
    // Take runs before the other overload checks that the object is active.
    return StartRoutine(routine->Take(*this));
}

void Behaviour::StopRoutine(RoutineId id) {
    // An id not found among this component's own routines is ignored.
    if (auto *state = detail::FindRoutine(routines_, id)) detail::StopRoutine(state);
}

void Behaviour::StopAllRoutines() { SceneWorld::StopRoutines(*this); }

void Behaviour::Invoke(const std::string &method, float delay) {
    // Rate 0 with false makes a single call; the null function leaves the method to be found by
    // name.
    SceneWorld::AddDelayedCall(*this, method, delay, 0, false, nullptr);
}

void Behaviour::Invoke(const std::string &method, float delay, std::function<void()> fn) {
    SceneWorld::AddDelayedCall(*this, method, delay, 0, false, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string &method, float delay, float rate) {
    SceneWorld::AddDelayedCall(*this, method, delay, rate, true, nullptr);
}

void Behaviour::InvokeRepeating(const std::string &method, float delay, float rate,
                                std::function<void()> fn) {
    SceneWorld::AddDelayedCall(*this, method, delay, rate, true, std::move(fn));
}

// A null name stands for every call of this component, here and in IsInvoking.
void Behaviour::CancelInvoke() { SceneWorld::CancelDelayedCalls(*this, nullptr); }
void Behaviour::CancelInvoke(const std::string &method) { SceneWorld::CancelDelayedCalls(*this, &method); }
bool Behaviour::IsInvoking() const { return SceneWorld::HasDelayedCall(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string &method) const {
    return SceneWorld::HasDelayedCall(*this, &method);
}

bool Behaviour::SendMessage(const std::string &method, const Value &argument) {
    auto &registry = reflect::TypeRegistry::Get();
    const reflect::TypeInfo *type = registry.DynamicType(this);
    // Looked up first, so a missing method comes back as false and Invoke is not reached.
    if (!type || !type->FindMethod(method)) return false;
    std::span<const Value> args;
    // The span points at the caller's value without copying it, which holds because the call ends
    // before SendMessage returns. A null argument leaves the span empty, so a null cannot be sent
    // as an argument.
    if (!argument.is_null()) args = std::span<const Value>(&argument, 1);
    registry.Invoke(static_cast<Entity *>(this), method, args);
    return true;
}

}  // namespace eng
