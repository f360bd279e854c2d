/*
 * Checks in which frame routines, delayed calls and asynchronous operations go on, and what ends
 * them. Runner's coroutines write notes stamped with the frame count into a shared journal; a test
 * starts them, steps the engine with Frames and compares what Take returns. Take also empties the
 * journal, so each comparison covers only what happened since the last one. The count of live
 * routines shows that finished, stopped and orphaned ones are really gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/time/async_operation.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"
#include "engine_fixture.h"
#include "support/test_env.h"

namespace {

using enginetest::EngineTest;
using enginetest::Journal;

// "begin" noted before the first frame becomes "begin@0", so the expected strings check the order
// and the frame at once.
void Note(const std::string &entry) {
    Journal().push_back(entry + "@" + std::to_string(eng::Time::frameCount()));
}

/// Starts routines on itself and notes where they are.
class Runner : public eng::Behaviour {
public:
    // Not to be confused with the fixture's Frames, which the test bodies call without an object
    // to step the engine.
    eng::Routine Frames(int count) {
        Note("begin");
        for (int i = 0; i < count; ++i) {
            // Awaits a named variable, where the other routines await a temporary; both forms have
            // to work.
            auto next = eng::NextFrame();
            co_await next;
            Note("frame");
        }
        Note("end");
    }
    eng::Routine WaitSeconds(float seconds) {
        co_await eng::Seconds(seconds);
        Note("seconds");
    }
    eng::Routine WaitEnd(int times) {
        for (int i = 0; i < times; ++i) {
            co_await eng::EndOfFrame();
            Note("end-of-frame");
        }
    }
    // The pointer is taken by value, so the coroutine keeps its own share of the operation while
    // it is suspended.
    eng::Routine WaitOperation(std::shared_ptr<eng::AsyncOperation> operation) {
        co_await operation;
        Note("operation");
    }
    eng::Routine Child() {
        Note("child");
        co_await eng::NextFrame();
        Note("child-done");
    }
    // The child is never passed to StartRoutine; awaiting it is what drives it, and the parent
    // goes on in the frame in which the child ends.
    eng::Routine Parent() {
        auto child = Child();
        co_await child;
        Note("parent-done");
    }
    // StartRoutine runs the body up to the first wait before it returns the id, so "self" may be
    // read only after that wait. Stopping does not cut the running code short: it goes on to the
    // next co_await and is not resumed from there, so "stopped" is noted and "never" is not.
    eng::Routine StopsItself() {
        Note("before");
        co_await eng::NextFrame();
        StopRoutine(self);
        Note("stopped");
        co_await eng::NextFrame();
        Note("never");
    }
    eng::Routine DestroysItsObject() {
        co_await eng::NextFrame();
        Note("destroying");
        // Note is a free function, so the line after the destruction touches nothing of the
        // destroyed component.
        eng::Object::DestroyImmediate(object());
        Note("still running");
        co_await eng::NextFrame();
        Note("never");
    }
    eng::Routine Quick() {
        Note("quick");
        // Without this co_return the function would hold no coroutine keyword and would not be a
        // coroutine at all.
        co_return;
    }
    eng::Routine StartsOthers() {
        auto child = Child();
        co_await child;
        // One routine is started on its own and the same kind is then awaited. Both end without
        // waiting, and the awaiting routine must go on at once instead of losing a frame.
        StartRoutine(Quick());
        auto quick = Quick();
        co_await quick;
        Note("starter-done");
    }
    eng::Routine Throws() {
        co_await eng::NextFrame();
        // Thrown after a wait, so the error arises while the engine steps its routines and not
        // inside the test's StartRoutine call.
        throw eng::Error("routine broke");
    }
    eng::RoutineId self;
};

using Routines = EngineTest;

TEST_F(Routines, RunAtOnceToTheFirstWaitThenOncePerFrame) {
    auto runner = eng::Object::Create("r")->AddComponent<Runner>();
    runner->StartRoutine(runner->Frames(2));
    EXPECT_EQ(Take(), "begin@0");
    // One frame more than the routine needs, to show that nothing is resumed after "end".
    Frames(3);
    EXPECT_EQ(Take(), "frame@1 frame@2 end@2");
    EXPECT_EQ(eng::routines::Count(), 0);
}

TEST_F(Routines, WaitScaledSecondsAndHoldWhileTheScaleIsZero) {
    auto runner = eng::Object::Create("r")->AddComponent<Runner>();
    runner->StartRoutine(runner->WaitSeconds(0.05f));
    eng::Time::timeScale(0);
    Frames(5);
    EXPECT_EQ(Take(), "");
    eng::Time::timeScale(1);
    Frames(2);  // 0.04 s
    EXPECT_EQ(Take(), "");
    Frames(2);
    // Frames 1 to 5 pass at scale zero and add nothing. Frames 6 and 7 bring 0.04 s, and frame 8
    // brings 0.06 s, the first total to reach 0.05.
    EXPECT_EQ(Take(), "seconds@8");
}

TEST_F(Routines, EndOfFrameWaitMadeAtTheEndResumesAtTheNextFramesEnd) {
    auto runner = eng::Object::Create("r")->AddComponent<Runner>();
    runner->StartRoutine(runner->WaitEnd(3));
    Frames(3);
    EXPECT_EQ(Take(), "end-of-frame@1 end-of-frame@2 end-of-frame@3");
}

TEST_F(Routines, WaitForAnOperationAndForAnotherRoutine) {
    auto runner = eng::Object::Create("r")->AddComponent<Runner>();
    auto operation = std::make_shared<eng::AsyncOperation>();
    runner->StartRoutine(runner->WaitOperation(operation));
    runner->StartRoutine(runner->Parent());
    Frames(2);
    // Finished between frames 2 and 3. The note reads "operation@3" and not "@2", so the routine
    // resumes in the next frame and not inside Finish.
    operation->Finish();
    Frames(1);
    EXPECT_EQ(Take(), "child@0 child-done@1 parent-done@1 operation@3");
}

TEST_F(Routines, StopOneAllOrByDeactivationAndDieWithTheirOwner) {
    auto object = eng::Object::Create("r");
    auto runner = object->AddComponent<Runner>();
    auto one = runner->StartRoutine(runner->Frames(10));
    runner->StartRoutine(runner->Frames(10));
    runner->StopRoutine(one);
    EXPECT_EQ(eng::routines::Count(), 1);
    runner->StopAllRoutines();
    EXPECT_EQ(eng::routines::Count(), 0);

    runner->StartRoutine(runner->Frames(10));
    // Deactivating the object stops its routines at once, and activating it again does not bring
    // them back.
    object->SetActive(false);
    EXPECT_EQ(eng::routines::Count(), 0);
    object->SetActive(true);
    runner->enabled(false);  // disabling alone does not stop them
    runner->StartRoutine(runner->Frames(10));
    Frames(1);
    EXPECT_EQ(eng::routines::Count(), 1);
    eng::Object::Destroy(object);
    Frames(1);
    EXPECT_EQ(eng::routines::Count(), 0);
}

TEST_F(Routines, StartAndAwaitOthersThatEndAtOnce) {
    auto runner = eng::Object::Create("r")->AddComponent<Runner>();
    runner->StartRoutine(runner->StartsOthers());
    Frames(2);
    // The first "quick@1" is the routine started on its own, the second the awaited one.
    // Everything after the child's wait happens within frame 1.
    EXPECT_EQ(Take(), "child@0 child-done@1 quick@1 quick@1 starter-done@1");
    EXPECT_EQ(eng::routines::Count(), 0);
}

TEST_F(Routines, MayDestroyTheirOwnObject) {
    auto object = eng::Object::Create("r");
    auto runner = object->AddComponent<Runner>();
    runner->StartRoutine(runner->DestroysItsObject());
    Frames(3);
    EXPECT_EQ(Take(), "destroying@1 still running@1");
    EXPECT_FALSE(object);
    EXPECT_EQ(eng::routines::Count(), 0);
}

TEST_F(Routines, MayStopItselfAndAFailureIsLogged) {
    support::LogCapture log;
    auto runner = eng::Object::Create("r")->AddComponent<Runner>();
    // The id is stored before the first frame runs, in time for the routine to stop itself with
    // it.
    runner->self = runner->StartRoutine(runner->StopsItself());
    runner->StartRoutine(runner->Throws());
    Frames(3);
    EXPECT_EQ(Take(), "before@0 stopped@1");
    EXPECT_EQ(eng::routines::Count(), 0);
    // The throwing routine is dropped and reported with its class and object; the error does not
    // escape from Frames.
    EXPECT_TRUE(log.Contains("routine of Runner on 'r': routine broke"));
}

/// Counts delayed calls made with a function.
class Delayer : public eng::Behaviour {
public:
    int calls = 0;
    void Later(float delay) {
        // "Tick" is only the key for asking and cancelling, as the lambda does the work and
        // Delayer has no such method. A second request under the same key adds a call and does not
        // replace the first.
        Invoke("Tick", delay, [this] { ++calls; });
    }
};

using DelayedCalls = EngineTest;

TEST_F(DelayedCalls, StackAreCancelledTogetherAndFireWhileInactive) {
    auto object = eng::Object::Create("d");
    auto delayer = object->AddComponent<Delayer>();
    delayer->Later(0.03f);
    delayer->Later(0.03f);
    EXPECT_TRUE(delayer->IsInvoking("Tick"));
    // Unlike routines, delayed calls outlive the deactivation: both are due after 0.03 s and fire
    // within the three frames of 0.02 s.
    object->SetActive(false);
    Frames(3);
    EXPECT_EQ(delayer->calls, 2);
    EXPECT_FALSE(delayer->IsInvoking());

    delayer->Later(0.02f);
    delayer->Later(0.04f);
    delayer->CancelInvoke("Tick");
    // Five frames are 0.1 s, well past both delays, so an uncancelled call would have shown in the
    // count.
    Frames(5);
    EXPECT_EQ(delayer->calls, 2);

    // The lambda holds a raw pointer, so the repetition must end with the component. The frames
    // after Destroy run past further due times to check that.
    delayer->InvokeRepeating("Tick", 0.02f, 0.02f, [d = delayer.Get()] { ++d->calls; });
    Frames(3);
    EXPECT_EQ(delayer->calls, 4);  // at 0.02 and 0.04 s after the request
    eng::Object::Destroy(object);
    Frames(2);
    EXPECT_FALSE(delayer);
}

TEST(AsyncOperation, RunsCompletionsInOrderOnceAndAtOnceWhenDone) {
    auto operation = std::make_shared<eng::AsyncOperation>();
    std::string order;
    operation->OnCompleted([&](eng::AsyncOperation &) { order += "a"; });
    operation->OnCompleted([&](eng::AsyncOperation &) { order += "b"; });
    // Progress set from outside stays below 1 however large the value; only Finish brings it to 1
    // and runs the completions. The second Finish must not run them again.
    operation->SetProgress(2);
    EXPECT_LT(operation->progress(), 1);
    EXPECT_EQ(order, "");
    operation->Finish();
    operation->Finish();
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(operation->progress(), 1);
    operation->OnCompleted([&](eng::AsyncOperation &) { order += "c"; });
    EXPECT_EQ(order, "abc");
}

}  // namespace
