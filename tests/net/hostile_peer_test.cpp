#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "engine/time/clock.h"
#include "net_fixture.h"
#include "support/test_env.h"

using namespace net_test;
using State = NetProtocol::ConnectType;

namespace {

/// Bytes the process holds in its own memory (resident pages that are not file-backed).
std::size_t OwnResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0, shared = 0;
    statm >> size >> resident >> shared;
    return (resident - std::min(shared, resident)) * std::size_t(sysconf(_SC_PAGESIZE));
}

/// A login server of the test's own that the connection has reached, and a handler that
/// counts what the dispatch hands it.
struct HostilePeer : testing::Test {
    static constexpr std::uint32_t kId = 7;
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    Listener listener;
    std::shared_ptr<NetProtocol> protocol;
    int handled = 0;
    std::vector<std::uint8_t> unsent;

    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();

    HostilePeer() {
        eng::InstallClock(clock);
        LoadConfig({{"SendCacheMax", "10"}, {"HeartBeatTime", "10"}});
        protocol = MakeConnection();
        protocol->AddResponser(kId, [this](std::uint16_t, protocol::InputStream &) {
            ++handled;
            return true;
        });
    }
    ~HostilePeer() override { eng::InstallClock(nullptr); }
    void SetUp() override { ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake)); }
    /// A quarter of a second of the client's clock and frame time.
    void Quarter() {
        clock->seconds += 0.25;
        Step(*protocol, 0.25f);
    }
    /// Queues bytes that the peer writes as fast as the socket takes them.
    void Queue(const std::vector<std::uint8_t> &bytes) {
        unsent.insert(unsent.end(), bytes.begin(), bytes.end());
    }
    void Pump() {
        while (!unsent.empty() && listener.peer() >= 0) {
            ssize_t n = ::send(listener.peer(), unsent.data(), unsent.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0) return;
            unsent.erase(unsent.begin(), unsent.begin() + n);
        }
    }
    bool LinkUp() const { return protocol->CurConnectType() == State::CONNECTED_BARRACK; }
};

std::vector<std::uint8_t> EmptyFrames(std::size_t count) {
    auto one = ServerFrame(HostilePeer::kId, {});
    std::vector<std::uint8_t> bytes;
    bytes.reserve(one.size() * count);
    for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

}  // namespace

TEST_F(HostilePeer, ABurstBeyondTheQueueClosesTheLinkAndHoldsNoMemory) {
    // Warm the allocator and the pools with a burst the queue takes.
    Queue(EmptyFrames(NetProtocol::kReceiveQueueMax / 2));
    ASSERT_TRUE(StepUntil([&] { return handled == int(NetProtocol::kReceiveQueueMax / 2); },
                          [&] { Pump(), Step(*protocol); }));
    EXPECT_TRUE(LinkUp()) << "a burst within the bound is handled as usual";

    std::size_t before = OwnResidentBytes();
    int waits = fake->waits;
    support::LogCapture log;
    handled = 0;
    Queue(EmptyFrames(100000));
    ASSERT_TRUE(StepUntil([&] { return !LinkUp(); }, [&] { Pump(), Step(*protocol); }));
    for (int i = 0; i < 5; ++i) Step(*protocol);
    std::size_t after = OwnResidentBytes();
    EXPECT_EQ(log.Count("frames wait to be handled: the link closes"), 1);
    EXPECT_EQ(protocol->ReceiveQueueCount(), 0u);
    EXPECT_GT(handled, 0);
    EXPECT_LE(handled, int(NetProtocol::kReceiveQueueMax)) << "frames past the bound are dropped";
    EXPECT_LT(after, before + 16 * 1024 * 1024) << "resident before " << before << " after " << after;
    EXPECT_LE(SocketShared::SocketData::PooledCount(), SocketShared::SocketData::kPoolMax);
    EXPECT_EQ(fake->waits, waits + 1) << "the player meets the reconnect wait, as for any lost link";
}

TEST_F(HostilePeer, AFrameThatTricklesInLongerThanTheHeartbeatTimeIsGivenUp) {
    // One byte a second of the client's time; the heartbeat time is 10 s.
    const struct {
        std::size_t bodyBytes;
        bool handled;
    } cases[] = {{0, true}, {1, true}, {12, false}};
    for (auto c : cases) {
        if (!LinkUp()) {
            ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
        }
        handled = 0;
        support::LogCapture log;
        auto frame = ServerFrame(kId, std::vector<std::uint8_t>(c.bodyBytes, 1));
        for (std::size_t sent = 0; sent < frame.size() && LinkUp(); ++sent) {
            listener.Write({frame[sent]});
            for (int i = 0; i < 4 && LinkUp(); ++i) Quarter();
        }
        for (int i = 0; i < 4; ++i) Quarter();
        EXPECT_EQ(handled, c.handled ? 1 : 0) << c.bodyBytes;
        EXPECT_EQ(LinkUp(), c.handled) << c.bodyBytes;
        EXPECT_EQ(log.Contains("frame incomplete for"), !c.handled) << c.bodyBytes;
        if (!c.handled) {
            EXPECT_GT(fake->waits, 0) << "the reconnect wait panel shows";
        }
        listener.ClosePeer();
        if (LinkUp()) {
            protocol->Disconnect();
            Step(*protocol);
        }
    }
}

TEST_F(HostilePeer, FramesThatEachCompleteInTimeKeepTheLinkHoweverLongTheyTrickle) {
    // Each 9-byte frame takes 9 s; the time counts from the frame's first byte.
    auto frame = ServerFrame(kId, {5});
    for (int repeat = 0; repeat < 3; ++repeat)
        for (auto byte : frame) {
            listener.Write({byte});
            for (int i = 0; i < 4; ++i) Quarter();
        }
    EXPECT_EQ(handled, 3);
    EXPECT_TRUE(LinkUp());
}
