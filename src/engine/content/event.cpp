/*
 * Carries out one wired call by method name, choosing between the fixed argument, the event's own
 * arguments and none.
 */
#include "engine/content/event.h"

#include <fmt/format.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"

namespace eng::detail {

namespace {
/// Whether some overload of the method takes this many arguments.
bool TakesCount(Entity *target, const std::string &method, std::size_t count) {
    const reflect::TypeInfo *type = reflect::TypeRegistry::Get().DynamicType(target);
    const reflect::MethodGroup *group = type ? type->FindMethod(method) : nullptr;
    if (!group) return false;
    // With one required parameter out of two, counts 1 and 2 fit. Only the count is compared, not
    // the types.
    for (const reflect::Method &m : group->overloads)
        if (int(count) >= m.required && int(count) <= m.passed) return true;
    return false;
}
}  // namespace

void InvokePersistent(const PersistentCall &call, std::span<const Value> event_args) {
    Entity *target = call.target.Get();
    if (!target || call.method.empty()) return;
    try {
        if (!call.argument.is_null()) {
            const Value fixed[] = {call.argument};
            reflect::TypeRegistry::Get().Invoke(target, call.method, fixed);
        } else if (!event_args.empty() && TakesCount(target, call.method, event_args.size())) {
            reflect::TypeRegistry::Get().Invoke(target, call.method, event_args);
        } else {
            // A method that does not take the event's arguments is called with none, so a slider's
            // change can be wired to a method without parameters.
            reflect::TypeRegistry::Get().Invoke(target, call.method, std::span<const Value>());
        }
    } catch (const Error &e) {
        // Only Error is caught here; other exceptions pass on to the code that invoked the event.
        LogError(fmt::format("event call {}: {}", call.method, e.what()));
    }
}

}  // namespace eng::detail
