#pragma once
/// Waiting steps as C++20 coroutines, owned by a component (Behaviour::StartRoutine). A
/// routine runs at once to its first wait. It waits for the next frame, for scaled or real
/// seconds, for the end of the frame, for an asynchronous operation or for another routine.
/// Routines die with their owner and stop when its object is deactivated.
///
/// Take parameters by value and never write a capturing lambda as a routine. g++ 12
/// corrupts the heap when a lambda or a braced temporary stands inside a co_await
/// expression, so await a named local or a call with plain numbers:
///
///   auto load = LoadSomething(path);
///   co_await load;
///   co_await eng::Seconds(0.5f);

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/time/async_operation.h"

namespace eng {

class Behaviour;
class Routine;

namespace detail {
struct RoutineState;
}  // namespace detail

/// What a routine waits for; made by the functions below.
struct Wait {
    enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame };
    Kind kind = Kind::NextFrame;
    float seconds = 0;
};

inline Wait NextFrame() { return Wait{Wait::Kind::NextFrame, 0}; }
/// Scaled seconds: a time scale of 0 holds the wait.
inline Wait Seconds(float seconds) { return Wait{Wait::Kind::Seconds, seconds}; }
inline Wait RealSeconds(float seconds) { return Wait{Wait::Kind::RealSeconds, seconds}; }
/// After rendering, before deferred destruction. Made at the end of a frame, it resumes at
/// the next frame's end.
inline Wait EndOfFrame() { return Wait{Wait::Kind::EndOfFrame, 0}; }

/// Identifies a started routine, for StopRoutine. 0 is none.
struct REFLECTED RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId &) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::RoutineState *state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            promise_type *promise;
            Wait wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) noexcept;
            void await_resume() const noexcept {}
        };
        struct OperationAwaiter {
            promise_type *promise;
            std::shared_ptr<AsyncOperation> operation;
            bool await_ready() const noexcept { return !operation || operation->isDone(); }
            void await_suspend(Handle) noexcept;
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            promise_type *promise;
            Routine *child;
            bool await_ready() const noexcept { return false; }
            /// Starts the child; false (go on at once) when it finished without waiting.
            bool await_suspend(Handle) noexcept;
            void await_resume() const noexcept {}
        };

        WaitAwaiter await_transform(Wait wait) { return {this, wait}; }
        template <class T>
        requires std::is_base_of_v<AsyncOperation, T> OperationAwaiter
        await_transform(const std::shared_ptr<T> &operation) {
            return {this, operation};
        }
        ChildAwaiter await_transform(Routine &child) { return {this, &child}; }
        ChildAwaiter await_transform(Routine &&child) { return {this, &child}; }
    };

    Routine() = default;
    Routine(Routine &&other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine &operator=(Routine &&other) noexcept;
    Routine(const Routine &) = delete;
    Routine &operator=(const Routine &) = delete;
    /// A routine that was never started is freed here.
    ~Routine();

    /// Takes the coroutine out; the caller owns it.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return bool(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
/// The routines a behaviour owns; kept by the behaviour, filled by the scheduler.
std::vector<RoutineState *> &RoutineList(Behaviour &owner);
RoutineId StartRoutine(Routine routine, Behaviour *owner);
/// Stops one; a routine that stops itself is freed once it has suspended.
void StopRoutine(RoutineState *state);
RoutineState *FindRoutine(const std::vector<RoutineState *> &list, RoutineId id);
}  // namespace detail

/// The routine phases of the frame loop.
namespace routines {
/// Resumes routines whose frame, seconds or operation wait is over.
void RunDue();
/// Resumes routines waiting for the end of this frame.
void RunEndOfFrame();
/// How many routines are alive.
int Count();
}  // namespace routines

}  // namespace eng
