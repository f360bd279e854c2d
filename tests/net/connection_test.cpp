/*
 * Runs NetProtocol's connection states against local listeners, with fakes recording what it asks
 * of the rest of the program. A test loads config rows, makes a connection, then advances it by
 * Step or Process until a state is reached, and checks the counters for logins, key requests, wait
 * panels and events. Login server and gate have parallel states, but only the gate has the key
 * request, the reconnect login and the heartbeat. Some tests call eng::PollIo alone, so that a
 * link change is seen before the next Process moves the state on.
 */
#include <gtest/gtest.h>

#include <climits>

#include "net/cipher/blow_fish.h"
#include "net_fixture.h"
#include "support/refused_port.h"

using namespace net_test;
using State = NetProtocol::ConnectType;

namespace {

// The fakes are installed by a member initialiser, so they are in place before the constructor
// body makes the first connection.
struct ConnectionFixture : testing::Test {
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    std::shared_ptr<NetProtocol> protocol;

    // Rows are loaded before the connection is made, because it takes its settings from them. A
    // test that needs other settings calls this again and gets a new connection.
    void Make(bool encrypt, const char *heartbeat = "60") {
        LoadConfig({{"BlowFishEncrypt", encrypt ? "true" : "false"},
                    {"HeartBeatTime", heartbeat},
                    {"SendCacheMax", "10"},
                    {"WaitingTime", "5"}});
        protocol = MakeConnection();
    }
    ConnectionFixture() { Make(false); }

    /// A port where nothing listens, held for the whole test.
    int DeadPort() const { return dead.port(); }
    support::RefusedPort dead;
};

}  // namespace

// The rows read as the table's typed cells read them, as the login continuation reads
// "BlowFishEncrypt": both sides agree whether the gate works with a key.
TEST_F(ConnectionFixture, ReadsItsRowsAsTheTableReadsTheirCells) {
    struct Case {
        const char *encrypt;
        const char *heartbeat;
        const char *cacheMax;
        const char *waiting;
        bool useEncrypt;
        float heartBeatTime;
        std::int32_t sendCacheMax;
        float waitSeconds;
    };
    // The flag ignores letter case and also accepts digits. The last case has no such rows: the
    // flag is false and the times are 0, but the missing integer reads as INT_MIN, not 0.
    const Case cases[] = {
        {"true", "60", "10", "5", true, 60, 10, 5},
        {"TRUE", "2.5", "3", "0.5", true, 2.5f, 3, 0.5f},
        {"1", "10", "32", "8", true, 10, 32, 8},
        {"0", "10", "32", "8", false, 10, 32, 8},
        {"false", "10", "32", "8", false, 10, 32, 8},
        {nullptr, nullptr, nullptr, nullptr, false, 0, INT_MIN, 0},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<std::string, std::string>> rows;
        // A null encrypt text stands for all four rows being absent. One unrelated row is loaded
        // instead, so the table is present but lacks them.
        if (c.encrypt)
            rows = {{"BlowFishEncrypt", c.encrypt},
                    {"HeartBeatTime", c.heartbeat},
                    {"SendCacheMax", c.cacheMax},
                    {"WaitingTime", c.waiting}};
        else
            rows = {{"Version", "1"}};
        LoadConfig(rows);
        protocol = MakeConnection();
        const std::string label = c.encrypt ? c.encrypt : "(absent)";
        EXPECT_EQ(protocol->useEncrypt, c.useEncrypt) << label;
        EXPECT_FLOAT_EQ(protocol->heartBeatTime, c.heartBeatTime) << label;
        EXPECT_EQ(protocol->SendCacheMax, c.sendCacheMax) << label;
        // The wait length comes from the WaitingTime row, not from the argument 2.
        protocol->ShowReconnectWait(2);
        EXPECT_FLOAT_EQ(fake->waitSeconds, c.waitSeconds) << label;
    }
}

