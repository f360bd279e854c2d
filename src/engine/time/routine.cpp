#include "engine/time/routine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/time/guard.h"
#include "engine/time/time.h"

namespace eng {
namespace detail {

enum class Waiting { Nothing, Wait, Operation, Child };

struct RoutineState {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Behaviour *owner = nullptr;
    Waiting waiting = Waiting::Nothing;
    Wait wait;
    double until = 0;
    int frame = 0;  ///< Frame in which the wait began.
    std::shared_ptr<AsyncOperation> operation;
    RoutineState *parent = nullptr;
    RoutineState *child = nullptr;
    bool running = false;
    bool finished = false;  ///< Ended, stopped or failed; the frame is gone or going.
};

namespace {

struct Scheduler {
    std::vector<std::unique_ptr<RoutineState>> all;
    std::uint64_t next_id = 1;
    int passes = 0;  ///< Nesting of RunDue and RunEndOfFrame; sweeping waits for 0.
};

Scheduler &Sched() {
    static Scheduler *scheduler = new Scheduler;  // outlives every static that holds routines
    return *scheduler;
}

std::string Place(const RoutineState &state) {
    if (!state.owner) return "routine";
    Object *object = state.owner->owner();
    return "routine of " + state.owner->typeName() + " on '" + (object ? object->path() : std::string("?")) +
           "'";
}

void DetachFromOwner(RoutineState &state) {
    if (!state.owner) return;
    auto &list = RoutineList(*state.owner);
    std::erase(list, &state);
    state.owner = nullptr;
}

void Sweep() {
    Scheduler &s = Sched();
    if (s.passes > 0) return;
    std::erase_if(
        s.all, [](const std::unique_ptr<RoutineState> &state) { return state->finished && !state->running; });
}

void End(RoutineState &state);

/// Keeps states from being swept while a resume is on the stack: a routine may start or
/// end others, whose states callers further up still use.
struct PassGuard {
    PassGuard() { ++Sched().passes; }
    ~PassGuard() { --Sched().passes; }
};

void Resume(RoutineState &state) {
    if (state.finished || state.running) return;
    PassGuard guard;
    state.waiting = Waiting::Nothing;
    state.operation.reset();
    state.running = true;
    state.handle.resume();
    state.running = false;
    auto &promise = state.handle.promise();
    if (promise.error) {
        auto error = std::exchange(promise.error, nullptr);
        RunGuarded([&] { return Place(state); }, [&] { std::rethrow_exception(error); });
        End(state);
        return;
    }
    // Stopped from inside itself: its frame is freed now that it has suspended.
    if (state.finished || state.handle.done()) End(state);
}

/// Frees the frame and tells a waiting parent.
void End(RoutineState &state) {
    state.finished = true;
    if (state.running) return;  // freed by Resume once it suspends
    if (state.child) {
        state.child->parent = nullptr;
        End(*state.child);
        state.child = nullptr;
    }
    if (state.handle) {
        auto handle = std::exchange(state.handle, {});
        handle.destroy();
    }
    DetachFromOwner(state);
    RoutineState *parent = std::exchange(state.parent, nullptr);
    if (parent && parent->child == &state) {
        parent->child = nullptr;
        if (parent->waiting == Waiting::Child && !parent->finished) Resume(*parent);
    }
}

RoutineState &Adopt(Routine routine, Behaviour *owner) {
    Scheduler &s = Sched();
    auto state = std::make_unique<RoutineState>();
    state->id = s.next_id++;
    state->handle = routine.Release();
    state->owner = owner;
    state->handle.promise().state = state.get();
    RoutineState &ref = *state;
    s.all.push_back(std::move(state));
    if (owner) RoutineList(*owner).push_back(&ref);
    return ref;
}

}  // namespace

RoutineId StartRoutine(Routine routine, Behaviour *owner) {
    if (!routine) return {};
    RoutineState &state = Adopt(std::move(routine), owner);
    RoutineId id{state.id};
    Resume(state);
    Sweep();
    return id;
}

void StopRoutine(RoutineState *state) {
    if (!state || state->finished) return;
    // A parent waiting for this one goes on in the next frame.
    if (RoutineState *parent = state->parent; parent && parent->child == state) {
        parent->child = nullptr;
        state->parent = nullptr;
        parent->waiting = Waiting::Wait;
        parent->wait = NextFrame();
        parent->frame = Time::frameCount();
    }
    End(*state);
    Sweep();
}

RoutineState *FindRoutine(const std::vector<RoutineState *> &list, RoutineId id) {
    for (RoutineState *state : list)
        if (state->id == id.value) return state;
    return nullptr;
}

}  // namespace detail

using detail::RoutineState;
using detail::Waiting;

void Routine::promise_type::WaitAwaiter::await_suspend(Handle) noexcept {
    RoutineState *state = promise->state;
    if (!state) return;
    state->waiting = Waiting::Wait;
    state->wait = wait;
    state->frame = Time::frameCount();
    if (wait.kind == Wait::Kind::Seconds) state->until = double(Time::time()) + wait.seconds;
    if (wait.kind == Wait::Kind::RealSeconds)
        state->until = double(Time::realtimeSinceStartup()) + wait.seconds;
}

void Routine::promise_type::OperationAwaiter::await_suspend(Handle) noexcept {
    RoutineState *state = promise->state;
    if (!state) return;
    state->waiting = Waiting::Operation;
    state->operation = operation;
    state->frame = Time::frameCount();
}

bool Routine::promise_type::ChildAwaiter::await_suspend(Handle) noexcept {
    RoutineState *state = promise->state;
    if (!state || !*child) return false;
    RoutineState &sub = detail::Adopt(std::move(*child), nullptr);
    sub.parent = state;
    sub.owner = nullptr;
    // The child belongs to the same owner through its parent; it is stopped with it.
    detail::Resume(sub);
    if (sub.finished) return false;
    state->child = &sub;
    state->waiting = Waiting::Child;
    return true;
}

Routine &Routine::operator=(Routine &&other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace routines {

void RunDue() {
    auto &s = detail::Sched();
    ++s.passes;
    const int frame = Time::frameCount();
    const double now = Time::time();
    const double real = Time::realtimeSinceStartup();
    const std::size_t count = s.all.size();
    for (std::size_t i = 0; i < count && i < s.all.size(); ++i) {
        RoutineState &state = *s.all[i];
        if (state.finished || state.running) continue;
        bool due = false;
        if (state.waiting == Waiting::Operation) {
            due = !state.operation || state.operation->isDone();
        } else if (state.waiting == Waiting::Wait && state.frame < frame) {
            switch (state.wait.kind) {
                case Wait::Kind::NextFrame:
                    due = true;
                    break;
                case Wait::Kind::Seconds:
                    due = now >= state.until;
                    break;
                case Wait::Kind::RealSeconds:
                    due = real >= state.until;
                    break;
                case Wait::Kind::EndOfFrame:
                    break;
            }
        }
        if (due) detail::Resume(state);
    }
    --s.passes;
    detail::Sweep();
}

void RunEndOfFrame() {
    auto &s = detail::Sched();
    // Only those waiting when the phase begins; a wait made now is for the next frame's end.
    // States are not swept while a pass runs, so the pointers stay valid.
    std::vector<RoutineState *> due;
    for (auto &state : s.all)
        if (!state->finished && state->waiting == Waiting::Wait && state->wait.kind == Wait::Kind::EndOfFrame)
            due.push_back(state.get());
    ++s.passes;
    for (RoutineState *state : due)
        if (!state->finished && state->waiting == Waiting::Wait && state->wait.kind == Wait::Kind::EndOfFrame)
            detail::Resume(*state);
    --s.passes;
    detail::Sweep();
}

int Count() {
    int n = 0;
    for (auto &state : detail::Sched().all) n += !state->finished;
    return n;
}

}  // namespace routines
}  // namespace eng
