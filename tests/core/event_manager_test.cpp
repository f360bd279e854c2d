/*
 * Checks a static event table that maps a name to a list of listeners. Dispatch runs them in the
 * order they were added, and a listener is removed by an equal delegate or by its owner. The table
 * is shared by the whole process and the tests do not empty it, so each test uses event names of
 * its own. Recorder and the lambdas write into a local list, which shows who ran and in which
 * order.
 */
#include <gtest/gtest.h>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/core/error.h"

namespace {

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using Delegate = EventManager::EventListenerDelegate;

// A listener that records its calls under its tag.
struct Recorder {
    std::vector<std::string> *calls;
    std::string tag;
    void OnEvent(const eng::Value &arg) { calls->push_back(tag + ":" + arg.ToString()); }
    // Each call builds a new delegate, yet two from the same recorder compare equal, which is what
    // lets RemoveListener find a registration.
    Delegate Callback() { return Delegate::Method(this, &Recorder::OnEvent); }
};

TEST(EventManager, UnknownNamesAreIgnored) {
    EventManager::Dispatch("NOBODY", 1);
    EventManager::RemoveListener("NOBODY", Delegate([](const eng::Value &) {}));
    EXPECT_FALSE(EventManager::HasListener("NOBODY"));
}

TEST(EventManager, AnOwnersListenersGoUnderEveryNameAndTheOthersStay) {
    std::vector<std::string> calls;
    // The owners are plain numbers: Keyed identifies a listener by owner and key, so no object has
    // to stand behind them.
    constexpr std::uintptr_t kState = 0x1000, kOther = 0x2000;
    auto keyed = [&calls](std::uintptr_t owner, std::uintptr_t key, std::string tag) {
        return Delegate::Keyed(owner, key, 0, [&calls, tag](const eng::Value &) { calls.push_back(tag); });
    };
    EventManager::AddListener("OWNED_1", keyed(kState, 1, "state-1"));
    EventManager::AddListener("OWNED_1", keyed(kOther, 1, "other-1"));
    EventManager::AddListener("OWNED_2", keyed(kState, 2, "state-2"));
    // kState has listeners under two names and one call takes both away, while kOther's listener
    // under the shared name stays.
    EventManager::RemoveListenersOf(kState);
    EventManager::Dispatch("OWNED_1");
    EventManager::Dispatch("OWNED_2");
    EXPECT_EQ(calls, std::vector<std::string>{"other-1"});
    EventManager::RemoveListenersOf(kOther);
    calls.clear();
    EventManager::Dispatch("OWNED_1");
    EXPECT_TRUE(calls.empty());
}

TEST(EventManager, DuplicatesRunTwiceAndRemoveTakesTheLast) {
    std::vector<std::string> calls;
    Recorder a{&calls, "A"};
    Recorder b{&calls, "B"};
    EventManager::AddListener("E1", a.Callback());
    EventManager::AddListener("E1", b.Callback());
    EventManager::AddListener("E1", a.Callback());
    EventManager::Dispatch("E1", 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:7", "B:7", "A:7"}));
    calls.clear();
    // A callback built again from the same owner and method removes the last registration.
    EventManager::RemoveListener("E1", a.Callback());
    EventManager::Dispatch("E1", "x");
    // A before B shows that the first registration survived; had that one been removed, the order
    // would be B, A.
    EXPECT_EQ(calls, (std::vector<std::string>{"A:x", "B:x"}));
}

TEST(EventManager, EntryStaysAfterItsLastCallbackGoes) {
    std::vector<std::string> calls;
    Recorder a{&calls, "A"};
    EventManager::AddListener("E2", a.Callback());
    EventManager::RemoveListener("E2", a.Callback());
    // HasListener answers for the name's entry, so true does not mean that a callback is left to
    // run.
    EXPECT_TRUE(EventManager::HasListener("E2"));
    EventManager::Dispatch("E2", 1);
    EXPECT_TRUE(calls.empty());
}

TEST(EventManager, ChangesDuringADispatchApplyToLaterOnes) {
    std::vector<std::string> calls;
    Recorder late{&calls, "late"};
    // Declared before it is assigned, so that the lambda can capture it by reference and remove
    // itself.
    Delegate self;
    self = Delegate([&](const eng::Value &) {
        calls.push_back("self");
        EventManager::RemoveListener("E3", self);
        EventManager::AddListener("E3", late.Callback());
    });
    Recorder b{&calls, "B"};
    EventManager::AddListener("E3", self);
    EventManager::AddListener("E3", b.Callback());
    EventManager::Dispatch("E3", 1);
    // B still runs and late does not, so a dispatch works through the list as it stood when it
    // began.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "B:1"}));
    calls.clear();
    EventManager::Dispatch("E3", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:2", "late:2"}));
}

TEST(EventManager, ErrorStopsTheRestOfThatDispatchOnly) {
    std::vector<std::string> calls;
    // Captured by reference, so the same registered listener fails in the first dispatch and
    // passes in the second.
    bool fail = true;
    Recorder b{&calls, "B"};
    EventManager::AddListener("E4", Delegate([&](const eng::Value &) {
                                  calls.push_back("first");
                                  if (fail) throw eng::Error("boom");
                              }));
    EventManager::AddListener("E4", b.Callback());
    EXPECT_THROW(EventManager::Dispatch("E4", 1), eng::Error);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    fail = false;
    calls.clear();
    EventManager::Dispatch("E4", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "B:2"}));
}

TEST(EventManager, InitNumbersTheNamesInOrder) {
    EventManager::Init();
    const auto &ids = EventManager::GetEventDefDict();
    // The ids run from 0 to 121, so a name put in the middle shifts the later ones and breaks the
    // checks below.
    ASSERT_EQ(ids.size(), 122u);
    EXPECT_EQ(*ids.get(0), "ON_APPLICATION_PAUSE");
    EXPECT_EQ(*ids.get(29), EventConst::OPEN_UI);
    EXPECT_EQ(*ids.get(84), "REQ_CLIENT_ACTION_END");
    EXPECT_EQ(*ids.get(121), "FISH_START");
    EXPECT_TRUE(EventManager::GetEventName2Value().empty());
}

}  // namespace
