/*
 * Guards a routine between the method that made it and its start: Take hands it out once, and only
 * to its maker if it has one.
 */
#include "engine/time/routine_handle.h"

#include "engine/core/error.h"
#include "engine/reflect/binder.h"
#include "engine/scene/behaviour.h"

namespace eng {

// has_maker_ tells a null maker, which any behaviour may start, from a maker that has since gone.
RoutineHandle::RoutineHandle(Routine routine, Behaviour *maker)
    : routine_(std::move(routine)), maker_(maker), has_maker_(maker != nullptr) {}

Routine RoutineHandle::Take(const Behaviour &starter) {
    if (!routine_) throw Error("StartRoutine: the routine has been started already");
    if (has_maker_) {
        Entity *maker = maker_.Get();
        if (!maker) throw Error("StartRoutine: the component that made the routine is gone");
        // The routine's steps belong to its maker; another component could outlive it.
        if (maker != &starter)
            throw Error("StartRoutine: a routine runs on the component whose method made it");
    }
    // The move empties routine_, so a second Take throws; a refused start throws earlier and
    // leaves it waiting.
    return std::move(routine_);
}

namespace reflect {
void PushRoutine(Args &args, Behaviour *maker, Routine routine) {
    PushValue<std::shared_ptr<RoutineHandle>>(args,
                                              std::make_shared<RoutineHandle>(std::move(routine), maker));
}
}  // namespace reflect

}  // namespace eng
