#pragma once
/// A routine that a method has made and handed to a script, not yet started: the waiting
/// routine handle of the scripts. The script starts it with StartRoutine of the component
/// whose method made it (`tool:StartRoutine(tool:UpdatePreviewShadow())`), once.

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/time/routine.h"

namespace eng {

class Behaviour;

class REFLECTED RoutineHandle {
public:
    RoutineHandle() = default;
    /// maker is the component whose method made the routine, null for a static method.
    HIDDEN RoutineHandle(Routine routine, Behaviour *maker);

    /// True until it has been started.
    bool isWaiting() const { return bool(routine_); }

    /// Takes the routine out for the behaviour that starts it. Throws when it has started
    /// already, or when a component made it and starter is another one or it is gone:
    /// the routine's steps run on the component that made it.
    HIDDEN Routine Take(const Behaviour &starter);

private:
    Routine routine_;
    Handle<Entity> maker_;
    bool has_maker_ = false;
};

namespace reflect {
class Args;
/// Pushes a routine that a bound method returned, as a new handle for the script.
void PushRoutine(Args &args, Behaviour *maker, Routine routine);
}  // namespace reflect

}  // namespace eng
