/*
 * Checks the Tcp link beneath NetProtocol: how it cuts the byte stream into frames, when it
 * accepts a write, and what a close or reset does to the connection state. Some tests hand bytes
 * straight to Tcp::Receive, which lets them choose each split; others send them through a real
 * loopback socket whose far end is a Listener. Frames that were cut are dispatched by Process to
 * the handlers, which add id and body to `got`. A frame starts with an 8-byte header, whose length
 * field holds the body size plus 6.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/records/socket_data.h"
#include "net_fixture.h"
#include "support/test_env.h"

using namespace net_test;
using State = NetProtocol::ConnectType;

namespace {

/// A connection on the login server, with a handler table that records what it gets.
struct LinkFixture : testing::Test {
    // Members are destroyed in reverse order, so the fixture lets go of the connection before the
    // listener goes away.
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    Listener listener;
    std::shared_ptr<NetProtocol> protocol;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> got;

    LinkFixture() {
        LoadConfig({{"SendCacheMax", "10"}, {"HeartBeatTime", "60"}});
        protocol = MakeConnection();
    }
    void Record(std::uint32_t id) {
        protocol->AddResponser(id, [this, id](std::uint16_t, protocol::InputStream &stream) {
            got.emplace_back(id, BodyOf(stream));
            return true;
        });
    }
    void Feed(const std::vector<std::uint8_t> &bytes) { protocol->tcp->Receive(bytes); }
};

}  // namespace

TEST_F(LinkFixture, CutsFramesHoweverTheStreamIsSplit) {
    ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
    Record(7);
    Record(8);
    auto a = ServerFrame(7, {1, 2, 3});
    auto b = ServerFrame(8, {});
    std::vector<std::uint8_t> both = a;
    both.insert(both.end(), b.begin(), b.end());

    // Frame a is 11 bytes and b is 8, a bare header. Both come in one piece first, so a single
    // receive has to cut twice.
    Feed(both);
    protocol->Process(0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::uint32_t, std::vector<std::uint8_t>>{7, {1, 2, 3}}));
    EXPECT_EQ(got[1].first, 8u);
    EXPECT_TRUE(got[1].second.empty()) << "a length field of 6 is an empty body";
    EXPECT_EQ(protocol->tcp->offset, 0);

    got.clear();
    for (std::uint8_t byte : both) Feed({byte});
    protocol->Process(0);
    ASSERT_EQ(got.size(), 2u) << "one byte at a time, the header split too";
    EXPECT_EQ(got[0].second, (std::vector<std::uint8_t>{1, 2, 3}));

    got.clear();
    Feed(a);
    Feed({b[0], b[1], b[2], b[3]});
    EXPECT_EQ(protocol->tcp->offset, 4) << "four bytes wait for the rest";
    Feed({b.begin() + 4, b.end()});
    protocol->Process(0);
    EXPECT_EQ(got.size(), 2u);

    got.clear();
    // 8192 body bytes plus the header make a frame of 8200, with 8198 in the length field. The
    // first 100 bytes hold the whole header, so the link already knows the size when it is found
    // open.
    auto largest = ServerFrame(7, std::vector<std::uint8_t>(8192, 0x5A));
    Feed({largest.begin(), largest.begin() + 100});
    EXPECT_FALSE(protocol->tcp->IsClosed()) << "the largest body waits for its rest";
    Feed({largest.begin() + 100, largest.end()});
    protocol->Process(0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second.size(), 8192u);
}

TEST_F(LinkFixture, FramesArriveWholeOverTheSocketAByteAtATime) {
    ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
    Record(9);
    std::vector<std::uint8_t> body(300);
    // The values run from 0 to 255 and then from 0 to 43, so a lost or swapped byte shows in the
    // comparison.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = std::uint8_t(i);
    auto frame = ServerFrame(9, body, 5);
    for (std::uint8_t byte : frame) {
        listener.Write({byte});
        Step(*protocol, 0);
    }
    // The last bytes may still be on their way when the loop ends, so stepping goes on until the
    // frame is handled.
    ASSERT_TRUE(StepUntil([&] { return !got.empty(); }, [&] { Step(*protocol, 0); }));
    EXPECT_EQ(got[0].second, body);
}

TEST_F(LinkFixture, OversizedOrBrokenFramesCloseTheLink) {
    const struct {
        const char *what;
        std::uint16_t length;
    } cases[] = {{"body over 8192", 8192 + 7}, {"length below 6", 3}, {"length 0", 0}};
    // Each case needs a new connection because the one before it was closed. The first length,
    // 8199, means a body of 8193 bytes, one too many; lengths 3 and 0 do not even cover the 6
    // header bytes that the field counts.
    for (auto c : cases) {
        protocol = MakeConnection();
        Listener peer;
        ASSERT_TRUE(ConnectTo(*protocol, peer, false, *fake)) << c.what;
        // The header alone is enough: the link does not wait for a frame it cannot hold.
        Feed({std::uint8_t(c.length), std::uint8_t(c.length >> 8), 0, 0, 1, 0, 0, 0});
        // No step runs after Feed, so this is the state that closing itself leaves; trying again
        // is left to a later step.
        EXPECT_EQ(protocol->CurConnectType(), State::WAIT_CONNECTING_BARRACK) << c.what;
        EXPECT_TRUE(protocol->tcp->IsClosed()) << c.what;
    }
}

TEST_F(LinkFixture, RandomBytesCloseTheLinkOrAreDropped) {
    // The seed is fixed and the standard defines the output of mt19937, so each run feeds the same
    // noise.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        protocol = MakeConnection();
        Listener peer;
        ASSERT_TRUE(ConnectTo(*protocol, peer, false, *fake));
        Record(1);
        std::vector<std::uint8_t> noise(std::size_t(random() % 70000));
        for (auto &byte : noise) byte = std::uint8_t(random());
        std::size_t at = 0;
        while (at < noise.size() && !protocol->tcp->IsClosed()) {
            std::size_t n = std::min<std::size_t>(noise.size() - at, 1 + random() % 9000);
            Feed({noise.begin() + std::ptrdiff_t(at), noise.begin() + std::ptrdiff_t(at + n)});
            at += n;
        }
        protocol->Process(0);  // whatever was cut is dispatched or dropped
        EXPECT_LE(protocol->tcp->offset, int(Tcp::kRecvBufferSize));
    }
}

TEST_F(LinkFixture, WritesOneFrameAtATimeOnlyWhileRunning) {
    auto record = SocketShared::SocketData::Get(3, std::vector<std::uint8_t>(24, 7), 24, 16, 0);
    Tcp idle;
    EXPECT_FALSE(idle.Write(*record)) << "not connected";
    protocol->serverInfo = {"127.0.0.1", listener.port()};
    protocol->StartConnectBarrack();
    ASSERT_TRUE(StepUntil([&] { return protocol->tcp->State() == Tcp::TCPState::WAIT; },
                          [&] { Step(*protocol, 0.25f); }));
    EXPECT_FALSE(protocol->tcp->Write(*record)) << "connecting";
    ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
    EXPECT_TRUE(protocol->tcp->Write(*record));
    EXPECT_FALSE(protocol->tcp->Write(*record)) << "a write is in flight";
    std::vector<std::uint8_t> sent;
    ASSERT_TRUE(StepUntil([&] { return sent.size() >= 24; },
                          [&] {
                              // Polls without a protocol step: the write's completion is delivered
                              // here, and until then the link refuses another write.
                              eng::PollIo();
                              listener.Read(sent);
                          }));
    // The 24 bytes sent are 8 of header and 16 of the 24-byte body. The length field leaves out
    // its own two bytes: 24 - 2 = 22, the same as 16 + 6.
    ASSERT_EQ(sent.size(), 24u) << "the record's last 8 bytes stay unsent";
    EXPECT_EQ(NetFrames::ReadU16(sent.data()), 22);
    EXPECT_EQ(NetFrames::ReadU16(sent.data() + 2), 16);
    EXPECT_EQ(NetFrames::ReadU32(sent.data() + 4), 3u);
    EXPECT_TRUE(protocol->tcp->CanSend()) << "the completion freed the link";
}

TEST_F(LinkFixture, APeerThatClosesEndsTheLinkWithoutSignals) {
    ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
    support::LogCapture log;
    listener.ClosePeer();
    // Stops at the first state other than connected, so the checks below see what the step that
    // lost the link left behind.
    ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() != State::CONNECTED_BARRACK; },
                          [&] { Step(*protocol, 0.02f); }));
    // Lost in the poll, the step shows the wait panel and tries again.
    EXPECT_EQ(protocol->CurConnectType(), State::CONNECTING_BARRACK);
    EXPECT_EQ(fake->waits, 1);
    EXPECT_TRUE(log.Contains("RecvComplete len = 0 - Call Disconnect"));
    // Writing after the peer left fails quietly instead of raising SIGPIPE.
    auto record = SocketShared::SocketData::Get(3, std::vector<std::uint8_t>(16), 16, 8, 0);
    EXPECT_FALSE(protocol->tcp->Write(*record));
}

// An orderly close is the peer's end and always logged; a reset is a receive error,
// logged only with the TCP log on. Either way the link closes and the login server is tried
// again.
TEST_F(LinkFixture, APeerThatResetsIsAReceiveErrorAndOneThatClosesIsAnEnd) {
    const struct {
        bool reset, tcpLog;
        bool endLine, errorLine;
    } cases[] = {
        {false, false, true, false},
        {false, true, true, false},
        {true, false, false, false},
        {true, true, false, true},
    };
    for (const auto &c : cases) {
        LoadConfig(
            {{"SendCacheMax", "10"}, {"HeartBeatTime", "60"}, {"TcpLogEnable", c.tcpLog ? "true" : "false"}});
        protocol = MakeConnection();
        Listener peer;
        ASSERT_TRUE(ConnectTo(*protocol, peer, false, *fake));
        // Capture starts after connecting, so the lines checked below come from the loss of the
        // link.
        support::LogCapture log;
        if (c.reset)
            peer.ResetPeer();
        else
            peer.ClosePeer();
        ASSERT_TRUE(StepUntil([&] { return protocol->CurConnectType() != State::CONNECTED_BARRACK; },
                              [&] { Step(*protocol, 0.02f); }));
        const std::string label = std::string(c.reset ? "reset" : "close") + (c.tcpLog ? ", TCP log" : "");
        EXPECT_EQ(protocol->CurConnectType(), State::CONNECTING_BARRACK) << label;
        EXPECT_EQ(log.Contains("RecvComplete len = 0 - Call Disconnect"), c.endLine) << label;
        EXPECT_EQ(log.Contains("[Tcp.RecvComplete]: RecvComplete Exception : connection lost: "), c.errorLine)
            << label;
    }
}

TEST(TcpLink, HexDumpAndIdleClose) {
    std::vector<std::uint8_t> bytes = {0x0A, 0xFF, 0x10};
    // Each byte gives two upper-case digits and a space, the last one too. A count of 0 gives an
    // empty string, and so does an empty array even when 3 bytes are asked for.
    EXPECT_EQ(Tcp::ByteToHexStr(bytes, 0, 3), "0A FF 10 ");
    EXPECT_EQ(Tcp::ByteToHexStr(bytes, 1, 0), "");
    EXPECT_EQ(Tcp::ByteToHexStr({}, 0, 3), "");
    auto fake = InstallFakePorts();
    auto protocol = MakeConnection();
    // Read after MakeConnection, so that the comparison covers the idle Disconnect alone.
    int before = fake->closes;
    EXPECT_TRUE(protocol->tcp->Disconnect()) << "an idle link closes nothing";
    EXPECT_EQ(protocol->CurConnectType(), State::NOT_CONNECT);
    EXPECT_EQ(fake->closes, before);
}
