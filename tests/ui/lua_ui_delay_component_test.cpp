/*
 * Checks a component that calls script functions after a delay or at an interval, on scaled or
 * unscaled time. Each test schedules functions that append a tag to the Lua table Calls, steps the
 * clock by whole frames of 0.02 s, and compares the tags gathered since the last look. Calls
 * empties the table as it reads it, so the order of steps and looks matters.
 */
#include <gtest/gtest.h>

#include "script/script_fixture.h"
#include "ui/lua_ui_delay_component.h"

namespace {

class Timers : public scripttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", "function Main() end"}});
        ASSERT_TRUE(Start());
        widget = eng::Object::Create("Widget_Clock");
        timers = widget->AddComponent<LuaUIDelayComponent>();
        // Each function made by Mark keeps its own tag but looks Calls up by name when it runs, so
        // it goes on logging after Calls has been replaced by a new table.
        Lua().DoString("Calls = {} function Mark(tag) return function() table.insert(Calls, tag) end end");
    }
    /// A script function that logs its tag when called.
    static eng::Value Marker(const std::string &tag) {
        // Made is overwritten by the next call; the returned value holds on to its own function.
        Lua().DoString("Made = Mark('" + tag + "')");
        return Lua().GetGlobal("Made");
    }
    static eng::Value Function(const std::string &body) {
        Lua().DoString("Made = function() " + body + " end");
        return Lua().GetGlobal("Made");
    }
    /// The calls logged since the last look, as one line.
    static std::string Calls() {
        Lua().DoString("CallText = table.concat(Calls, ' '); Calls = {}");
        return Global("CallText");
    }

    eng::Handle<eng::Object> widget;
    eng::Handle<LuaUIDelayComponent> timers;
};

TEST_F(Timers, DelaysFireOnceInOrderAndRepeatsFireEachInterval) {
    EXPECT_EQ(timers->AddDelayAction(0, Marker("now"), false), 0);
    EXPECT_EQ(Calls(), "now") << "a delay of 0 runs inside the call";
    EXPECT_EQ(timers->AddDelayAction(1, eng::Value(), false), 0) << "no function, nothing scheduled";

    std::int32_t first = timers->AddDelayAction(0.05f, Marker("a"), false);
    std::int32_t second = timers->AddDelayAction(0.05f, Marker("b"), false);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    // An interval of 0 fires once in each frame.
    timers->AddRepeatAction(0.0f, Marker("tick"), false, false);
    timers->AddRepeatAction(std::int32_t(1), Marker("second"), true, false);
    EXPECT_EQ(Calls(), "second") << "runDirectly calls once at once";
    // At 0.04 s the two delays of 0.05 s are still pending.
    Frames(2);
    EXPECT_EQ(Calls(), "tick tick");
    Frames(1);  // 0.06 s: both delays expire in one frame, in the order added
    EXPECT_EQ(Calls(), "a b tick");
    // Brings the total to 51 frames, or 1.02 s, just past the one-second interval.
    Frames(48);  // a little over a second since the repeat was added
    std::string calls = Calls();
    EXPECT_EQ(calls.find("a"), std::string::npos) << "a delay fires once";
    EXPECT_NE(calls.find("second"), std::string::npos);
}

TEST_F(Timers, UnscaledTimersRunWhileTheGameIsPaused) {
    eng::Time::timeScale(0);
    timers->AddDelayAction(1, Marker("real"), true);
    timers->AddDelayAction(1, Marker("game"), false);
    // 49 frames are 0.98 s, just short of the delay; the two that follow make 1.02 s.
    Frames(49);
    EXPECT_EQ(Calls(), "");
    Frames(2);
    EXPECT_EQ(Calls(), "real");
    // Two more seconds of real time do not move the scaled timer, which gets no time at all at a
    // scale of 0.
    Frames(100);
    EXPECT_EQ(Calls(), "");
    // The time scale is global and would otherwise stay at 0 for whatever runs next.
    eng::Time::timeScale(1);
}

TEST_F(Timers, AnActionRemovedByItsOwnCallStopsAndIsDroppedNextFrame) {
    Lua().SetGlobal("Timers", timers);
    Lua().DoString("Self = 0");
    std::int32_t id = timers->AddRepeatAction(
        0.0f, Function("table.insert(Calls, 'self') Timers:RemoveAction(SelfId)"), false, false);
    // The id is known only after the action has been added, so the function reads it from a
    // global, which has to be set before the first frame calls it.
    Lua().SetGlobal("SelfId", id);
    timers->AddRepeatAction(0.0f, Marker("other"), false, false);
    Frames(1);
    EXPECT_EQ(Calls(), "self other");
    // Removal during the pass releases the function at once but leaves the entry in the list; the
    // next step takes it out.
    EXPECT_EQ(timers->list->size(), 2u) << "inert until the next step";
    EXPECT_FALSE(timers->list->front()->func.alive());
    Frames(1);
    EXPECT_EQ(timers->list->size(), 1u);
    EXPECT_EQ(Calls(), "other");
}

TEST_F(Timers, AFailingCallIsDroppedAndLoggedWhileTheOthersGoOn) {
    support::LogCapture log;
    timers->AddRepeatAction(0.0f, Function("error('broken clock')"), false, false);
    timers->AddRepeatAction(0.0f, Marker("fine"), false, false);
    Frames(3);
    EXPECT_EQ(Calls(), "fine fine fine");
    // Three frames and one log entry: the failing action was dropped after its first call.
    EXPECT_EQ(log.Count("gameObject:Widget_Clock  ---> "), 1);
    EXPECT_TRUE(log.Contains("broken clock"));
    // Actions added by a call run in the same pass.
    Lua().SetGlobal("Timers", timers);
    // One frame of 0.02 s covers this delay of 0.01 s. The action it adds joins the end of the
    // list and is stepped in the same pass, so it expires in that frame as well.
    timers->AddDelayAction(0.01f, Function("Timers:AddDelayAction(0.01, Mark('late'), false)"), false);
    Frames(1);
    EXPECT_EQ(Calls(), "fine late");
}

TEST_F(Timers, HidingTheObjectReleasesTheActionsUnlessToldToKeepThem) {
    timers->AddRepeatAction(0.0f, Marker("dropped"), false, false);
    widget->SetActive(false);
    EXPECT_EQ(LuaFramework::LuaManager::Inst()->clearLuaFuncDict.size(), 1u) << "released through the host";
    widget->SetActive(true);
    Frames(2);
    EXPECT_EQ(Calls(), "");

    // The delay gathers 0.02 s before hiding and nothing during the ten hidden frames. The first
    // frame afterwards brings it to 0.04 s, still short of 0.05 s, and the second to 0.06 s, when
    // it fires.
    timers->IsRemoveOnDisable = false;
    timers->AddDelayAction(0.05f, Marker("kept"), false);
    Frames(1);
    widget->SetActive(false);
    Frames(10);
    widget->SetActive(true);
    Frames(1);
    EXPECT_EQ(Calls(), "") << "counting stopped while hidden";
    Frames(1);
    EXPECT_EQ(Calls(), "kept");
}

}  // namespace