TEST_F(ConnectionFixture, ReachesTheLoginServerAfterASecondAndAsksForTheTime) {
    Listener listener;
    EventCounter serverTime("REQ_SERVER_TIME");
    protocol->serverInfo = {"127.0.0.1", listener.port()};
    protocol->StartConnectBarrack();
    // Four steps make 0.8 seconds, still short of the delay; the fifth reaches 1.0 and starts the
    // attempt.
    for (int i = 0; i < 4; ++i) Step(*protocol, 0.2f);
    EXPECT_EQ(protocol->tcp->State(), Tcp::TCPState::IDLE) << "no attempt within the first second";
    Step(*protocol, 0.2f);
    EXPECT_EQ(protocol->tcp->State(), Tcp::TCPState::WAIT);
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() == State::CONNECTED_BARRACK; },
                          [&] { Step(*protocol, 0.01f); }));
    EXPECT_EQ(serverTime.count(), 1);
    EXPECT_GE(fake->closes, 1) << "the wait panel closes on connect";
}

// Follows a lost gate link state by state: RECONNECTING_GATE, WAIT_CONNECTING_GATE,
// CONNECTING_GATE, CONNECTED_GATE. With the cipher on, the new link asks for a key first, so no
// reconnect login has been sent when the gate state is reached.
TEST_F(ConnectionFixture, AKilledGateLinkReconnectsAndAsksForAKey) {
    Make(true);
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    protocol->blowFishInst = std::make_shared<CryptoUtility::BlowFish>("00ff");
    listener.ClosePeer();
    // Only I/O is polled here. A call to Process would already leave RECONNECTING_GATE, the state
    // checked next.
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() != State::CONNECTED_GATE; },
                          [&] { eng::PollIo(); }));
    EXPECT_EQ(protocol->CurConnectType(), State::RECONNECTING_GATE);
    EXPECT_EQ(protocol->blowFishInst, nullptr) << "the next gate connection needs a new key";
    protocol->Process(0.1f);
    EXPECT_EQ(protocol->CurConnectType(), State::WAIT_CONNECTING_GATE);
    protocol->Process(0.1f);
    EXPECT_EQ(protocol->CurConnectType(), State::CONNECTING_GATE);
    EXPECT_EQ(fake->waits, 1);
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() == State::CONNECTED_GATE; },
                          [&] { Step(*protocol, 0.25f); }));
    EXPECT_EQ(fake->keyRequests, 1);
    EXPECT_EQ(fake->reconnects, 0);
}

// Counterpart to the case with a key: with encryption off there is nothing to ask for, and the
// reconnect login goes out directly.
TEST_F(ConnectionFixture, WithoutTheCipherTheReconnectStepSendsTheReconnectLogin) {
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    listener.ClosePeer();
    ASSERT_TRUE(StepUntil([&] { return fake->reconnects == 1; },
                          [&] {
                              listener.Accept();
                              Step(*protocol, 0.25f);
                          }));
    EXPECT_EQ(fake->keyRequests, 0);
}

// The callback given to ConnectToGate must outlive a failed attempt. As no gate login has happened
// yet, the later success runs it once instead of sending a reconnect login.
TEST_F(ConnectionFixture, AFailedFirstGateAttemptKeepsTheLoginContinuation) {
    int logins = 0;
    fake->gate = {"127.0.0.1", DeadPort()};
    protocol->ConnectToGate([&] { ++logins; });
    // An attempt makes a new tcp object, so a closed object other than this one means that a real
    // attempt has failed.
    auto initial = protocol->tcp;
    ASSERT_TRUE(
        StepUntil([&] { return protocol->tcp != initial && protocol->tcp->State() == Tcp::TCPState::CLOSE; },
                  [&] { Step(*protocol, 0.25f); }));
    Listener listener;
    // The gate address is asked for again on a later attempt, so changing the port is enough to
    // lead the retry to the live listener.
    fake->gate.port = listener.port();
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() == State::CONNECTED_GATE; },
                          [&] { Step(*protocol, 0.25f); }));
    EXPECT_EQ(logins, 1) << "the account login goes on at the gate";
    EXPECT_EQ(fake->reconnects, 0);
}

