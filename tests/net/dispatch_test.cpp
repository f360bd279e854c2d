/*
 * Drives the receive side of a NetProtocol with hand-made records and checks which handlers run,
 * in what order and in which step. A record given to OnMessage goes to the receive queue or, while
 * the login cache is on, may go to that cache instead; OnProcessMessageQueue drains the queue into
 * the handlers registered with AddResponser. Those handlers mostly note their id in `handled`,
 * which the tests compare. Two tests also connect to a local listener, because the idle time and
 * the awaited replies involve a link.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "net/records/socket_data.h"
#include "net_fixture.h"
#include "support/test_env.h"

using namespace net_test;
using SocketShared::SocketData;

namespace {

// Member initialisers run before the constructor body, so the fake ports are in place when
// MakeConnection is called, and the config is loaded by then too.
struct DispatchFixture : testing::Test {
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    std::shared_ptr<NetProtocol> protocol;
    std::vector<std::uint32_t> handled;

    DispatchFixture() {
        GenerateIds();
        LoadConfig({{"SendCacheMax", "10"}, {"HeartBeatTime", "60"}});
        protocol = MakeConnection();
    }
    void Arrive(std::uint32_t id, std::vector<std::uint8_t> body = {}) {
        protocol->OnMessage(SocketData::Get(id, body, std::uint16_t(body.size()), 0, 0));
    }
    // The id is noted before `also` runs, so `handled` keeps the order in which handlers start.
    // `also` is captured by value because the handler outlives this call.
    void Handle(std::uint32_t id, std::function<void()> also = {}) {
        protocol->AddResponser(id, [this, id, also](std::uint16_t, protocol::InputStream &) {
            handled.push_back(id);
            if (also) also();
            return true;
        });
    }
    static std::uint32_t HeartbeatId() { return Message::IdGenerator::Id<Message::ResHeartbeat>::Value; }
};

}  // namespace

// The byte 0x08 is a protobuf tag for a varint in field 1 whose value is absent, so parsing fails.
// The first step handles 1, logs 2 and stops; the second goes on with 3, 4 and 5. The failed
// record is not put back, as the empty queue shows at the end.
TEST_F(DispatchFixture, ACutMessageIsLoggedAndTheRestWaitsOneStep) {
    for (std::uint32_t id : {1u, 3u, 4u, 5u}) Handle(id);
    protocol->AddResponser(2, [](std::uint16_t, protocol::InputStream &stream) {
        return Message::ResServerTime::Parser.ParseFrom(stream) != nullptr;
    });
    // The body of 2 is cut after a field's tag.
    for (std::uint32_t id = 1; id <= 5; ++id)
        Arrive(id, id == 2 ? std::vector<std::uint8_t>{0x08} : std::vector<std::uint8_t>{});
    Arrive(99);  // no handler: dropped
    support::LogCapture log;
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, std::vector<std::uint32_t>{1});
    EXPECT_EQ(log.Count("[Network] To String: "), 1);
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, (std::vector<std::uint32_t>{1, 3, 4, 5}));
    EXPECT_EQ(protocol->ReceiveQueueCount(), 0u);
}

TEST_F(DispatchFixture, OneHandlerPerId) {
    Handle(7);
    EXPECT_THROW(Handle(7), eng::Error);
    Arrive(7);
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, std::vector<std::uint32_t>{7});
}

// With the cache on, 5001 goes to the login cache on arrival while the heartbeat goes to the
// receive queue, so the first step handles only the heartbeat.
TEST_F(DispatchFixture, TheLoginCacheHoldsAllButTheEntryMessages) {
    constexpr std::uint32_t kChat = 5001;
    Handle(kChat);
    Handle(HeartbeatId());
    Handle(8);
    protocol->SetLoginCacheState(true);
    Arrive(kChat);
    Arrive(HeartbeatId());
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, std::vector<std::uint32_t>{HeartbeatId()});
    protocol->FlushCacheMsg();
    EXPECT_EQ(protocol->LoginCacheCount(), 1u) << "nothing moves while the cache is on";
    // Turning the cache off moves nothing by itself. Record 8 therefore reaches the queue first
    // and the flush appends 5001 behind it.
    protocol->SetLoginCacheState(false);
    Arrive(8);
    protocol->FlushCacheMsg();
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, (std::vector<std::uint32_t>{HeartbeatId(), 8, kChat})) << "cached ones come after";

    protocol->SetLoginCacheState(true);
    Arrive(kChat);
    Arrive(HeartbeatId());
    protocol->ClearLoginCacheMsg();
    EXPECT_EQ(protocol->LoginCacheCount(), 0u);
    EXPECT_EQ(protocol->ReceiveQueueCount(), 1u) << "pass-through records stay queued";
}

// The flush adds 5001 to the queue while it is being drained, so the drain must run until the
// queue is empty, not stop at the one record it held at the start.
TEST_F(DispatchFixture, AHandlerThatFlushesTheCacheSeesTheFlushedRecordsInTheSameStep) {
    Handle(5001);
    Handle(HeartbeatId(), [this] {
        protocol->SetLoginCacheState(false);
        protocol->FlushCacheMsg();
    });
    protocol->SetLoginCacheState(true);
    Arrive(5001);
    Arrive(HeartbeatId());
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, (std::vector<std::uint32_t>{HeartbeatId(), 5001}));
}

TEST_F(DispatchFixture, AHandlerMayStopTheNetworkWhileItsQueueDrains) {
    Handle(2);
    protocol->AddResponser(1, [this](std::uint16_t, protocol::InputStream &) {
        protocol->Disconnect();
        protocol.reset();  // the owner drops the connection object
        return true;
    });
    Arrive(1);
    Arrive(2);
    // A second shared owner, despite its name: it keeps the connection alive until Process
    // returns, after the first handler has reset the fixture's pointer. Record 2 is still handled
    // although the link was disconnected before its turn.
    auto raw = protocol;
    raw->Process(0.02f);
    EXPECT_EQ(protocol, nullptr);
    EXPECT_EQ(handled, std::vector<std::uint32_t>{2}) << "the step ended normally";
}

TEST_F(DispatchFixture, OnlyTrafficOnTheGateWithTheCacheOffResetsTheIdleTime) {
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    const struct {
        bool cache;
        bool resets;
    } cases[] = {{false, true}, {true, false}};
    // The heartbeat is not held by the cache, so only the cache state differs between the cases.
    // The wait time starts at 10 to make a reset to 0 visible.
    for (auto c : cases) {
        protocol->SetLoginCacheState(c.cache);
        protocol->heartBeatWaitTime = 10;
        Arrive(HeartbeatId());
        EXPECT_EQ(protocol->heartBeatWaitTime == 0, c.resets) << "cache " << c.cache;
    }
}

TEST_F(DispatchFixture, HandsTheBodyAndCodeToTheHandlerAndRecordedMessagesTooThroughTheTable) {
    std::vector<std::uint8_t> body;
    std::uint16_t code = 0;
    protocol->AddResponser(4, [&](std::uint16_t c, protocol::InputStream &stream) {
        code = c;
        body = BodyOf(stream);
        return true;
    });
    protocol->OnMessage(SocketData::Get(4, std::vector<std::uint8_t>{9, 8, 7}, 3, 0, 5));
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(code, 5);
    EXPECT_EQ(body, (std::vector<std::uint8_t>{9, 8, 7}));
    std::uint8_t recorded[] = {1};
    google::protobuf::io::CodedInputStream stream(recorded, 1);
    // A recorded message goes straight to the handler table; id 77 has no handler there, so the
    // call returns false.
    EXPECT_TRUE(protocol->OnParseServerMsg(4, 0, stream));
    EXPECT_FALSE(protocol->OnParseServerMsg(77, 0, stream));
}

TEST_F(DispatchFixture, LoginAndWorldRepliesAreTakenOnlyAsAnswersToRequestsOfTheLink) {
    // Account login, user login, enter world, reconnect login and key: request, reply.
    const std::pair<std::uint32_t, std::uint32_t> awaited[] = {
        {11001, 11002}, {11007, 11008}, {11011, 11012}, {11015, 11016}, {1001, 1002}};
    for (auto [request, reply] : awaited) {
        EXPECT_EQ(NetProtocol::AwaitedReplyOf(request), reply);
        Handle(reply);
    }
    EXPECT_EQ(NetProtocol::AwaitedReplyOf(1003), 0u) << "the server time is no login step";
    EXPECT_FALSE(NetProtocol::IsAwaitedOnly(1004));
    Handle(1004);

    support::LogCapture log;
    // Six drops are expected below: these five unasked replies and the 1002 that follows a request
    // which never left.
    for (auto [request, reply] : awaited) Arrive(reply);
    protocol->Send(1001, std::vector<std::uint8_t>{});  // no link yet: lost, and nothing awaited
    Arrive(1002);
    Arrive(1004);
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, std::vector<std::uint32_t>{1004}) << "unasked replies reach no handler";
    EXPECT_EQ(log.Count("answers no request: dropped"), 6);

    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    for (int i = 0; i < 2; ++i) Step(*protocol, 0.2f);
    // Two requests allow two answers, so the third reply of each round is dropped. The steps at
    // the end let the queued request go out before the next round.
    for (auto [request, reply] : awaited) {
        handled.clear();
        // Sent under its raw id, as the scripts send; the second goes into the send queue.
        protocol->Send(request, std::vector<std::uint8_t>{});
        protocol->Send(request, std::vector<std::uint8_t>{1});
        for (int i = 0; i < 3; ++i) Arrive(reply);
        protocol->OnProcessMessageQueue();
        EXPECT_EQ(handled, (std::vector<std::uint32_t>{reply, reply})) << "one answer a request: " << reply;
        for (int i = 0; i < 2; ++i) Step(*protocol, 0.2f);
    }

    // A request refused by the queue as a copy of one waiting awaits no answer of its own.
    handled.clear();
    protocol->Send(11011, std::vector<std::uint8_t>{5});
    protocol->Send(11011, std::vector<std::uint8_t>{6});
    // The body {5} has gone out, the first {6} waits and this one is refused as its copy, so two
    // of the three replies are handled.
    protocol->Send(11011, std::vector<std::uint8_t>{6});
    EXPECT_EQ(protocol->GetSendQueueCount(), 1);
    for (int i = 0; i < 3; ++i) Arrive(11012);
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(handled, (std::vector<std::uint32_t>{11012, 11012}));

    // A lost link answers nothing more: its requests' replies are dropped.
    handled.clear();
    for (int i = 0; i < 2; ++i) Step(*protocol, 0.2f);
    protocol->Send(11007, std::vector<std::uint8_t>{});
    protocol->Disconnect();
    Arrive(11008);
    protocol->OnProcessMessageQueue();
    EXPECT_TRUE(handled.empty());

    // Recorded messages fed through the table are held to the same rule.
    std::uint8_t recorded[] = {0};
    google::protobuf::io::CodedInputStream stream(recorded, 0);
    protocol->OnParseServerMsg(11012, 0, stream);
    EXPECT_TRUE(handled.empty());
    // Takes the place of a sent request: the same call that was just dropped now reaches the
    // handler.
    protocol->AwaitReply(11012);
    protocol->OnParseServerMsg(11012, 0, stream);
    EXPECT_EQ(handled, std::vector<std::uint32_t>{11012});
}