// With steps of 0.5 the counted time passes 30 at 30.5, which gives the narrow range below. The
// attempt count is only bounded, since how soon a refusal arrives depends on the system.
TEST_F(ConnectionFixture, ADeadGateIsGivenUpAfterThirtySecondsOfAttemptFreeTime) {
    EventCounter tips("DISCONNECT_TIPS");
    fake->gate = {"127.0.0.1", DeadPort()};
    protocol->ConnectToGate(nullptr);
    int attempts = 0;
    auto previous = protocol->tcp;
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() == State::NOT_CONNECT; },
                          [&] {
                              Step(*protocol, 0.5f);
                              // A replaced tcp object counts as one attempt.
                              if (protocol->tcp != previous) ++attempts, previous = protocol->tcp;
                          },
                          120));
    EXPECT_GT(protocol->mTryConnectTime, 30.f);
    EXPECT_LE(protocol->mTryConnectTime, 30.5f);
    EXPECT_GE(attempts, 10);
    EXPECT_LE(attempts, 31);
    EXPECT_EQ(tips.count(), 1);
    auto last = protocol->tcp;
    // Five more seconds must bring neither a new tcp object nor a second tip.
    for (int i = 0; i < 5; ++i) Step(*protocol, 1);
    EXPECT_EQ(protocol->tcp, last) << "no attempt after giving up";
    EXPECT_EQ(tips.count(), 1);
}

// Disconnect has to clear the flag along with the link. If it stayed set, the next network step
// would take the old completion for a connect of the new attempt.
TEST_F(ConnectionFixture, ALostLinkForgetsAConnectThatCompletedBeforeIt) {
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
    protocol->onConnectFlag = true;  // a completion the network step has not seen yet
    protocol->Disconnect();
    EXPECT_EQ(protocol->CurConnectType(), State::WAIT_CONNECTING_BARRACK);
    EXPECT_FALSE(protocol->onConnectFlag);
    protocol->Process(0.1f);
    EXPECT_EQ(protocol->CurConnectType(), State::CONNECTING_BARRACK) << "the login server is tried again";
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() == State::CONNECTED_BARRACK; },
                          [&] { Step(*protocol, 0.25f); }));
}

// A planned change of server goes straight to CONNECTING_GATE, without the waiting state that a
// lost link passes through, so the wait counter stays at zero.
TEST_F(ConnectionFixture, LeavingTheLoginServerForTheGateShowsNoWaitPanel) {
    Listener barrack, gate;
    ASSERT_TRUE(ConnectTo(*protocol, barrack, false, *fake));
    fake->gate = {"127.0.0.1", gate.port()};
    protocol->ConnectToGate(nullptr);
    EXPECT_EQ(protocol->CurConnectType(), State::CONNECTING_GATE);
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() == State::CONNECTED_GATE; },
                          [&] { Step(*protocol, 0.25f); }));
    EXPECT_EQ(fake->waits, 0);
}

// Raising a heartbeat does not reset the idle time; received traffic does. With a limit of 1
// second, four steps of 0.2 raise nothing, and the fifth and sixth, at 1.0 and 1.2, raise one
// each.
TEST_F(ConnectionFixture, AnIdleGateRaisesTheHeartbeatUntilTrafficResetsIt) {
    Make(false, "1");
    EventCounter beats("REQ_HEART_BEAT");
    protocol->SendHeartBeat(true);
    EXPECT_EQ(beats.count(), 0) << "no heartbeat off the gate";
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    // Connecting may have added idle time and raised events, so the time is zeroed and the count
    // taken afresh before measuring.
    protocol->heartBeatWaitTime = 0;
    int before = beats.count();
    for (int i = 0; i < 4; ++i) protocol->Process(0.2f);
    EXPECT_EQ(beats.count(), before);
    protocol->Process(0.2f);
    protocol->Process(0.2f);
    EXPECT_EQ(beats.count(), before + 2) << "raised at every step once idle";
    listener.Write(ServerFrame(1006, {}));
    // Polling without Process adds no idle time, so the fall from about 1.2 to below 0.5 can only
    // come from the received frame. The 0.2 step after it then stays under the limit.
    ASSERT_TRUE(StepUntil([&] { return protocol->heartBeatWaitTime < 0.5f; }, [&] { eng::PollIo(); }));
    protocol->Process(0.2f);
    EXPECT_EQ(beats.count(), before + 2) << "a received message resets the idle time";
}
